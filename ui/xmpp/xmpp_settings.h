// The XMPP account's address, whether its password is kept in the desktop's keyring, the
// lobby room and the nickname there, in <GenericConfigLocation>/kodavci/settings.ini beside
// the router switch. The password itself is never written here.
#pragma once

#include <QString>
#include <QVariant>

namespace kodavci {

class XmppSettings {
public:
    XmppSettings();
    explicit XmppSettings(QString iniFilePath);

    QString account() const;
    void setAccount(const QString &jid);
    bool rememberPassword() const;
    void setRememberPassword(bool remember);
    // empty by default: the player names the room
    QString lobbyRoom() const;
    void setLobbyRoom(const QString &roomJid);
    QString nickname() const;
    void setNickname(const QString &nick);

    QString location() const { return m_path; }

private:
    QString value(const char *key) const;
    void setValue(const char *key, const QVariant &value);
    QString m_path;
};

} // namespace kodavci
