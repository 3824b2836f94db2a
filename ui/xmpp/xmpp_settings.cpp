#include "ui/xmpp/xmpp_settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace kodavci {

XmppSettings::XmppSettings()
    : XmppSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                   + QStringLiteral("/kodavci/settings.ini"))
{
}

XmppSettings::XmppSettings(QString iniFilePath) : m_path(std::move(iniFilePath)) {}

QString XmppSettings::value(const char *key) const
{
    const QSettings settings(m_path, QSettings::IniFormat);
    return settings.value(QLatin1String(key)).toString();
}

void XmppSettings::setValue(const char *key, const QVariant &value)
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(QLatin1String(key), value);
    settings.sync();
}

QString XmppSettings::account() const { return value("Xmpp/Account"); }
void XmppSettings::setAccount(const QString &jid) { setValue("Xmpp/Account", jid); }
bool XmppSettings::rememberPassword() const { return value("Xmpp/RememberPassword") == QLatin1String("true"); }
void XmppSettings::setRememberPassword(bool remember) { setValue("Xmpp/RememberPassword", remember); }
QString XmppSettings::lobbyRoom() const { return value("Xmpp/LobbyRoom"); }
void XmppSettings::setLobbyRoom(const QString &roomJid) { setValue("Xmpp/LobbyRoom", roomJid); }
QString XmppSettings::nickname() const { return value("Xmpp/Nickname"); }
void XmppSettings::setNickname(const QString &nick) { setValue("Xmpp/Nickname", nick); }

} // namespace kodavci
