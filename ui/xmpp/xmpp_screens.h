// The player's side of the XMPP road: the Internet menu's three items, the account dialog,
// the invitation dialogs, the lobby window and the check code, and what each click does with
// the account's connection. Nothing of the road is made before the player opens one of them.
#pragma once

#include "ui/xmpp/lobby_model.h"
#include "ui/xmpp/lobby_window.h"
#include "ui/xmpp/password_vault.h"
#include "ui/xmpp/xmpp_dialogs.h"
#include "ui/xmpp/xmpp_service.h"
#include "ui/xmpp/xmpp_settings.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace kodavci {

class DesktopNotice;

struct XmppScreensSetup {
    // The account's connection, made at the first use of any item; the screens do not own it.
    std::function<XmppService *()> service;
    // Where a remembered password goes; null: the desktop's keyring, reached at first use.
    std::function<std::unique_ptr<PasswordVault>()> vault;
    // where the settings are kept; null: QSettings on settingsPath, or on the program's
    // settings.ini when that is empty
    std::shared_ptr<SettingsBackend> settings;
    QString settingsPath;
    // the rating the lobby is told
    std::function<std::optional<qint32>()> rating;
    // the main window: the dialogs' parent, its announcer speaks for them
    QWidget *window = nullptr;
};

class XmppScreens : public QObject {
    Q_OBJECT
public:
    explicit XmppScreens(XmppScreensSetup setup, QObject *parent = nullptr);
    ~XmppScreens() override;

    // "XMPP account…", "Invite…" and "Lobby…" at the end of the menu, retranslated with it.
    void addItems(QMenu *internet);

    void openAccount();
    void openInvite();
    void openLobby();

    // A match over the road started or ended: the lobby hears "playing" or "open".
    void matchStarted();
    void matchEnded();

    // for tests
    XmppAccountDialog *accountDialog() const { return m_account; }
    XmppInviteDialog *inviteDialog() const { return m_invite; }
    InvitationBox *invitationBox() const { return m_invitation; }
    LobbyWindow *lobbyWindow() const { return m_lobby; }
    CheckCodeBox *checkCodeBox() const { return m_checkCode; }
    LobbyModel &lobbyModel() { return m_model; }
    XmppSettings &settings() { return m_settings; }

signals:
    // a line for the main window's status bar
    void statusLine(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    XmppService *service();
    PasswordVault *vault();
    void say(const QString &text);
    void tell(const QString &line);
    void retranslateItems();

    void logIn(const QString &jid, const QString &password, bool remember, bool registerFirst);
    void linkStateChanged(XmppLinkState state);
    void passwordRead(const QString &account, PasswordVault::Outcome outcome, const QString &password);
    void passwordWritten(const QString &account, PasswordVault::Outcome outcome);
    void keyringMissing();

    void invite(const QString &address);
    void invitationReceived(const QString &from);
    void inviteAnswer(const QString &line);
    void showCheckCode(const QString &digits);

    void updateLobbyLine();
    void joinLobby(const QString &nick);
    void leaveLobby();
    void roomFailed(RoomFault fault, const QString &line);
    void presences(const QList<OccupantChange> &batch);
    void setFinding(bool finding);
    void pairIfFinding();
    QString occupantAddress(const QString &nick) const;
    QString shownAddress(const QString &address) const;

    XmppScreensSetup m_setup;
    XmppSettings m_settings;
    XmppService *m_service = nullptr;
    std::unique_ptr<PasswordVault> m_vault;
    LobbyModel m_model;
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_accountItem;
    QPointer<QAction> m_inviteItem;
    QPointer<QAction> m_lobbyItem;
    QPointer<XmppAccountDialog> m_account;
    QPointer<XmppInviteDialog> m_invite;
    QPointer<InvitationBox> m_invitation;
    QPointer<LobbyWindow> m_lobby;
    QPointer<CheckCodeBox> m_checkCode;
    DesktopNotice *m_notice = nullptr;
    bool m_keyringMissing = false;
    QString m_jid;               // the account logged in, or logging in
    QString m_room;              // the room joined or being joined
    bool m_inRoom = false;
    QString m_invited;           // the partner "Find me an opponent" invited last
    bool m_playing = false;
};

// Adds the three items to the Internet menu.
void addXmppItems(QMenu *internet, XmppScreens &screens);

} // namespace kodavci
