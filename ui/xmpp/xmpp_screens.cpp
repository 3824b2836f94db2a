/*
 * Ties the Internet menu, the XMPP dialogs and the lobby window to the XmppService and the
 * password vault, all of them made on first use. Requests from the windows end in calls on the
 * service; its signals come back here and go on to the windows, the status line and the screen
 * reader. The state of the room is shared by most methods: m_room is the room last asked for,
 * m_inRoom whether it has been joined, m_model who is there, m_invited the one invitation that
 * pairing has out. While the user looks for an opponent, pairIfFinding() runs after each batch of
 * presences and each refusal.
 */
#include "ui/xmpp/xmpp_screens.h"

#include "ui/announce.h"
#include "ui/desktop_notice.h"
#include "ui/log.h"
#include "ui/xmpp/lobby_window.h"
#include "ui/xmpp/plain_text.h"
#include "ui/xmpp/xmpp_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QTableView>

namespace kodavci {

// The settings come from the object given, else from the path given, else from the default place.
// They are read from m_setup, not from the parameter, which has been moved from by then; m_setup
// must therefore stay declared before m_settings, since members are initialised in order of
// declaration.
XmppScreens::XmppScreens(XmppScreensSetup setup, QObject *parent)
    : QObject(parent), m_setup(std::move(setup)),
      m_settings(m_setup.settings             ? XmppSettings(m_setup.settings)
                 : m_setup.settingsPath.isEmpty() ? XmppSettings()
                                                  : XmppSettings(m_setup.settingsPath))
{
}

// The windows have m_setup.window as parent, not this object, and would outlive it while connected
// to nothing. One never opened is a null pointer, which delete ignores. The lobby window, made
// over m_model, goes here while the model still exists.
XmppScreens::~XmppScreens()
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_account, m_invite, m_invitation, m_lobby, m_checkCode})
        delete w;
}

void addXmppItems(QMenu *internet, XmppScreens &screens)
{
    screens.addItems(internet);
}

void XmppScreens::addItems(QMenu *internet)
{
    if (!internet || m_menu)
        return;
    // Set before retranslateItems(), which does nothing without it. It also marks the items as
    // added, so a second call adds none.
    m_menu = internet;
    internet->addSeparator()->setObjectName(QStringLiteral("xmppSeparator"));
    m_accountItem = internet->addAction(QString(), this, &XmppScreens::openAccount);
    m_accountItem->setObjectName(QStringLiteral("XmppAccountItem"));
    m_inviteItem = internet->addAction(QString(), this, &XmppScreens::openInvite);
    m_inviteItem->setObjectName(QStringLiteral("XmppInviteItem"));
    m_lobbyItem = internet->addAction(QString(), this, &XmppScreens::openLobby);
    m_lobbyItem->setObjectName(QStringLiteral("XmppLobbyItem"));
    // actions hear of no language change; their menu does
    internet->installEventFilter(this);
    retranslateItems();
}

void XmppScreens::retranslateItems()
{
    if (!m_menu)
        return;
    m_accountItem->setText(tr("&XMPP account…"));
    m_inviteItem->setText(tr("In&vite…"));
    m_lobbyItem->setText(tr("L&obby…"));
}

// The event is only watched: the base class returns false and the menu still gets it.
bool XmppScreens::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_menu && event->type() == QEvent::LanguageChange)
        retranslateItems();
    return QObject::eventFilter(watched, event);
}

