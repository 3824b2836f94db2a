// What the XMPP windows need of the account's connection, and what they hear from it. The
// program hands them an adapter of the network's own road; the tests a scripted one. Every
// call returns at once; answers come as signals on the window thread.
#pragma once

#include "ui/xmpp/lobby_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace kodavci {

enum class XmppLinkState { loggedOut, loggingIn, loggedIn, reconnecting };

// Why the lobby room would not have the player, or sent them out.
enum class RoomFault { lockedOrMissing, kicked, banned, nicknameTaken, other };

class XmppService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual XmppLinkState linkState() const = 0;
    virtual void logIn(const QString &jid, const QString &password, bool registerFirst) = 0;
    virtual void logOut() = 0;
    // address: a bare account address, or a lobby occupant's room/nick address
    virtual void invite(const QString &address) = 0;
    // the invitation shown now
    virtual void answerInvitation(bool accept) = 0;
    virtual void joinRoom(const QString &roomJid, const QString &nick) = 0;
    virtual void leaveRoom() = 0;
    virtual void setLobbyState(OccupantState state, std::optional<qint32> rating) = 0;
    virtual void sayInRoom(const QString &text) = 0;

signals:
    void linkStateChanged(kodavci::XmppLinkState state);
    // one line saying what went wrong, in the installed language
    void failed(const QString &line);
    void invitationReceived(const QString &from);
    // the invitation shown went away unanswered (withdrawn, or the inviter left)
    void invitationWithdrawn(const QString &from);
    // the invited copy shows another invitation or plays
    void invitationBusy(const QString &who);
    void invitationDeclined(const QString &who);
    void invitationUnanswered(const QString &who);
    // the match is sealed: the six digits both players can compare by voice
    void checkCode(const QString &digits);
    void roomPresences(const QList<kodavci::OccupantChange> &batch);
    void roomMessage(const QString &nick, const QString &text);
    // line: what to tell the player, in the installed language
    void roomFailed(kodavci::RoomFault fault, const QString &line);
    // the own presence came back from the room
    void roomJoined();
};

} // namespace kodavci
