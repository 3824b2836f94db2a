/*
 * Turns the game's match, lobby, discovery and ping values into XML elements, and turns received
 * elements back into values. The builders and readers mirror each other: what matchMessage writes,
 * readMatchStanza accepts, and a roomPresence comes back through readRoomPresence. The functions
 * keep no state of their own, so a reader judges a stanza by its content and, for the lobby, by
 * the room address passed in. The readers return nothing for malformed or foreign input instead of
 * a half-filled value. The capabilities hash and the discovery answer draw on the same identity
 * constants and feature list, and they must stay in step.
 */
#include "net/xmpp/xmpp_stanzas.h"

#include "core/overloaded.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>

namespace kodavci::xmpp {

namespace {
// Accepts 1 to 64 ASCII letters and digits. The ranges are spelled out because Unicode has many
// more letters and digits than these. A 16-digit id from newMatchId passes; "ab-1" fails at the
// hyphen.
bool validMatchId(const QString &id)
{
    if (id.isEmpty() || id.size() > kMaxMatchIdLength)
        return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
}

// Strict base64: what decodes is what was sent, nothing ignored.
std::optional<QByteArray> fromBase64(const QString &text)
{
    // Blanks around the text are tolerated, blanks inside it stop the decoding. Empty text decodes
    // to an empty array and not to a failure, so the callers check the size of the result
    // themselves.
    const auto r = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        return std::nullopt;
    return *r;
}

QString replyName(Reply r)
{
    switch (r) {
    case Reply::Accept: return QStringLiteral("accept");
    case Reply::Decline: return QStringLiteral("decline");
    case Reply::Busy: return QStringLiteral("busy");
    }
    // Reached just for a value outside the enumeration; the attribute is then written empty, and
    // readMatchStanza refuses such a reply.
    return {};
}

// The length of a raw X25519 public key. Invitations and acceptances with a key of another length
// are refused before any key derivation sees them.
constexpr int kPublicKeyBytes = 32;

} // namespace

// Wraps one match value in a headline message. The visitor has one lambda for each alternative of
// MatchStanza, so a new alternative does not compile until it gets its own element here;
// readMatchStanza then needs the matching branch.
XmlElement matchMessage(const QString &to, const MatchStanza &stanza)
{
    XmlElement m = element(QStringLiteral("message"));
    m.set(QStringLiteral("type"), QStringLiteral("headline")).set(QStringLiteral("to"), to);
    m.add(std::visit(Overloaded{
                         [](const LineStanza &s) {
                             XmlElement e = element(QStringLiteral("line"), kNsLine);
                             // The number goes out as plain decimal without padding, which is the
                             // form the reader insists on: 7 is written "7", and "07" would be
                             // refused.
                             e.set(QStringLiteral("match"), s.match).set(QStringLiteral("seq"), QString::number(s.seq));
                             e.text = QString::fromLatin1(s.sealed.toBase64());
                             return e;
                         },
                         [](const InviteStanza &s) {
                             XmlElement e = element(QStringLiteral("invite"), kNsMatch);
                             e.set(QStringLiteral("match"), s.match)
                                 .set(QStringLiteral("key"), QString::fromLatin1(s.key.toBase64()));
                             return e;
                         },
                         [](const AnswerStanza &s) {
                             XmlElement e = element(QStringLiteral("answer"), kNsMatch);
                             e.set(QStringLiteral("match"), s.match).set(QStringLiteral("reply"), replyName(s.reply));
                             // A refusal carries no key, and the reader leaves the key empty for
                             // one whatever the attribute says, so a refusal compares equal after
                             // a round trip.
                             if (s.reply == Reply::Accept)
                                 e.set(QStringLiteral("key"), QString::fromLatin1(s.key.toBase64()));
                             return e;
                         },
                         [](const CancelStanza &s) {
                             return element(QStringLiteral("cancel"), kNsMatch).set(QStringLiteral("match"), s.match);
                         },
                         [](const LeaveStanza &s) {
                             return element(QStringLiteral("leave"), kNsMatch).set(QStringLiteral("match"), s.match);
                         },
                     },
                     stanza));
    return m;
}

// Walks the children in order and lets the first one that is recognised decide. A malformed line,
// invitation or answer ends the reading with nothing, while foreign elements and match elements
// with a bad id are stepped over.
std::optional<MatchStanza> readMatchStanza(const XmlElement &message)
{
    // A bounced message can bring our own payload back to us. Without the check for type "error",
    // a returned invitation would read as one from the peer.
    if (message.name != u"message" || message.attribute(QStringLiteral("type")) == u"error")
        return std::nullopt;
    for (const XmlElement &c : message.children) {
        const QString match = c.attribute(QStringLiteral("match"));
        if (c.ns == kNsLine && c.name == u"line") {
            if (!validMatchId(match))
                return std::nullopt;
            const QString seqText = c.attribute(QStringLiteral("seq"));
            bool ok = false;
            // The conversion alone is too lenient about the form of the text, so the characters
            // are checked after it. Empty text already fails through ok, which keeps front() from
            // being called on it. At most 19 digits pass: 9999999999999999999 still fits in 64
            // bits, whereas some 20-digit numbers do not.
            const quint64 seq = seqText.toULongLong(&ok);
            // digits only: no sign, no blanks, no leading zero
            if (!ok || seq == 0 || seqText.size() > 19 || seqText.front() == u'0'
                || !std::all_of(seqText.begin(), seqText.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; }))
                return std::nullopt;
            const auto sealed = fromBase64(c.text);
            // Valid base64 of nothing is still no sealed line, so an empty payload is refused here
            // and does not reach the channel.
            if (!sealed || sealed->isEmpty())
                return std::nullopt;
            return LineStanza{match, seq, *sealed};
        }
        // Lines were dealt with above, so from here on just the match namespace counts. A bad id
        // skips this child and does not end the loop, so a later child can still be read.
        if (c.ns != kNsMatch || !validMatchId(match))
            continue;
        if (c.name == u"invite") {
            const auto key = fromBase64(c.attribute(QStringLiteral("key")));
            if (!key || key->size() != kPublicKeyBytes)
                return std::nullopt;
            return InviteStanza{match, *key};
        }
        if (c.name == u"answer") {
            const QString r = c.attribute(QStringLiteral("reply"));
            if (r == u"decline")
                return AnswerStanza{match, Reply::Decline, {}};
            if (r == u"busy")
                return AnswerStanza{match, Reply::Busy, {}};
            // An unknown reply is refused outright. Reading it as a decline would end an
            // invitation on a word this code does not understand.
            if (r != u"accept")
                return std::nullopt;
            const auto key = fromBase64(c.attribute(QStringLiteral("key")));
            if (!key || key->size() != kPublicKeyBytes)
                return std::nullopt;
            return AnswerStanza{match, Reply::Accept, *key};
        }
        if (c.name == u"cancel")
            return CancelStanza{match};
        if (c.name == u"leave")
            return LeaveStanza{match};
    }
    return std::nullopt;
}