// Makes the service on the first call and connects it once. The result is null without a factory
// or when the factory gives none, and the next call then tries again. Code that runs only while
// m_inRoom is set may skip the null test, because only a signal of the service sets it.
XmppService *XmppScreens::service()
{
    if (m_service || !m_setup.service)
        return m_service;
    m_service = m_setup.service();
    if (!m_service)
        return nullptr;
    connect(m_service, &XmppService::linkStateChanged, this, &XmppScreens::linkStateChanged);
    connect(m_service, &XmppService::failed, this, [this](const QString &text) {
        // a server's name in it comes from the network too
        const QString line = visibleText(text, kShownLineLength);
        // The dialog remembers this line, so the loggedOut that goes with a failure does not
        // replace it.
        if (m_account)
            m_account->showLine(line);
        tell(line);
    });
    connect(m_service, &XmppService::invitationReceived, this, &XmppScreens::invitationReceived);
    // The box closes only if it shows this very inviter; the news is told either way.
    connect(m_service, &XmppService::invitationWithdrawn, this, [this](const QString &from) {
        if (m_invitation && m_invitation->from() == from)
            m_invitation->withdraw();
        tell(tr("%1 withdrew the invitation.").arg(isolatedText(shownAddress(from))));
    });
    connect(m_service, &XmppService::invitationDeclined, this, [this](const QString &who) {
        // Cleared before inviteAnswer(), which ends in pairIfFinding(): that one sends nothing
        // while m_invited is set, and the search would stop at the first refusal. The same holds
        // for the two answers below.
        m_invited.clear();
        inviteAnswer(tr("%1 declined.").arg(isolatedText(shownAddress(who))));
    });
    connect(m_service, &XmppService::invitationBusy, this, [this](const QString &who) {
        m_invited.clear();
        inviteAnswer(tr("%1 is busy with another invitation or a match.").arg(isolatedText(shownAddress(who))));
    });
    connect(m_service, &XmppService::invitationUnanswered, this, [this](const QString &who) {
        m_invited.clear();
        inviteAnswer(tr("%1 did not answer.").arg(isolatedText(shownAddress(who))));
    });
    connect(m_service, &XmppService::checkCode, this, &XmppScreens::showCheckCode);
    connect(m_service, &XmppService::roomPresences, this, &XmppScreens::presences);
    connect(m_service, &XmppService::roomMessage, this, [this](const QString &nick, const QString &text) {
        if (m_lobby)
            m_lobby->appendChatLine(nick, text);
    });
    connect(m_service, &XmppService::roomFailed, this, &XmppScreens::roomFailed);
    connect(m_service, &XmppService::roomJoined, this, [this] {
        // The only place where it becomes true. Asking to join is not enough: until this signal no
        // state, chat or pairing goes to the room.
        m_inRoom = true;
        if (m_lobby) {
            m_lobby->setJoined(true);
            m_lobby->showLine(tr("In the lobby %1.").arg(isolatedText(m_room)));
        }
        m_service->setLobbyState(OccupantState::open, m_setup.rating ? m_setup.rating() : std::nullopt);
    });
    return m_service;
}

// Connected as soon as it is made, so the answer to a first read or write is not missed. Results
// come back through passwordRead and passwordWritten.
PasswordVault *XmppScreens::vault()
{
    if (!m_vault) {
        m_vault = m_setup.vault ? m_setup.vault() : std::make_unique<KeyringVault>();
        connect(m_vault.get(), &PasswordVault::readFinished, this, &XmppScreens::passwordRead);
        connect(m_vault.get(), &PasswordVault::writeFinished, this, &XmppScreens::passwordWritten);
    }
    return m_vault.get();
}

void XmppScreens::say(const QString &text)
{
    // the window with the keyboard says it now; the main window's announcer would wait until
    // the dialog over it closes
    QWidget *window = QApplication::activeWindow() ? QApplication::activeWindow() : m_setup.window;
    if (!window)
        return;
    // The dialogs bring their own announcer; any other window gets one the first time something is
    // said in it.
    Announcer *announcer = Announcer::of(window);
    if (!announcer)
        announcer = new Announcer(window);
    announcer->announce(text);
}

void XmppScreens::tell(const QString &line)
{
    emit statusLine(line);
    say(line);
}

// --- the account -------------------------------------------------------------------------------

void XmppScreens::openAccount()
{
    if (!m_account) {
        m_account = new XmppAccountDialog(m_setup.window);
        connect(m_account, &XmppAccountDialog::logInRequested, this, &XmppScreens::logIn);
        connect(m_account, &XmppAccountDialog::logOutRequested, this, [this] {
            if (XmppService *s = service())
                s->logOut();
        });
        // The dialog reports the room on every finished edit and on every log-in, so only a real
        // change is stored. The lobby's line follows at once, because a missing room is one of the
        // things that keep Join disabled.
        connect(m_account, &XmppAccountDialog::lobbyRoomChanged, this, [this](const QString &room) {
            if (room != m_settings.lobbyRoom())
                m_settings.setLobbyRoom(room);
            updateLobbyLine();
        });
    }
    const QString account = m_settings.account();
    const bool remember = m_settings.rememberPassword();
    // The keyring may have been found missing before this dialog existed; this puts the note on it
    // now.
    if (m_keyringMissing)
        keyringMissing();
    m_account->setAccount(account, remember);
    m_account->setLobbyRoom(m_settings.lobbyRoom());
    if (XmppService *s = service())
        m_account->setLinkState(s->linkState(), m_jid);
    // the remembered password, when the keyring gives it; the dialog is usable meanwhile
    if (remember && !account.isEmpty() && !m_keyringMissing)
        vault()->read(account);
    m_account->show();
    m_account->raise();
    m_account->activateWindow();
}

