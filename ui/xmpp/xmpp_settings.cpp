/*
 * Turns typed getters and setters for the XMPP preferences into string-keyed reads and writes on a
 * shared backend, by default an INI file. Nothing is cached here, so each getter asks the backend
 * again, and copies of an XmppSettings share one backend.
 */
#include "ui/xmpp/xmpp_settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace kodavci {

namespace {

class PlainSettings : public SettingsBackend {
public:
    explicit PlainSettings(QString path) : m_path(std::move(path)) {}
    QVariant value(const QString &key) const override
    {
        // A QSettings made per call holds no state between calls; a missing key gives an invalid
        // QVariant.
        const QSettings settings(m_path, QSettings::IniFormat);
        return settings.value(key);
    }
    void setValue(const QString &key, const QVariant &value) override
    {
        QSettings settings(m_path, QSettings::IniFormat);
        settings.setValue(key, value);
        settings.sync();
    }
    QString location() const override { return m_path; }

private:
    QString m_path;
};

} // namespace

QString XmppSettings::defaultLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/kodavci/settings.ini");
}

XmppSettings::XmppSettings() : XmppSettings(defaultLocation()) {}

XmppSettings::XmppSettings(QString iniFilePath)
    : m_backend(std::make_shared<PlainSettings>(std::move(iniFilePath)))
{
}

// The pointer must not be null: every accessor and location() dereference it unchecked.
XmppSettings::XmppSettings(std::shared_ptr<SettingsBackend> backend) : m_backend(std::move(backend)) {}

QString XmppSettings::value(const char *key) const
{
    // An unset key becomes an empty string here, so callers can't tell it from a stored empty one.
    return m_backend->value(QLatin1String(key)).toString();
}

void XmppSettings::setValue(const char *key, const QVariant &value)
{
    m_backend->setValue(QLatin1String(key), value);
}

QString XmppSettings::account() const { return value("Xmpp/Account"); }
void XmppSettings::setAccount(const QString &jid) { setValue("Xmpp/Account", jid); }
// A stored bool true converts to the text "true"; unset, "false" or even "1" all read as false.
bool XmppSettings::rememberPassword() const { return value("Xmpp/RememberPassword") == QLatin1String("true"); }
void XmppSettings::setRememberPassword(bool remember) { setValue("Xmpp/RememberPassword", remember); }
QString XmppSettings::lobbyRoom() const { return value("Xmpp/LobbyRoom"); }
void XmppSettings::setLobbyRoom(const QString &roomJid) { setValue("Xmpp/LobbyRoom", roomJid); }
QString XmppSettings::nickname() const { return value("Xmpp/Nickname"); }
void XmppSettings::setNickname(const QString &nick) { setValue("Xmpp/Nickname", nick); }

} // namespace kodavci