QString newMatchId()
{
    // Uses the operating system's random source, so ids need no counter or coordination between
    // players. The value is padded to a fixed width: 255 becomes "00000000000000ff".
    const quint64 n = QRandomGenerator::system()->generate64();
    return QStringLiteral("%1").arg(n, 16, 16, QLatin1Char('0'));
}

QString lobbyStateName(LobbyState state)
{
    switch (state) {
    case LobbyState::Open: return QStringLiteral("open");
    case LobbyState::Looking: return QStringLiteral("looking");
    case LobbyState::Playing: return QStringLiteral("playing");
    }
    return {};
}

// Starts from ownPresence, so the priority and capabilities go to the room as well. A presence
// replaces the one sent before it, which is why a mere state change repeats the whole game
// element.
XmlElement roomPresence(const QString &roomJid, const QString &nick, const LobbyGame &game, bool entering)
{
    XmlElement p = ownPresence();
    p.set(QStringLiteral("to"), roomJid + u'/' + nick);
    if (entering) {
        XmlElement x = element(QStringLiteral("x"), kNsMuc);
        // Asks the room to replay no old messages on entry. A room that sends some anyway is
        // handled by readRoomLine, which drops lines with a delay element.
        x.add(element(QStringLiteral("history")).set(QStringLiteral("maxstanzas"), QStringLiteral("0")));
        p.add(std::move(x));
    }
    XmlElement g = element(QStringLiteral("game"), kNsLobby);
    g.set(QStringLiteral("state"), lobbyStateName(game.state))
        .set(QStringLiteral("rating"), QString::number(game.rating))
        .set(QStringLiteral("v"), QStringLiteral("1"));
    // The address is unknown until a connection has been bound, and it is left out while empty. A
    // reader then finds no address to invite unless the room shows the real one.
    if (!game.jid.isEmpty())
        g.set(QStringLiteral("jid"), game.jid);
    p.add(std::move(g));
    return p;
}