void XmppScreens::logIn(const QString &jid, const QString &password, bool remember, bool registerFirst)
{
    XmppService *s = service();
    if (!s)
        return;
    // Both old values are read before they are overwritten, since they say which stored password
    // to remove. If the last account was remembered and this log-in is not to be, the entry under
    // the old address goes, even when the new address differs.
    const QString before = m_settings.account();
    const bool rememberedBefore = m_settings.rememberPassword();
    m_settings.setAccount(jid);
    m_settings.setRememberPassword(remember);
    if (remember)
        vault()->write(jid, password);
    else if (rememberedBefore && !before.isEmpty())
        vault()->remove(before);
    // Set before the service starts, because linkStateChanged shows m_jid and the first state may
    // come during the call.
    m_jid = jid;
    s->logIn(jid, password, registerFirst);
}

void XmppScreens::linkStateChanged(XmppLinkState state)
{
    if (m_account)
        m_account->setLinkState(state, m_jid);
    switch (state) {
    case XmppLinkState::loggedIn:
        tell(tr("Logged in as %1.").arg(isolatedText(m_jid)));
        break;
    case XmppLinkState::loggedOut:
        // Cleared before updateLobbyLine() at the end, which leaves the lobby's line alone as long
        // as m_inRoom is set. Reconnecting keeps the flag, so the lobby then stays as joined.
        m_inRoom = false;
        m_model.clear();
        if (m_lobby)
            m_lobby->setJoined(false);
        break;
    case XmppLinkState::reconnecting:
        tell(tr("The connection to the server was lost; connecting again…"));
        // the road joins the room again by itself, and the room then lists everyone anew:
        // whoever left meanwhile must not linger
        m_model.clear();
        // An invitation sent before the break no longer blocks pairing once the room lists its
        // players again.
        m_invited.clear();
        break;
    case XmppLinkState::loggingIn:
        break;
    }
    updateLobbyLine();
}

void XmppScreens::keyringMissing()
{
    // Remembered beyond this dialog: openAccount() repeats the note and no longer asks the vault
    // for a password.
    m_keyringMissing = true;
    if (m_account)
        m_account->setKeyringNote(tr("No keyring on this desktop (no secret service): the password "
                                     "is asked each time."));
}

void XmppScreens::passwordRead(const QString &account, PasswordVault::Outcome outcome, const QString &password)
{
    switch (outcome) {
    case PasswordVault::Outcome::done:
        // The answer may be late. If another account has been stored since the read began, its
        // password must not land beside the new address.
        if (m_account && account == m_settings.account())
            m_account->offerPassword(password);
        break;
    case PasswordVault::Outcome::noKeyring:
        keyringMissing();
        break;
    case PasswordVault::Outcome::notFound:
    case PasswordVault::Outcome::failed:
        break;
    }
}

void XmppScreens::passwordWritten(const QString &account, PasswordVault::Outcome outcome)
{
    if (outcome == PasswordVault::Outcome::done)
        return;
    // With the setting off, the next openAccount() neither ticks the box nor looks for a password
    // that was not kept. A late result for an earlier account leaves the present one's setting
    // alone.
    if (account == m_settings.account())
        m_settings.setRememberPassword(false);
    if (outcome == PasswordVault::Outcome::noKeyring)
        keyringMissing();
    else if (m_account)
        m_account->setKeyringNote(tr("The keyring did not keep the password: it is asked next time."));
}

// --- invitations ---------------------------------------------------------------------------------

