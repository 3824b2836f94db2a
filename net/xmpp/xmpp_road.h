// The second road to an internet match: an XMPP account. The account's connection lives on a
// thread of its own (the client library blocks in name lookups and TLS handshakes, and has no
// log-in timeout); this object lives on the window thread, takes commands and hears the answers
// by queued call. Everything that crosses it is a value. Nothing here waits for the network.
//
// A match over this road: one side invites a full address (a bare one is completed with the
// game's own resource), the other accepts; both derive the keys from the two public keys the
// invitation and the answer carry, and every peer line then travels sealed in one headline
// message to the peer's full address. Lobby: one multi-user chat room, its occupants' game state
// in their presence.
#pragma once

#include "match/peer_message.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace kodavci {

class XmppWorker;

struct XmppAccount {
    QString jid;             // user@server; a resource given here is replaced by the game's
    QString password;
    bool registerFirst = false; // make the account by in-band registration, then log in
    // Where to dial instead of the domain's own server (an address skips the name lookup);
    // empty: the domain, through its SRV records. The certificate is always checked against
    // the domain.
    QString host;
    quint16 port = 0;        // 0: the standard one
};

enum class XmppState { Offline, Connecting, Online, Reconnecting };

enum class XmppFailure {
    NoNetwork,
    ServerNotFound,
    CertificateInvalid,  // detail: the server's name
    WrongPassword,
    AccountInUse,        // another copy logged in with this account
    RegistrationRefused,
    TimedOut,
    ConnectionLost,
};

// One translated line for each failure. detail is the server's name where the line names it.
QString xmppFailureText(XmppFailure failure, const QString &detail);

// What an occupant of the lobby says it is doing.
enum class LobbyState { Open, Looking, Playing };

struct LobbyPresence {
    QString nick;             // as the room gives it: raw text, never markup
    bool available = true;    // false: the occupant left
    LobbyState state = LobbyState::Open;
    int rating = 0;
    bool own = false;         // our own presence in the room (status 110)
    bool playsKodavci = false; // the presence carries the game's element
    QString jid;              // the real address when the room shows it, else empty
    QList<int> statusCodes;   // the room's status codes (110, 201, 307, 301, ...)
    bool operator==(const LobbyPresence &) const = default;
};

enum class RoomFailure { LockedOrMissing, Kicked, Banned, NicknameTaken, Refused };
// One translated line for each; room is the room's address.
QString roomFailureText(RoomFailure failure, const QString &room);

// The clocks of the road; tests shorten them.
struct XmppTimings {
    std::chrono::milliseconds logInDeadline{15000};
    std::chrono::milliseconds pingEvery{20000};        // a frozen server is noticed within 2
    std::chrono::milliseconds invitationTimeout{60000};
    std::chrono::milliseconds firstReconnectPause{1000}; // doubled each time, up to the last
    std::chrono::milliseconds lastReconnectPause{60000};
    std::chrono::milliseconds invitationSpacing{1000}; // per address, for invitations looked at
};

class XmppRoad : public QObject {
    Q_OBJECT
public:
    // The resource every copy logs in with; a bare address is invited there.
    static constexpr const char *kResource = "kodavci";
    // The feature service discovery and the capabilities advertise.
    static constexpr const char *kFeature = "urn:x-kodavci:line:0";

    explicit XmppRoad(QObject *parent = nullptr);
    // The worker is told to leave and finishes on its own; nothing is waited for.
    ~XmppRoad() override;

    void setTimings(const XmppTimings &timings);
    XmppTimings timings() const { return m_timings; }

    // Connects (registering first when asked); a call while connected logs out first.
    void logIn(const XmppAccount &account);
    void logOut();
    XmppState state() const { return m_state; }
    // Our full address once online, else empty.
    QString boundJid() const { return m_boundJid; }

    // --- one match at a time -----------------------------------------------------------
    // Invites a bare or full address (or a lobby occupant's room address); the answer comes
    // as peerEstablished, invitationDeclined or invitationUnanswered.
    void invite(const QString &jid);
    // The invitation shown now (invitationReceived): accept starts the match.
    void acceptInvitation();
    void declineInvitation();
    // Leaves the running match (the peer hears of it); without a match it withdraws an
    // invitation sent.
    void endMatch();
    bool inMatch() const { return m_inMatch; }
    QString peerJid() const { return m_peerJid; }
    // The six digits both sides show once the match is sealed; empty before.
    QString matchCheckCode() const { return m_checkCode; }

    // One peer line, sealed, to the accepted peer; nothing without a match.
    void send(const PeerMessage &message);

    // --- the lobby ---------------------------------------------------------------------
    void joinRoom(const QString &roomJid, const QString &nick);
    void leaveRoom();
    void setLobbyState(LobbyState state, int rating);
    void sayInRoom(const QString &text);
    QString roomJid() const { return m_roomJid; }

signals:
    void stateChanged(kodavci::XmppState state);
    void failed(kodavci::XmppFailure failure, const QString &detail);

    void invitationReceived(const QString &fromJid);
    // The invitation shown went away before it was answered (withdrawn, or the inviter left).
    void invitationWithdrawn(const QString &fromJid);
    void invitationDeclined(const QString &jid);
    // Declined because the invited copy shows another invitation or plays.
    void invitationBusy(const QString &jid);
    void invitationUnanswered(const QString &jid);

    // Both sides accepted and hold the keys: send the own code.
    void peerEstablished();
    // The match's peer is gone (it left, its session ended, ours was lost).
    void peerLost();
    void messageReceived(const kodavci::PeerMessage &message);
    void checkCode(const QString &sixDigits);
    // A line of the peer did not open (tampered, or sealed with another key): dropped.
    void lineDropped();

    // The room's presences as they come, in batches so a crowded room does not hold the
    // window thread; a batch of one is still a list.
    void roomPresences(const QList<kodavci::LobbyPresence> &presences);
    void roomMessage(const QString &nick, const QString &text);
    void roomFailed(kodavci::RoomFailure failure);
    // We are in the room (our own presence came back).
    void roomJoined();

public:
    struct Shared;

private:
    friend class XmppWorker;
    void setState(XmppState state);
    void post(std::function<void(XmppWorker &)> command);
    void startWorker();
    // Answers of the connection's thread; gen: the log-in they belong to.
    void workerOnline(int gen, const QString &jid);
    void workerState(int gen, XmppState state);
    void workerFailed(int gen, XmppFailure failure, const QString &detail, XmppState after);
    void workerMatchStarted(const QString &peer, const QString &code);
    void workerMatchLost();
    void workerMessages(const QList<PeerMessage> &messages);
    void logInDeadline(int gen);

    std::shared_ptr<Shared> m_shared;
    std::vector<std::function<void(XmppWorker &)>> m_early; // asked before the first log-in
    XmppTimings m_timings;
    XmppState m_state = XmppState::Offline;
    int m_generation = 0;
    QString m_domain;
    QString m_boundJid;
    bool m_inMatch = false;
    QString m_peerJid;
    QString m_checkCode;
    QString m_roomJid;
};

} // namespace kodavci

Q_DECLARE_METATYPE(kodavci::LobbyPresence)