// Addressed to the occupant address, room plus nick, because the nick identifies which occupancy
// ends. It must therefore be the nick that was used to enter.
XmlElement roomLeave(const QString &roomJid, const QString &nick)
{
    XmlElement p = element(QStringLiteral("presence"));
    p.set(QStringLiteral("to"), roomJid + u'/' + nick).set(QStringLiteral("type"), QStringLiteral("unavailable"));
    return p;
}

XmlElement roomChat(const QString &roomJid, const QString &text)
{
    XmlElement m = element(QStringLiteral("message"));
    m.set(QStringLiteral("to"), roomJid).set(QStringLiteral("type"), QStringLiteral("groupchat"));
    XmlElement body = element(QStringLiteral("body"));
    body.text = text;
    m.add(std::move(body));
    return m;
}

namespace {
// The nick of an occupant address of that room; nothing for any other address.
std::optional<QString> occupantNick(const QString &from, const QString &roomJid)
{
    // Splits at the first slash, since a nick may contain more of them: "room/a/b" gives the nick
    // "a/b".
    const qsizetype slash = from.indexOf(u'/');
    // Refuses an address without a slash, with nothing before it, or with nothing after it, so
    // messages from the room itself have no nick. The room part is compared without regard to
    // case; the nick is returned exactly as sent.
    if (slash <= 0 || from.left(slash).compare(roomJid, Qt::CaseInsensitive) != 0 || slash + 1 >= from.size())
        return std::nullopt;
    return from.mid(slash + 1);
}

// Gathers the numeric codes from all the muc#user elements of a presence. A code that is no number
// is skipped and does not spoil the others.
QList<int> statusCodes(const XmlElement &presence)
{
    QList<int> codes;
    for (const XmlElement &x : presence.children) {
        if (x.name != u"x" || x.ns != kNsMucUser)
            continue;
        for (const XmlElement &s : x.children)
            if (s.name == u"status") {
                bool ok = false;
                const int code = s.attribute(QStringLiteral("code")).toInt(&ok);
                if (ok)
                    codes << code;
            }
    }
    return codes;
}
} // namespace

std::optional<LobbyPresence> readRoomPresence(const XmlElement &presence, const QString &roomJid)
{
    if (presence.name != u"presence")
        return std::nullopt;
    const QString type = presence.attribute(QStringLiteral("type"));
    // An available presence has no type attribute. Errors and subscription requests have one, and
    // they are no occupant's coming or going.
    if (!type.isEmpty() && type != u"unavailable")
        return std::nullopt;
    const auto nick = occupantNick(presence.attribute(QStringLiteral("from")), roomJid);
    if (!nick)
        return std::nullopt;
    LobbyPresence p;
    p.nick = *nick;
    p.available = type.isEmpty();
    p.statusCodes = statusCodes(presence);
    // Status 110 is the room's mark for our own presence. It is more reliable than comparing
    // nicks, as a room may change the nick on entry.
    p.own = p.statusCodes.contains(110);
    if (const XmlElement *x = presence.child(QStringLiteral("x"), kNsMucUser))
        if (const XmlElement *item = x->child(QStringLiteral("item")))
            p.jid = item->attribute(QStringLiteral("jid"));
    if (const XmlElement *g = presence.child(QStringLiteral("game"), kNsLobby)) {
        p.playsKodavci = true;
        const QString s = g->attribute(QStringLiteral("state"));
        // An unknown or missing state counts as Open, so a game element with a state this code
        // does not know still yields a usable entry.
        p.state = s == u"looking" ? LobbyState::Looking : s == u"playing" ? LobbyState::Playing : LobbyState::Open;
        // Text that is no number gives 0, and the clamp bounds what a stranger can have shown:
        // "250000" becomes 99999.
        p.rating = std::clamp(g->attribute(QStringLiteral("rating")).toInt(), -99999, 99999);
        // the copy's own word for where it is invited, when the room hides real addresses
        const QString jid = g->attribute(QStringLiteral("jid"));
        // The address shown by the room wins over the one the occupant states about itself. A
        // stated address with a space or more than 3071 characters is ignored; p.jid then stays
        // empty, and the worker treats that occupant as one it cannot invite.
        if (p.jid.isEmpty() && !jid.isEmpty() && jid.size() <= 3071 && !jid.contains(u' '))
            p.jid = jid;
    }
    return p;
}