void XmppScreens::openInvite()
{
    if (!m_invite) {
        m_invite = new XmppInviteDialog(m_setup.window);
        connect(m_invite, &XmppInviteDialog::inviteRequested, this, &XmppScreens::invite);
    }
    // The line is set at every opening, so an answer to an earlier invitation does not stay there.
    XmppService *s = service();
    if (!s || s->linkState() != XmppLinkState::loggedIn)
        m_invite->showLine(tr("Log in to your XMPP account first (Internet > XMPP account…)."));
    else
        m_invite->showLine(QString());
    m_invite->show();
    m_invite->raise();
    m_invite->activateWindow();
}

// Serves the invite dialog and the lobby alike: address is a friend's account or an occupant's
// room address. m_invited is not touched, since it stands for pairing's own invitations only.
void XmppScreens::invite(const QString &address)
{
    XmppService *s = service();
    const QString line = !s || s->linkState() != XmppLinkState::loggedIn
        ? tr("Log in to your XMPP account first (Internet > XMPP account…).")
        : tr("Invitation sent to %1; waiting for the answer…").arg(isolatedText(shownAddress(address)));
    if (s && s->linkState() == XmppLinkState::loggedIn)
        s->invite(address);
    if (m_invite)
        m_invite->showLine(line);
    // shownAddress() changes only addresses inside the room, so a difference means a player of the
    // lobby, and the lobby window shows the line too.
    if (m_lobby && m_inRoom && shownAddress(address) != address)
        m_lobby->showLine(line);
    tell(line);
}

void XmppScreens::inviteAnswer(const QString &line)
{
    if (m_invite)
        m_invite->showLine(line);
    if (m_lobby)
        m_lobby->showLine(line);
    tell(line);
    pairIfFinding();
}

void XmppScreens::invitationReceived(const QString &from)
{
    // one looking for an opponent takes an invitation from a looking player of the room at once
    if (m_lobby && m_lobby->finding() && m_inRoom && from.startsWith(m_room + QLatin1Char('/'))) {
        // The nickname is what follows the room and the slash. The result is null when the model
        // does not know the nickname; such an invitation, like one from a player not looking, goes
        // to the box and is left to the user.
        const Occupant *o = m_model.find(from.mid(m_room.size() + 1));
        if (o && o->state == OccupantState::looking) {
            service()->answerInvitation(true);
            tell(tr("Match with %1 from the lobby.").arg(isolatedText(o->nick)));
            return;
        }
    }
    if (!m_invitation) {
        m_invitation = new InvitationBox(m_setup.window);
        connect(m_invitation, &InvitationBox::answered, this, [this](bool accept) {
            if (XmppService *s = service())
                s->answerInvitation(accept);
        });
    }
    // The third argument is true when the address was shortened to a nickname, and the box then
    // says that the inviter is in the lobby.
    m_invitation->showInvitation(from, shownAddress(from), shownAddress(from) != from);
    // said once the box has the keyboard
    Announcer::of(m_invitation)->announce(m_invitation->accessibleDescription());
    // a player in another program hears of it from the desktop
    if (!QApplication::activeWindow()) {
        if (!m_notice)
            m_notice = new DesktopNotice(this);
        m_notice->show(tr("Invitation"), m_invitation->text());
    }
}

void XmppScreens::showCheckCode(const QString &digits)
{
    if (!m_checkCode)
        m_checkCode = new CheckCodeBox(m_setup.window);
    m_checkCode->showCode(digits);
    // beside the chat, where the players talk
    if (m_setup.window) {
        // Only a visible chat window of its own has a frame in screen coordinates to place the box
        // by. The box goes 8 pixels under its lower left corner: a bottom edge at y = 699 puts it
        // at 707. Otherwise its place is left to the window system.
        if (auto *chat = m_setup.window->findChild<QWidget *>(QStringLiteral("chatform"));
            chat && chat->isVisible() && chat->isWindow()) {
            m_checkCode->adjustSize();
            m_checkCode->move(chat->frameGeometry().bottomLeft() + QPoint(0, 8));
        }
    }
    const QString code = CheckCodeBox::grouped(digits);
    emit statusLine(tr("Sealed match; check code %1.").arg(code));
    // digit by digit for the screen reader
    QString spoken;
    // "123456" becomes "1 2 3 4 5 6", so it is read as digits and not as one number. Six
    // characters and five spaces make 11, within the limit of 12 below.
    for (const QChar c : digits.left(6)) {
        if (!spoken.isEmpty())
            spoken += QLatin1Char(' ');
        spoken += c;
    }
    const QString words = tr("Check code: %1.").arg(visibleText(spoken, 12));
    say(words);
    // and by the box, should the window system give it the keyboard, or the player go there
    Announcer::of(m_checkCode)->announce(words);
}

