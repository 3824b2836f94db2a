/*
 * Feeds XMPP stanzas to the readers, the answer builders and the SealedChannel of one match, and
 * says which rule broke first. checkXmppReceive cuts the input at zero bytes and hands each piece
 * to one Session, whose channel and last opened number carry over from stanza to stanza.
 * Session::stanza tries the lobby readers, then treats a message as a match stanza and an iq as a
 * query whose answer is parsed back. A sealed line is judged twice, by rules written out here and
 * by the channel, and both must agree. What opens goes on through MessageDecoder and
 * parsePeerMessage. An empty string means that nothing broke, also for a stanza that is simply
 * ignored.
 */
#include "fuzz/xmpp_receive_check.h"

#include "match/peer_message.h"
#include "net/framing.h"
#include "net/xmpp/xmpp_seal.h"
#include "net/xmpp/xmpp_stanzas.h"
#include "net/xmpp/xmpp_xml.h"

#include <sodium.h>

#include <QStringList>
#include <array>
#include <variant>

namespace kodavci {

using namespace xmpp;

namespace {

// Both sides' keys from fixed seeds: we were invited, the peer invited.
struct TestKeys {
    // The two sessions mirror each other: what is sealed with peerSession.transmit opens with
    // ownSession.receive.
    KeyPair own;
    KeyPair peer;
    SessionKeys ownSession;
    SessionKeys peerSession;
};

KeyPair seededPair(unsigned char fill)
{
    // sodium_init returns 1 when the library is already set up, so only a negative value is a
    // failure and calling it for each pair does no harm.
    if (sodium_init() < 0)
        qFatal("libsodium could not be initialised");
    std::array<unsigned char, crypto_kx_SEEDBYTES> seed;
    seed.fill(fill);
    KeyPair k;
    // libsodium writes straight into these buffers, so they need their full size beforehand. A
    // fixed seed gives the same pair in each run, which lets a saved input replay the same way.
    k.publicKey.resize(crypto_kx_PUBLICKEYBYTES);
    k.secretKey.resize(crypto_kx_SECRETKEYBYTES);
    crypto_kx_seed_keypair(reinterpret_cast<unsigned char *>(k.publicKey.data()),
                           reinterpret_cast<unsigned char *>(k.secretKey.data()), seed.data());
    return k;
}

const TestKeys &testKeys()
{
    static const TestKeys keys = [] {
        TestKeys k;
        k.own = seededPair(0x11);
        k.peer = seededPair(0x22);
        // The last argument is true for the side that invited, and the two calls must differ in
        // it. The results are dereferenced untested because both pairs are fixed and proper.
        k.ownSession = *deriveSessionKeys(k.own, k.peer.publicKey, false);
        k.peerSession = *deriveSessionKeys(k.peer, k.own.publicKey, true);
        return k;
    }();
    return keys;
}

QString peer() { return QString::fromLatin1(kXmppCheckPeer); }
QString room() { return QString::fromLatin1(kXmppCheckRoom); }
QString matchId() { return QString::fromLatin1(kXmppCheckMatch); }

QString asciiLower(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

// The peer's full address as the XMPP address rules have it: the user and domain part in any
// ASCII case, the resource exactly.
bool fromPeer(const QString &from)
{
    // With equal lengths the same slash position splits both addresses. For a peer a@b/X, A@B/X is
    // the peer and a@b/x is not.
    const QString p = peer();
    const qsizetype slash = p.indexOf(u'/');
    return from.size() == p.size() && from.mid(slash) == p.mid(slash)
        && asciiLower(from.left(slash)) == asciiLower(p.left(slash));
}

bool bareIsRoom(const QString &from)
{
    // An address without a slash is the room itself, one with a slash an occupant; both belong to
    // the room.
    const qsizetype slash = from.indexOf(u'/');
    return asciiLower(slash < 0 ? from : from.left(slash)) == asciiLower(room());
}

bool validMatch(const QString &id)
{
    // Written out here rather than taken from the readers under test, so that a mistake there
    // shows. The ASCII test is needed because isLetterOrNumber also accepts letters such as é.
    if (id.isEmpty() || id.size() > kMaxMatchIdLength)
        return false;
    for (const QChar c : id)
        if (!(c.unicode() < 0x80 && c.isLetterOrNumber()))
            return false;
    return true;
}

class Session {
public:
    Session(bool sealing, StanzaReader reader, XmppReceiveCounts &counts)
        : m_sealing(sealing), m_reader(reader), m_counts(counts), m_channel(matchId(), peer(), testKeys().ownSession)
    {
    }

    QString stanza(QByteArrayView bytes);

private:
    QString line(const XmlElement &message, const XmlElement &lineElement, LineStanza line);
    QString reply(const XmlElement &sent, const QString &id, const QString &to);
    QString matchStanza(const XmlElement &message, const MatchStanza &stanza);
    QString lobby(const XmlElement &e);

    bool m_sealing;
    StanzaReader m_reader;
    XmppReceiveCounts &m_counts;
    SealedChannel m_channel;
    // Starts at 0 and moves only when a line opens. As 0 is refused as a sequence number, 1 is the
    // lowest that can open.
    quint64 m_lastOpened = 0;
};

QString Session::stanza(QByteArrayView bytes)
{
    // the worker drops anything over the cap unread
    if (bytes.size() > kMaxStanzaBytes)
        return {};
    const std::optional<XmlElement> read = m_reader(bytes.toByteArray());
    if (!read)
        return {};
    ++m_counts.stanzas;
    const XmlElement &e = *read;
    // The lobby readers see each parsed stanza first, and one that passes still goes on to the
    // match or query part, so both get to read the same input.
    if (const QString broken = lobby(e); !broken.isEmpty())
        return broken;
    if (e.name == u"message") {
        if (const auto s = readMatchStanza(e))
            return matchStanza(e, *s);
    } else if (e.name == u"iq") {
        // what the worker answers a stranger's query with says back exactly what was asked
        const QString type = e.attribute(QStringLiteral("type"));
        const QString id = e.attribute(QStringLiteral("id"));
        const QString from = e.attribute(QStringLiteral("from"));
        if (type == u"get" && e.child(QStringLiteral("ping"), kNsPing))
            return reply(iqResult(id, from), id, from);
        // A query of any type other than get falls through to the general answer below.
        if (const XmlElement *q = e.child(QStringLiteral("query"), kNsDiscoInfo); type == u"get" && q) {
            const XmlElement answer = discoInfoAnswer(id, from, q->attribute(QStringLiteral("node")));
            if (const QString broken = reply(answer, id, from); !broken.isEmpty())
                return broken;
            if (answer.attribute(QStringLiteral("type")) == u"error")
                return {};  // a node longer than any of ours is not sent back
            // Can be dereferenced without a test: reply() has just parsed the same serialised
            // element and would have returned a failure otherwise.
            const std::optional<XmlElement> back = parseXml(toXml(answer));
            const XmlElement *query = back->child(QStringLiteral("query"), kNsDiscoInfo);
            if (!query || query->attribute(QStringLiteral("node")) != q->attribute(QStringLiteral("node")))
                return QStringLiteral("the discovery answer lost the node it was asked about");
            return {};
        }
        // Queries not handled above get an error. An iq of type result or error gets no answer, as
        // two sides could otherwise answer each other without end.
        if (type == u"get" || type == u"set")
            return reply(iqError(id, from, QStringLiteral("service-unavailable")), id, from);
    }
    return {};
}

QString Session::reply(const XmlElement &sent, const QString &id, const QString &to)
{
    const QByteArray xml = toXml(sent);
    // Keeps a small query from drawing a large answer. An id of 10 characters and an address of 30
    // allow 3 * 40 + 4096 = 4216 bytes; a node that is sent back is not counted, so it has to fit
    // in the fixed part.
    if (xml.size() > 3 * (id.size() + to.size()) + 4096)
        return QStringLiteral("an answer of %1 bytes to an id of %2 characters").arg(xml.size()).arg(id.size());
    const std::optional<XmlElement> back = parseXml(xml);
    if (!back)
        return QStringLiteral("an answer is not well-formed: ") + escapedForLog(QString::fromUtf8(xml));
    // The id and the address come from outside. Were they written unescaped, they could end their
    // attribute and add elements, which would show as another name or number of children.
    if (back->name != sent.name || back->children.size() != sent.children.size())
        return QStringLiteral("an answer reads back as other elements: ") + escapedForLog(QString::fromUtf8(xml));
    if (back->attribute(QStringLiteral("id")) != id)
        return QStringLiteral("an answer carries another id: ") + escapedForLog(QString::fromUtf8(xml));
    if (back->attribute(QStringLiteral("to")) != to)
        return QStringLiteral("an answer goes to another address: ") + escapedForLog(QString::fromUtf8(xml));
    return {};
}

QString Session::lobby(const XmlElement &e)
{
    const QString from = e.attribute(QStringLiteral("from"));
    if (!bareIsRoom(from))
        return {};
    if (e.name == u"presence") {
        // The result is not looked at: the call is there to run the reader on whatever came.
        readRoomFailure(e, room());
        if (const auto p = readRoomPresence(e, room())) {
            if (p->nick.isEmpty())
                return QStringLiteral("an occupant without a nick");
            // Each presence that readRoomPresence accepts must carry a rating within five digits,
            // either sign.
            if (p->rating < -99999 || p->rating > 99999)
                return QStringLiteral("an occupant rated %1").arg(p->rating);
        }
    } else if (e.name == u"message") {
        if (const auto l = readRoomLine(e, room()); l && l->nick.isEmpty())
            return QStringLiteral("a room line without a nick");
    }
    return {};
}

QString Session::matchStanza(const XmlElement &message, const MatchStanza &stanza)
{
    const auto screened = [](const QString &match) { return validMatch(match); };
    if (const auto *l = std::get_if<LineStanza>(&stanza)) {
        // The element itself is needed beside the parsed stanza because line() reads two extra
        // attributes from it in sealing mode.
        const XmlElement *lineElement = message.child(QStringLiteral("line"), kNsLine);
        if (!lineElement)
            return QStringLiteral("a line read out of a message without one");
        return line(message, *lineElement, *l);
    }
    if (const auto *invite = std::get_if<InviteStanza>(&stanza)) {
        if (!screened(invite->match) || invite->key.size() != 32)
            return QStringLiteral("an invitation with a bad match id or key came through");
        // the invited side's keys from a stranger's key: refused or derived, never a crash
        deriveSessionKeys(testKeys().own, invite->key, false);
        if (checkCode(testKeys().own.publicKey, invite->key).size() != 6)
            return QStringLiteral("a check code not of six digits");
        return {};
    }
    if (const auto *answer = std::get_if<AnswerStanza>(&stanza)) {
        // The two conditions must agree: an accepting answer has a 32-byte key, and any other
        // answer must not have one.
        if (!screened(answer->match) || (answer->reply == Reply::Accept) != (answer->key.size() == 32))
            return QStringLiteral("an answer with a bad match id or key came through");
        if (answer->reply == Reply::Accept)
            deriveSessionKeys(testKeys().own, answer->key, true);
        return {};
    }
    const QString match = std::visit(
        [](const auto &s) -> QString {
            // One handler serves the remaining stanza types; the test is made at compile time, so
            // s.match is not compiled for a type without that member.
            if constexpr (requires { s.match; })
                return s.match;
            return {};
        },
        stanza);
    if (!screened(match))
        return QStringLiteral("a stanza of a bad match id came through");
    return {};
}

QString Session::line(const XmlElement &message, const XmlElement &lineElement, LineStanza l)
{
    // l is a copy, since sealing mode replaces its payload below.
    ++m_counts.lines;
    if (!validMatch(l.match) || l.seq == 0)
        return QStringLiteral("a line of a bad match id or sequence number came through");
    if (l.sealed.isEmpty() || l.sealed.size() > kMaxStanzaBytes)
        return QStringLiteral("a line of %1 sealed bytes came through").arg(l.sealed.size());
    const QString from = message.attribute(QStringLiteral("from"));
    const SessionKeys &keys = testKeys().ownSession;

    // Changed input would hardly ever hit a valid seal by itself. So in this mode the payload is
    // taken as plain text and sealed here with the peer's key, which lets inputs reach the code
    // behind the channel.
    if (m_sealing) {
        // the payload as the peer would seal it, for the match and number it names
        const QString sealMatch = lineElement.has(QStringLiteral("m")) ? lineElement.attribute(QStringLiteral("m")) : l.match;
        bool ok = true;
        // The attributes m and s seal for another match or number than the line claims. A line
        // numbered 5 with s=4 is sealed for 4, does not open as 5 and has to be dropped.
        const quint64 sealSeq = lineElement.has(QStringLiteral("s"))
            ? lineElement.attribute(QStringLiteral("s")).toULongLong(&ok) : l.seq;
        if (!ok)
            return {};
        l.sealed = sealLine(testKeys().peerSession.transmit, sealMatch, sealSeq, l.sealed);
    }

    // what should happen, from the rules alone: a line that opens with the peer's key for
    // this match and number, from the peer, past every line handed on so far
    const std::optional<QByteArray> genuine = openLine(keys.receive, l.match, l.seq, l.sealed);
    const bool expected = genuine && fromPeer(from) && l.match == matchId() && l.seq > m_lastOpened;

    QByteArray plain;
    const auto verdict = m_channel.open(from, l.match, l.seq, l.sealed, plain);
    const bool opened = verdict == SealedChannel::Verdict::Opened;
    if (opened != expected)
        return QStringLiteral("line %1 of match %2 from %3 was %4, %5 expected")
            .arg(l.seq).arg(escapedForLog(l.match), escapedForLog(from),
                            QString::fromLatin1(verdictName(verdict)),
                            expected ? QStringLiteral("opened") : QStringLiteral("dropped"));
    if (!opened) {
        // The output must stay empty on a refusal, so that a caller who overlooks the verdict has
        // no bytes to use.
        if (!plain.isEmpty())
            return QStringLiteral("a dropped line left its bytes behind");
        return {};
    }
    // only what the peer sealed opens: sealed again, it gives the very bytes that came
    if (sealLine(testKeys().peerSession.transmit, l.match, l.seq, plain) != l.sealed)
        return QStringLiteral("line %1 opened to bytes the peer never sealed").arg(l.seq);
    // A seal adds bytes of its own, so the plain text must be strictly shorter than what came.
    if (plain.size() >= l.sealed.size())
        return QStringLiteral("a line opened to %1 bytes out of %2").arg(plain.size()).arg(l.sealed.size());
    // Set only after the line has opened: a dropped line with a huge number must not shut out the
    // genuine ones after it.
    m_lastOpened = l.seq;
    ++m_counts.opened;

    // the same limits as on the TCP road, as the worker applies them
    MessageDecoder decoder;
    // Each line gets a new decoder and counts as a complete read, so no half message is carried
    // into the next line.
    decoder.feed(plain, true);
    QStringList texts;
    QString text;
    while (decoder.next(text)) {
        if (text.isEmpty() || text.size() > kMaxMessageBytes || text.contains(u'\n'))
            return QStringLiteral("a message of %1 characters came out of a line").arg(text.size());
        // Gathered first and parsed only after the overflow test; otherwise the messages ahead of
        // an overflow would be used although the line is dropped whole.
        texts << text;
    }
    if (decoder.overflowed())
        return {};  // dropped whole
    for (const QString &t : texts) {
        const std::optional<PeerMessage> parsed = parsePeerMessage(t);
        if (!parsed)
            return QStringLiteral("a whole message did not parse");
        ++m_counts.messages;
        // Chat is the free text among the messages, so its length and line feeds are tested again
        // after the parse.
        if (const auto *chat = std::get_if<PeerChat>(&*parsed);
            chat && (chat->text.size() > kMaxMessageBytes || chat->text.contains(u'\n')))
            return QStringLiteral("a chat line of %1 characters").arg(chat->text.size());
    }
    return {};
}

} // namespace

QString checkXmppReceive(QByteArrayView input, XmppReceiveCounts *counts, StanzaReader reader)
{
    XmppReceiveCounts own;
    // The caller may pass no counts; a local record then takes them, and Session can count without
    // testing.
    XmppReceiveCounts &c = counts ? *counts : own;
    if (input.isEmpty())
        return {};
    // Bit 1 of the first byte chooses the plain parser over the given reader, and a missing reader
    // leads there too, so Session has one to call. Bit 0 turns on sealing: first byte 3 means
    // both.
    if (!reader || (input.front() & 2) != 0)
        reader = [](const QByteArray &text) { return parseXml(text); };
    Session session((input.front() & 1) != 0, reader, c);
    QByteArrayView rest = input.sliced(1);
    while (!rest.isEmpty()) {
        // The last stanza needs no zero byte after it. Two zero bytes in a row give an empty
        // piece, which is handed on like any other.
        const qsizetype end = rest.indexOf('\0');
        const QByteArrayView piece = end < 0 ? rest : rest.first(end);
        if (const QString broken = session.stanza(piece); !broken.isEmpty())
            return broken;
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
    }
    return {};
}

QByteArray xmppCheckLine(quint64 seq, const QByteArray &plain, const QString &match)
{
    // Builds a line as the peer would send it. It is already sealed, so it belongs in an input
    // with bit 0 clear; in sealing mode it would be sealed a second time and open to sealed bytes.
    // To open, it must name the check's match and a number above those already opened.
    const QByteArray sealed = sealLine(testKeys().peerSession.transmit, match, seq, plain);
    XmlElement m = matchMessage(QStringLiteral("me@example.org/kodavci"), LineStanza{match, seq, sealed});
    // The sender is set by hand because a line opens only when it comes from the peer's full
    // address.
    m.set(QStringLiteral("from"), peer());
    return toXml(m);
}

} // namespace kodavci