// Recognises a refused entry and a forced removal. The sender is compared by its bare address
// because a refusal may come from the room itself or from the room address with our nick.
std::optional<RoomFailure> readRoomFailure(const XmlElement &presence, const QString &roomJid)
{
    if (presence.name != u"presence")
        return std::nullopt;
    const QString from = presence.attribute(QStringLiteral("from"));
    if (bareJid(from).compare(roomJid, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString type = presence.attribute(QStringLiteral("type"));
    if (type == u"error") {
        const XmlElement *error = presence.child(QStringLiteral("error"));
        if (!error)
            return RoomFailure::Refused;
        // The error element holds one condition and perhaps a text for people. The first child
        // other than the text therefore decides, and a condition not listed here counts as
        // Refused.
        for (const XmlElement &c : error->children) {
            if (c.name == u"text")
                continue;
            if (c.name == u"item-not-found" || c.name == u"recipient-unavailable")
                return RoomFailure::LockedOrMissing;
            if (c.name == u"conflict")
                return RoomFailure::NicknameTaken;
            if (c.name == u"forbidden")
                return RoomFailure::Banned;
            return RoomFailure::Refused;
        }
        return RoomFailure::Refused;
    }
    if (type == u"unavailable") {
        const QList<int> codes = statusCodes(presence);
        // Without 110 it is another occupant who left, which is ordinary traffic for
        // readRoomPresence.
        if (!codes.contains(110))
            return std::nullopt;
        // Checked before the kick codes, so a presence with both 301 and 307 is reported as a ban.
        if (codes.contains(301))
            return RoomFailure::Banned;
        // An own departure with none of these codes is a normal leave and yields nothing, so it
        // goes on to be read as an ordinary presence.
        if (codes.contains(307) || codes.contains(321) || codes.contains(322) || codes.contains(332))
            return RoomFailure::Kicked;
    }
    return std::nullopt;
}

std::optional<RoomLine> readRoomLine(const XmlElement &message, const QString &roomJid)
{
    if (message.name != u"message" || message.attribute(QStringLiteral("type")) != u"groupchat")
        return std::nullopt;
    const auto nick = occupantNick(message.attribute(QStringLiteral("from")), roomJid);
    const XmlElement *body = message.child(QStringLiteral("body"));
    // A message with a subject sets the room's topic, and one with a delay element is replayed
    // history. Neither is something an occupant has just said. A missing nick means that the room
    // itself is speaking.
    if (!nick || !body || message.child(QStringLiteral("subject"))
        || message.child(QStringLiteral("delay"), QStringLiteral("urn:xmpp:delay")))
        return std::nullopt;
    return RoomLine{*nick, body->text};
}

// --- presence, discovery -------------------------------------------------------------------

namespace {
// These three strings enter both the hash of capsVersion and the answer of discoInfoResult. A
// client that checks the hash against the answer would reject it if one of the two used other
// values.
const QString kIdentityCategory = QStringLiteral("client");
const QString kIdentityType = QStringLiteral("pc");
const QString kIdentityName = QStringLiteral("Kodavci");

// Sorted because the capabilities hash is defined over features in order. Both users of the list
// call this function, so a feature added here reaches the hash and the discovery answer together.
QStringList features()
{
    QStringList f{kNsCaps, kNsDiscoInfo, kNsPing, QString::fromLatin1(XmppRoad::kFeature), kNsMatch};
    f.sort();
    return f;
}
} // namespace

// Builds the string the hash is defined over: "client/pc//Kodavci<", then each feature followed by
// "<". The double slash is the place of the language, which is empty. The 20 bytes of SHA-1 come
// out as 28 base64 characters.
QString capsVersion()
{
    QString s = kIdentityCategory + QStringLiteral("/") + kIdentityType + QStringLiteral("//") + kIdentityName + QStringLiteral("<");
    for (const QString &f : features())
        s += f + u'<';
    return QString::fromLatin1(QCryptographicHash::hash(s.toUtf8(), QCryptographicHash::Sha1).toBase64());
}

XmlElement ownPresence()
{
    XmlElement p = element(QStringLiteral("presence"));
    XmlElement priority = element(QStringLiteral("priority"));
    priority.text = QStringLiteral("-1");
    p.add(std::move(priority));
    XmlElement c = element(QStringLiteral("c"), kNsCaps);
    c.set(QStringLiteral("hash"), QStringLiteral("sha-1")).set(QStringLiteral("node"), kCapsNode).set(QStringLiteral("ver"), capsVersion());
    p.add(std::move(c));
    return p;
}

XmlElement directedPresence(const QString &to, bool available)
{
    // bare: a server that reads each client at a rate takes a short stanza sooner
    XmlElement p = element(QStringLiteral("presence"));
    p.set(QStringLiteral("to"), to);
    if (!available)
        p.set(QStringLiteral("type"), QStringLiteral("unavailable"));
    return p;
}

// Sends the node back as asked, since the requester matches the answer by it. The identity and the
// features are the same for whatever node is named.
XmlElement discoInfoResult(const QString &id, const QString &to, const QString &node)
{
    XmlElement iq = iqResult(id, to);
    XmlElement q = element(QStringLiteral("query"), kNsDiscoInfo);
    if (!node.isEmpty())
        q.set(QStringLiteral("node"), node);
    q.add(element(QStringLiteral("identity"))
              .set(QStringLiteral("category"), kIdentityCategory)
              .set(QStringLiteral("type"), kIdentityType)
              .set(QStringLiteral("name"), kIdentityName));
    for (const QString &f : features())
        q.add(element(QStringLiteral("feature")).set(QStringLiteral("var"), f));
    iq.add(std::move(q));
    return iq;
}

XmlElement discoInfoAnswer(const QString &id, const QString &to, const QString &node)
{
    // our own node and version are a few dozen characters
    constexpr qsizetype kLongestNode = 256;
    // A node of exactly 256 characters is still answered; one of 257 gets the error, which does
    // not repeat it.
    if (node.size() > kLongestNode)
        return iqError(id, to, QStringLiteral("item-not-found"));
    return discoInfoResult(id, to, node);
}

XmlElement pingRequest(const QString &id, const QString &to)
{
    XmlElement iq = element(QStringLiteral("iq"));
    iq.set(QStringLiteral("type"), QStringLiteral("get")).set(QStringLiteral("id"), id).set(QStringLiteral("to"), to);
    iq.add(element(QStringLiteral("ping"), kNsPing));
    return iq;
}

// Repeats the id of the request, by which the other side finds its question. An empty address is
// left out, so the stanza goes to our own server, which sent a request without a sender.
XmlElement iqResult(const QString &id, const QString &to)
{
    XmlElement iq = element(QStringLiteral("iq"));
    iq.set(QStringLiteral("type"), QStringLiteral("result")).set(QStringLiteral("id"), id);
    if (!to.isEmpty())
        iq.set(QStringLiteral("to"), to);
    return iq;
}

// The condition becomes the name of an element, so it must be one of the stanza error names of
// XMPP and not free text. Type "cancel" tells the requester that repeating the request will not
// help.
XmlElement iqError(const QString &id, const QString &to, const QString &condition)
{
    XmlElement iq = element(QStringLiteral("iq"));
    iq.set(QStringLiteral("type"), QStringLiteral("error")).set(QStringLiteral("id"), id);
    if (!to.isEmpty())
        iq.set(QStringLiteral("to"), to);
    XmlElement error = element(QStringLiteral("error"));
    error.set(QStringLiteral("type"), QStringLiteral("cancel"));
    error.add(element(condition, kNsStanzas));
    iq.add(std::move(error));
    return iq;
}

QString bareJid(const QString &jid)
{
    const qsizetype slash = jid.indexOf(u'/');
    return slash < 0 ? jid : jid.left(slash);
}

// Returns an empty string for a bare address, the same as for one that ends in its slash. The case
// is kept because resources are case-sensitive.
QString resourceOf(const QString &jid)
{
    const qsizetype slash = jid.indexOf(u'/');
    return slash < 0 ? QString() : jid.mid(slash + 1);
}

// The resource is cut off first, since it may itself contain an "@": for "domain/a@b" the result
// is "domain" and not "b". An address without "@" is already a domain.
QString domainOf(const QString &jid)
{
    const QString bare = bareJid(jid);
    const qsizetype at = bare.indexOf(u'@');
    return at < 0 ? bare : bare.mid(at + 1);
}

QString gameJid(const QString &jid)
{
    const QString j = jid.trimmed();
    return j.contains(u'/') ? j : j + u'/' + QString::fromLatin1(XmppRoad::kResource);
}

} // namespace kodavci::xmpp