void XmppScreens::matchStarted()
{
    // Set first, so that nothing set off by the calls below can send a pairing invitation. The
    // playing state goes out last: should switching the search off report back through
    // findToggled, setFinding() would send "open", and "playing" has to win.
    m_playing = true;
    m_invited.clear();
    if (m_lobby)
        m_lobby->setFinding(false);
    if (m_inRoom)
        service()->setLobbyState(OccupantState::playing, m_setup.rating ? m_setup.rating() : std::nullopt);
}

void XmppScreens::matchEnded()
{
    m_playing = false;
    if (m_checkCode)
        m_checkCode->hide();
    // The rating is asked for anew, so a change made by the match reaches the room.
    if (m_inRoom)
        service()->setLobbyState(OccupantState::open, m_setup.rating ? m_setup.rating() : std::nullopt);
}

// --- the lobby -----------------------------------------------------------------------------------

void XmppScreens::openLobby()
{
    if (!m_lobby) {
        m_lobby = new LobbyWindow(m_model, m_setup.window);
        connect(m_lobby, &LobbyWindow::joinRequested, this, &XmppScreens::joinLobby);
        connect(m_lobby, &LobbyWindow::leaveRequested, this, &XmppScreens::leaveLobby);
        // The window knows players by nickname only; the service needs the full room address.
        connect(m_lobby, &LobbyWindow::inviteRequested, this, [this](const QString &nick) {
            invite(occupantAddress(nick));
        });
        connect(m_lobby, &LobbyWindow::findToggled, this, &XmppScreens::setFinding);
        connect(m_lobby, &LobbyWindow::sayRequested, this, [this](const QString &text) {
            if (m_inRoom)
                service()->sayInRoom(text);
        });
        // Without a stored nickname the user part of the account serves: "user" from user@server,
        // or nothing without an account. It is filled in only when the window is made, so a name
        // typed since is not overwritten.
        QString nick = m_settings.nickname();
        if (nick.isEmpty())
            nick = m_settings.account().section(QLatin1Char('@'), 0, 0);
        m_lobby->setNickname(nick);
    }
    // Called for its effect: updateLobbyLine() looks at m_service and does not make one itself.
    service();
    updateLobbyLine();
    m_lobby->show();
    m_lobby->raise();
    m_lobby->activateWindow();
}

// Names the first thing that is missing, the room before the log-in, and enables Join only when
// both are there. In the room it does nothing, so the lines about joining, looking and inviting
// stay.
void XmppScreens::updateLobbyLine()
{
    if (!m_lobby || m_inRoom)
        return;
    const bool loggedIn = m_service && m_service->linkState() == XmppLinkState::loggedIn;
    QString line;
    if (m_settings.lobbyRoom().isEmpty())
        line = tr("No lobby room is set. Enter the room's address under Internet > XMPP account… "
                  "(such as kodavci-lobby-v1@conference.example.org).");
    else if (!loggedIn)
        line = tr("Log in to your XMPP account first (Internet > XMPP account…).");
    else
        line = tr("Lobby room: %1. Choose your name and press Join.").arg(isolatedText(m_settings.lobbyRoom()));
    m_lobby->showLine(line);
    m_lobby->setJoinable(loggedIn && !m_settings.lobbyRoom().isEmpty());
}

void XmppScreens::joinLobby(const QString &nick)
{
    XmppService *s = service();
    const QString room = m_settings.lobbyRoom();
    // The link or the room setting may have changed since Join was enabled; the line then says
    // what is missing.
    if (!s || s->linkState() != XmppLinkState::loggedIn || room.isEmpty()) {
        updateLobbyLine();
        return;
    }
    m_settings.setNickname(nick);
    // Kept apart from the setting, which can be edited while in the room: the occupants' addresses
    // must go on using the room that was joined. The model is emptied and told our nickname before
    // the request, so the first presences meet a list that is ready.
    m_room = room;
    m_model.clear();
    m_model.setSelf(nick);
    m_lobby->showLine(tr("Joining %1…").arg(isolatedText(room)));
    s->joinRoom(room, nick);
}

