// The XMPP account's address, whether its password is kept in the desktop's keyring, the
// lobby room and the nickname there, in <GenericConfigLocation>/kodavci/settings.ini beside
// the router switch. The password itself is never written here.
#pragma once

#include <QString>
#include <QVariant>
#include <memory>

namespace kodavci {

// Where the values are kept. The program hands in the file kept with the statistics store's
// care; without one, QSettings on the file.
class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    virtual QVariant value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual QString location() const = 0;
};

class XmppSettings {
public:
    // QSettings on the program's settings.ini
    XmppSettings();
    explicit XmppSettings(QString iniFilePath);
    explicit XmppSettings(std::shared_ptr<SettingsBackend> backend);

    QString account() const;
    void setAccount(const QString &jid);
    bool rememberPassword() const;
    void setRememberPassword(bool remember);
    // empty by default: the player names the room
    QString lobbyRoom() const;
    void setLobbyRoom(const QString &roomJid);
    QString nickname() const;
    void setNickname(const QString &nick);

    QString location() const { return m_backend->location(); }
    static QString defaultLocation();

private:
    QString value(const char *key) const;
    void setValue(const char *key, const QVariant &value);
    std::shared_ptr<SettingsBackend> m_backend;
};

} // namespace kodavci
