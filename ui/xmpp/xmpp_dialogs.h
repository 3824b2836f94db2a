// The XMPP account's dialogs: the account (address, password, remember, create, the lobby
// room), inviting a friend, and the box of an invitation that has come. They only show and
// collect; XmppScreens says what they do.
#pragma once

#include "ui/xmpp/xmpp_service.h"

#include <QDialog>
#include <QTimer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kodavci {

// True for user@server: one '@', something on both sides, no spaces or slashes in the user
// part and a server name without spaces.
bool looksLikeAccountAddress(const QString &address);

class XmppAccountDialog : public QDialog {
    Q_OBJECT
public:
    explicit XmppAccountDialog(QWidget *parent = nullptr);

    void setAccount(const QString &jid, bool remember);
    void setLobbyRoom(const QString &roomJid);
    // a remembered password has come from the keyring; a password typed meanwhile stays
    void offerPassword(const QString &password);
    // empty: the keyring is there and "remember" can be ticked
    void setKeyringNote(const QString &why);
    void setLinkState(XmppLinkState state, const QString &jid);
    void showLine(const QString &line);

    QString statusText() const;
    QString keyringNote() const;

signals:
    void logInRequested(const QString &jid, const QString &password, bool remember, bool registerFirst);
    void logOutRequested();
    void lobbyRoomChanged(const QString &roomJid);

protected:
    void changeEvent(QEvent *event) override;
    void done(int result) override;

private:
    void retranslate();
    void logInClicked();

    QLabel *m_addressLabel;
    QLineEdit *m_address;
    QLabel *m_passwordLabel;
    QLineEdit *m_password;
    QCheckBox *m_remember;
    QLabel *m_keyringNote;
    QCheckBox *m_create;
    QLabel *m_roomLabel;
    QLineEdit *m_room;
    QLabel *m_status;
    QPushButton *m_logIn;
    QPushButton *m_logOut;
    QPushButton *m_close;
    XmppLinkState m_state = XmppLinkState::loggedOut;
    QString m_jid;
    QString m_lastLine;
    bool m_passwordTyped = false;
};

class XmppInviteDialog : public QDialog {
    Q_OBJECT
public:
    explicit XmppInviteDialog(QWidget *parent = nullptr);

    void showLine(const QString &line);
    QString statusText() const;

signals:
    void inviteRequested(const QString &address);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void inviteClicked();

    QLabel *m_label;
    QLineEdit *m_address;
    QLabel *m_status;
    QPushButton *m_invite;
    QPushButton *m_close;
};

// One invitation at a time: who invites, Accept or Decline. Closing it declines; it goes away
// by itself when the invitation does.
class InvitationBox : public QDialog {
    Q_OBJECT
public:
    explicit InvitationBox(QWidget *parent = nullptr);

    // from: the inviter's address; shown: how it is shown; fromLobby: shown is a nickname in
    // the lobby, which anyone may choose, so the box says where it comes from
    void showInvitation(const QString &from, const QString &shown, bool fromLobby = false);
    QString from() const { return m_from; }
    QString text() const;
    // the invitation went away unanswered: the box closes without answering
    void withdraw();

signals:
    void answered(bool accept);

protected:
    void changeEvent(QEvent *event) override;
    void reject() override;

private:
    void retranslate();
    void answer(bool accept);

    QLabel *m_text;
    QPushButton *m_accept;
    QPushButton *m_decline;
    QString m_from;
    QString m_shown;
    bool m_fromLobby = false;
};

// The sealed match's check code, shown beside the chat until the match ends: six digits both
// players read to each other to know no one sits between them.
class CheckCodeBox : public QDialog {
    Q_OBJECT
public:
    explicit CheckCodeBox(QWidget *parent = nullptr);

    void showCode(const QString &digits);
    QString code() const { return m_code; }
    // "123 456": two groups, easier to read out
    static QString grouped(const QString &digits);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *m_explain;
    QLabel *m_digits;
    QPushButton *m_close;
    QString m_code;
};

} // namespace kodavci