// m_room keeps its value, so a late answer from a player there is still shown by nickname.
void XmppScreens::leaveLobby()
{
    if (m_inRoom && m_service)
        m_service->leaveRoom();
    m_inRoom = false;
    m_invited.clear();
    m_model.clear();
    if (m_lobby)
        m_lobby->setJoined(false);
    updateLobbyLine();
}

void XmppScreens::roomFailed(RoomFault fault, const QString &text)
{
    const QString line = visibleText(text, kShownLineLength);
    m_inRoom = false;
    m_invited.clear();
    m_model.clear();
    if (m_lobby) {
        m_lobby->setJoined(false);
        m_lobby->showLine(line);
        // Done here and not by updateLobbyLine(), which would replace the reason for the failure
        // with its own line.
        m_lobby->setJoinable(m_service && m_service->linkState() == XmppLinkState::loggedIn);
        m_lobby->announcer()->announce(line);
    }
    // Another name is what is needed now, so the keyboard goes to the name field.
    if (fault == RoomFault::nicknameTaken && m_lobby)
        m_lobby->findChild<QWidget *>(QStringLiteral("lobbyNick"))->setFocus();
    emit statusLine(line);
}

void XmppScreens::presences(const QList<OccupantChange> &batch)
{
    // The whole batch is applied before pairing looks at the list, so no partner is chosen from
    // half of the changes.
    m_model.apply(batch);
    pairIfFinding();
}

void XmppScreens::setFinding(bool finding)
{
    if (!m_inRoom)
        return;
    // A search starts with no invitation out. Pairing itself is not run here; it comes with the
    // next presences or the next answer.
    m_invited.clear();
    service()->setLobbyState(finding ? OccupantState::looking : OccupantState::open,
                             m_setup.rating ? m_setup.rating() : std::nullopt);
    if (m_lobby)
        m_lobby->showLine(finding ? tr("Looking for an opponent…") : QString());
    if (finding)
        say(tr("Looking for an opponent…"));
}

// Every looking player applies pairLookingPlayers to the list as seen from his own side. An empty
// partner means nobody to play for now; without selfInvites the other one invites, and
// invitationReceived() accepts at once.
void XmppScreens::pairIfFinding()
{
    if (!m_lobby || !m_lobby->finding() || !m_inRoom || m_playing)
        return;
    // our own "looking" may not have come back from the room yet: the rule counts it anyway
    QStringList looking = m_model.lookingNicks();
    if (!looking.contains(m_model.self()))
        looking.append(m_model.self());
    const LobbyPairing pair = pairLookingPlayers(looking, m_model.self());
    // one invitation out at a time: should the pairs shift meanwhile, the one invited takes it
    // anyway, since it is looking too
    if (pair.partner.isEmpty() || !pair.selfInvites || !m_invited.isEmpty())
        return;
    // Set before the invitation goes out: a refusal that came during the call would clear it, and
    // setting it afterwards would block all further pairing.
    m_invited = pair.partner;
    service()->invite(occupantAddress(pair.partner));
    const QString line = tr("Inviting %1, who is looking for an opponent too…").arg(isolatedText(pair.partner));
    m_lobby->showLine(line);
    m_lobby->announcer()->announce(line);
}

QString XmppScreens::occupantAddress(const QString &nick) const
{
    return m_room + QLatin1Char('/') + nick;
}

// The reverse of occupantAddress(): with m_room "room@host", 9 characters, "room@host/Ann" is cut
// from position 10 and gives "Ann". An account's address, or any address before a room was asked
// for, comes back unchanged.
QString XmppScreens::shownAddress(const QString &address) const
{
    // a player of the lobby is known there by the nickname, not the room's address for it
    if (!m_room.isEmpty() && address.startsWith(m_room + QLatin1Char('/')))
        return address.mid(m_room.size() + 1);
    return address;
}

} // namespace kodavci
