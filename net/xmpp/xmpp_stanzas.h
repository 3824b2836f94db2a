// The road's own stanzas, built and read as values. Game lines, invitations and answers travel
// as headline messages to a full address (no body: no server stores them or copies them to the
// player's other clients); the lobby is presence and groupchat in one room.
#pragma once

#include "net/xmpp/xmpp_road.h"
#include "net/xmpp/xmpp_xml.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>

namespace kodavci::xmpp {

inline const QString kNsLine = QStringLiteral("urn:x-kodavci:line:0");
inline const QString kNsMatch = QStringLiteral("urn:x-kodavci:match:0");
inline const QString kNsLobby = QStringLiteral("urn:x-kodavci:lobby:0");
inline const QString kNsMuc = QStringLiteral("http://jabber.org/protocol/muc");
inline const QString kNsMucUser = QStringLiteral("http://jabber.org/protocol/muc#user");
inline const QString kNsPing = QStringLiteral("urn:xmpp:ping");
inline const QString kNsDiscoInfo = QStringLiteral("http://jabber.org/protocol/disco#info");
inline const QString kNsCaps = QStringLiteral("http://jabber.org/protocol/caps");
inline const QString kNsStanzas = QStringLiteral("urn:ietf:params:xml:ns:xmpp-stanzas");
inline const QString kCapsNode = QStringLiteral("urn:x-kodavci:caps");

// Anything bigger is no stanza of ours: dropped unread.
inline constexpr qsizetype kMaxStanzaBytes = 64 * 1024;
// The longest match id accepted; ours are 16 hex digits.
inline constexpr int kMaxMatchIdLength = 64;

// One sealed peer line.
struct LineStanza {
    QString match;
    quint64 seq = 0;
    QByteArray sealed;
    bool operator==(const LineStanza &) const = default;
};
enum class Reply { Accept, Decline, Busy };
struct InviteStanza {
    QString match;
    QByteArray key;  // the inviter's X25519 public key
    bool operator==(const InviteStanza &) const = default;
};
struct AnswerStanza {
    QString match;
    Reply reply = Reply::Decline;
    QByteArray key;  // the invited side's public key; only with Accept
    bool operator==(const AnswerStanza &) const = default;
};
// The inviter takes its invitation back (no answer in time, or the player gave up).
struct CancelStanza {
    QString match;
    bool operator==(const CancelStanza &) const = default;
};
// One side leaves the match.
struct LeaveStanza {
    QString match;
    bool operator==(const LeaveStanza &) const = default;
};
using MatchStanza = std::variant<LineStanza, InviteStanza, AnswerStanza, CancelStanza, LeaveStanza>;

XmlElement matchMessage(const QString &to, const MatchStanza &stanza);
// What a message carries of ours; nothing when it is no stanza of ours or a malformed one
// (a bad id, sequence number, key or base64).
std::optional<MatchStanza> readMatchStanza(const XmlElement &message);

// A random match id: 16 hex digits.
QString newMatchId();

// --- the lobby -------------------------------------------------------------------------------
struct LobbyGame {
    LobbyState state = LobbyState::Open;
    int rating = 0;
    QString jid;  // where an invitation reaches this copy
};
// Entering (muc element, no history) or a state change (without it).
XmlElement roomPresence(const QString &roomJid, const QString &nick, const LobbyGame &game, bool entering);
XmlElement roomLeave(const QString &roomJid, const QString &nick);
XmlElement roomChat(const QString &roomJid, const QString &text);

// An occupant's presence in that room, or nothing for presence of anything else.
std::optional<LobbyPresence> readRoomPresence(const XmlElement &presence, const QString &roomJid);
// The room refused us (a presence error from the room), or we were put out (own unavailable
// presence with 307 or 301).
std::optional<RoomFailure> readRoomFailure(const XmlElement &presence, const QString &roomJid);
struct RoomLine {
    QString nick;
    QString text;
};
// A chat line of the room; nothing for the subject, history and anything else.
std::optional<RoomLine> readRoomLine(const XmlElement &message, const QString &roomJid);

QString lobbyStateName(LobbyState state);

// --- presence, discovery -------------------------------------------------------------------
// Our presence: priority -1 (never the player's ordinary chats), and the capabilities.
XmlElement ownPresence();
// Directed presence to a peer, so its server tells it when our session ends; unavailable
// when the match ends.
XmlElement directedPresence(const QString &to, bool available);
QString capsVersion();
// The answer to a service-discovery query (id, from) about us.
XmlElement discoInfoResult(const QString &id, const QString &to, const QString &node);
// The answer to a disco#info query about node: the result, or item-not-found for a node longer
// than any of ours, so a stranger cannot have a long node sent back to it.
XmlElement discoInfoAnswer(const QString &id, const QString &to, const QString &node);
XmlElement pingRequest(const QString &id, const QString &to);
XmlElement iqResult(const QString &id, const QString &to);
XmlElement iqError(const QString &id, const QString &to, const QString &condition);

// user@domain/resource apart.
QString bareJid(const QString &jid);
QString resourceOf(const QString &jid);
QString domainOf(const QString &jid);
// A bare address gets the game's resource; a full one stays.
QString gameJid(const QString &jid);

} // namespace kodavci::xmpp
