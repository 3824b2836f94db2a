// The road's stanzas as values: what is built reads back the same, what is malformed or
// foreign reads as nothing, markup in a peer's text stays text, and the lobby's presences,
// refusals and lines come out of the room's stanzas as the room sends them.
#include "net/xmpp/xmpp_stanzas.h"

#include <QTest>

using namespace kodavci;
using namespace kodavci::xmpp;

// Lets the test table carry a MatchStanza in a column; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(kodavci::xmpp::MatchStanza)

namespace {
// For XML written out in the tests, where a parse failure is a mistake in the test itself: qFatal
// ends the whole program rather than failing one row.
XmlElement parsed(const char *xml)
{
    const auto e = parseXml(QByteArray(xml));
    if (!e)
        qFatal("not XML: %s", xml);
    return *e;
}
// Thirty-two bytes, a length the reader accepts for a key; the "short key" row shows that a
// shorter one is refused.
const QByteArray kKey(32, 'k');
const QString kRoom = QStringLiteral("lobby-v1@conference.kodavci.test");
} // namespace

// Builders are checked by writing their element out as text and parsing it again, so escaping is
// tested along with the content. Readers are mostly fed XML as a server would send it, and answer
// with an empty optional for what is not theirs.
class TestXmppStanzas : public QObject {
    Q_OBJECT
private slots:
    void matchStanzasReadBack_data()
    {
        QTest::addColumn<MatchStanza>("stanza");
        // The length is given because the data begins with a zero byte, where a plain C string
        // would end: two control bytes, six letters and the last byte make 9. It shows that sealed
        // bytes of any value survive the trip.
        QTest::newRow("line") << MatchStanza(LineStanza{"0123abcd", 42, QByteArray("\x00\x01sealed\xff", 9)});
        QTest::newRow("invite") << MatchStanza(InviteStanza{"m1", kKey});
        QTest::newRow("accept") << MatchStanza(AnswerStanza{"m1", Reply::Accept, kKey});
        // Declining and being busy carry no key and still read back; only an accept is refused
        // without one, as the "accept without key" row below shows.
        QTest::newRow("decline") << MatchStanza(AnswerStanza{"m1", Reply::Decline, {}});
        QTest::newRow("busy") << MatchStanza(AnswerStanza{"m1", Reply::Busy, {}});
        QTest::newRow("cancel") << MatchStanza(CancelStanza{"m1"});
        QTest::newRow("leave") << MatchStanza(LeaveStanza{"m1"});
    }
    void matchStanzasReadBack()
    {
        QFETCH(MatchStanza, stanza);
        const QByteArray xml = toXml(matchMessage(QStringLiteral("bob@kodavci.test/kodavci"), stanza));
        // a headline to the full address, nothing a server would store or show
        QVERIFY(xml.startsWith("<message type='headline' to='bob@kodavci.test/kodavci'>"));
        QVERIFY(!xml.contains("<body"));
        const auto read = parseXml(xml);
        QVERIFY(read);
        QCOMPARE(readMatchStanza(*read), std::optional<MatchStanza>(stanza));
    }

    void lineOnTheWire()
    {
        const QByteArray xml = toXml(matchMessage(QStringLiteral("b@x/kodavci"), LineStanza{"abc", 7, "xyz"}));
        // The text is compared byte for byte, so a change in attribute order, quoting or namespace
        // shows up here even if our own reader would still understand it. The three bytes "xyz"
        // become the four base64 characters eHl6.
        QCOMPARE(xml, QByteArray("<message type='headline' to='b@x/kodavci'><line xmlns='urn:x-kodavci:line:0' "
                                 "match='abc' seq='7'>eHl6</line></message>"));
    }

    void malformedReadsAsNothing_data()
    {
        QTest::addColumn<QByteArray>("xml");
        // An opening tag left unfinished: each row adds its attributes, the content and the
        // closing tags.
        const QByteArray line = "<message type='headline'><line xmlns='urn:x-kodavci:line:0' ";
        QTest::newRow("seq 0") << line + "match='a' seq='0'>eHl6</line></message>";
        QTest::newRow("seq negative") << line + "match='a' seq='-1'>eHl6</line></message>";
        // Number parsers commonly take "01" and " 1" for 1; the reader wants the one plain
        // spelling.
        QTest::newRow("seq leading zero") << line + "match='a' seq='01'>eHl6</line></message>";
        QTest::newRow("seq blank") << line + "match='a' seq=' 1'>eHl6</line></message>";
        // Twenty nines are above 18446744073709551615, the largest value 64 bits can hold, so the
        // number must be refused and not wrapped round.
        QTest::newRow("seq too big") << line + "match='a' seq='99999999999999999999'>eHl6</line></message>";
        QTest::newRow("no match") << line + "seq='1'>eHl6</line></message>";
        // The entity keeps the XML well formed; the parser turns it into a real "<", and it is the
        // check on the match id that has to refuse it.
        QTest::newRow("match with markup") << line + "match='a&lt;b' seq='1'>eHl6</line></message>";
        QTest::newRow("match too long") << line + "match='" + QByteArray(65, 'a') + "' seq='1'>eHl6</line></message>";
        // The asterisk is outside the base64 alphabet. Qt's default decoding skips such
        // characters, so a lenient reader would return wrong bytes instead of nothing.
        QTest::newRow("not base64") << line + "match='a' seq='1'>e*l6</line></message>";
        QTest::newRow("empty line") << line + "match='a' seq='1'></line></message>";
        // A server may return an undeliverable message with its content inside. Without the check
        // on the type, our own line would be read as one from the peer.
        QTest::newRow("error bounce") << QByteArray("<message type='error'><line xmlns='urn:x-kodavci:line:0' "
                                                    "match='a' seq='1'>eHl6</line></message>");
        QTest::newRow("line of another namespace") << QByteArray("<message><line xmlns='urn:other' match='a' "
                                                                 "seq='1'>eHl6</line></message>");
        // Eight base64 characters with one padding sign hold only 5 bytes.
        QTest::newRow("short key") << QByteArray("<message><invite xmlns='urn:x-kodavci:match:0' match='a' "
                                                 "key='c2hvcnQ='/></message>");
        QTest::newRow("accept without key") << QByteArray("<message><answer xmlns='urn:x-kodavci:match:0' "
                                                          "match='a' reply='accept'/></message>");
        QTest::newRow("unknown reply") << QByteArray("<message><answer xmlns='urn:x-kodavci:match:0' match='a' "
                                                     "reply='maybe'/></message>");
        QTest::newRow("a chat body only") << QByteArray("<message type='chat'><body>!1234</body></message>");
    }
    void malformedReadsAsNothing()
    {
        QFETCH(QByteArray, xml);
        const auto e = parseXml(xml);
        // The XML itself must parse, so that the refusal below comes from the stanza reader and
        // not from the parser.
        QVERIFY(e);
        QVERIFY(!readMatchStanza(*e));
    }

    void markupStaysText()
    {
        // Markup, both kinds of quote, a line break, a character that reverses the text direction,
        // and a control character XML forbids.
        const QString nasty = QStringLiteral("<b>x</b> & 'y' \"z\"\n\u202Eevil\u0007");
        const QByteArray xml = toXml(roomChat(kRoom, nasty));
        QVERIFY(!xml.contains("<b>"));
        const auto e = parseXml(xml);
        QVERIFY(e);
        // the bell has no place in XML and goes; everything else comes back as it was
        QCOMPARE(e->child(QStringLiteral("body"))->text, QString(nasty).remove(u'\u0007'));
        XmlElement a = element(QStringLiteral("x"));
        a.set(QStringLiteral("v"), nasty);
        const auto back = parseXml(toXml(a));
        QVERIFY(back);
        // Attributes are harder than text: a parser turns a raw line break in one into a space, so
        // it comes back only if it was written as a character reference.
        QCOMPARE(back->attribute(QStringLiteral("v")), QString(nasty).remove(u'\u0007'));
    }

    void roomPresences()
    {
        // Status code 110 is the room's mark for one's own presence. This room also gives the real
        // address, in the item's jid.
        const XmlElement own = parsed(
            "<presence from='lobby-v1@conference.kodavci.test/alice'>"
            "<x xmlns='http://jabber.org/protocol/muc#user'><item affiliation='none' role='participant' "
            "jid='alice@kodavci.test/kodavci'/><status code='110'/></x>"
            "<game xmlns='urn:x-kodavci:lobby:0' state='looking' rating='1520' v='1'/></presence>");
        const auto p = readRoomPresence(own, kRoom);
        QVERIFY(p);
        QCOMPARE(p->nick, QStringLiteral("alice"));
        QVERIFY(p->available && p->own && p->playsKodavci);
        QCOMPARE(p->state, LobbyState::Looking);
        QCOMPARE(p->rating, 1520);
        QCOMPARE(p->jid, QStringLiteral("alice@kodavci.test/kodavci"));
        QCOMPARE(p->statusCodes, QList<int>{110});

        // semi-anonymous: no real address from the room, the copy's own word for it instead
        const auto other = readRoomPresence(
            parsed("<presence from='lobby-v1@conference.kodavci.test/b/o b'><x xmlns='http://jabber.org/protocol/muc#user'>"
                   "<item affiliation='none' role='participant'/></x><game xmlns='urn:x-kodavci:lobby:0' "
                   "state='playing' rating='x' jid='bob@kodavci.test/kodavci'/></presence>"),
            kRoom);
        QVERIFY(other);
        // Only the first slash parts room from nickname, so a nickname may hold slashes and spaces
        // itself.
        QCOMPARE(other->nick, QStringLiteral("b/o b"));
        QCOMPARE(other->state, LobbyState::Playing);
        // A rating that is no number reads as 0 and does not spoil the rest of the presence.
        QCOMPARE(other->rating, 0);
        QCOMPARE(other->jid, QStringLiteral("bob@kodavci.test/kodavci"));
        QVERIFY(!other->own);

        const auto gone = readRoomPresence(
            parsed("<presence type='unavailable' from='lobby-v1@conference.kodavci.test/carol'/>"), kRoom);
        // Without a game element an occupant does not count as a player of this game, though the
        // presence itself is still read.
        QVERIFY(gone && !gone->available && !gone->playsKodavci);

        // another room's occupant, the room itself, and presence errors are no occupant
        QVERIFY(!readRoomPresence(parsed("<presence from='other@conference.kodavci.test/x'/>"), kRoom));
        // An address with no resource names no occupant, so there is no nickname to return.
        QVERIFY(!readRoomPresence(parsed("<presence from='lobby-v1@conference.kodavci.test'/>"), kRoom));
        QVERIFY(!readRoomPresence(parsed("<presence type='error' from='lobby-v1@conference.kodavci.test/x'/>"), kRoom));
    }

    // A failure of -1 stands for "no failure". The rows are glued from a shared beginning, the
    // name of the error condition and a shared end that closes every open tag.
    void roomFailures_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("failure");
        const QByteArray error = "<presence type='error' from='lobby-v1@conference.kodavci.test/me'><error type='cancel'>";
        const QByteArray ns = " xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error></presence>";
        QTest::newRow("locked or missing") << error + "<item-not-found" + ns << int(RoomFailure::LockedOrMissing);
        QTest::newRow("nickname taken") << error + "<conflict" + ns << int(RoomFailure::NicknameTaken);
        QTest::newRow("banned from entering") << error + "<forbidden" + ns << int(RoomFailure::Banned);
        // Refused takes a condition that has no more exact failure of its own.
        QTest::newRow("members only") << error + "<registration-required" + ns << int(RoomFailure::Refused);
        // Someone already inside is removed by an unavailable presence, not an error. The status
        // codes tell why: 307 for a kick, 301 for a ban, and 110 says that it concerns us.
        const QByteArray out = "<presence type='unavailable' from='lobby-v1@conference.kodavci.test/me'>"
                               "<x xmlns='http://jabber.org/protocol/muc#user'><item role='none'/>";
        QTest::newRow("kicked") << out + "<status code='307'/><status code='110'/></x></presence>"
                                << int(RoomFailure::Kicked);
        QTest::newRow("banned while in") << out + "<status code='301'/><status code='110'/></x></presence>"
                                         << int(RoomFailure::Banned);
        // someone else kicked is their business, and leaving of one's own accord no failure
        QTest::newRow("another kicked") << out + "<status code='307'/></x></presence>" << -1;
        QTest::newRow("own leaving") << out + "<status code='110'/></x></presence>" << -1;
    }
    void roomFailures()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, failure);
        const auto f = readRoomFailure(*parseXml(xml), kRoom);
        // The missing value is turned into -1 to compare it with the column, which holds as long
        // as no RoomFailure has that value.
        QCOMPARE(f ? int(*f) : -1, failure);
    }

    void roomLines()
    {
        const auto line = readRoomLine(parsed("<message type='groupchat' from='lobby-v1@conference.kodavci.test/bob'>"
                                              "<body>hi &lt;all&gt;</body></message>"),
                                       kRoom);
        QVERIFY(line);
        QCOMPARE(line->nick, QStringLiteral("bob"));
        // The entities come back as plain characters; whoever shows the text has to treat it as
        // text, not as markup.
        QCOMPARE(line->text, QStringLiteral("hi <all>"));
        // the empty subject each join brings, history, and lines of other rooms are no chat
        QVERIFY(!readRoomLine(parsed("<message type='groupchat' from='lobby-v1@conference.kodavci.test/bob'>"
                                     "<subject/><body>x</body></message>"),
                              kRoom));
        QVERIFY(!readRoomLine(parsed("<message type='groupchat' from='lobby-v1@conference.kodavci.test/bob'><body>x</body>"
                                     "<delay xmlns='urn:xmpp:delay' stamp='2020-01-01T00:00:00Z'/></message>"),
                              kRoom));
        // This one comes from the room's own address, so no occupant said it.
        QVERIFY(!readRoomLine(parsed("<message type='groupchat' from='lobby-v1@conference.kodavci.test'><body>x</body></message>"),
                              kRoom));
        // The sender is an occupant, but only a message of type groupchat was said to the whole
        // room.
        QVERIFY(!readRoomLine(parsed("<message type='chat' from='lobby-v1@conference.kodavci.test/bob'><body>x</body></message>"),
                              kRoom));
    }

    void enteringTheRoom()
    {
        // The apostrophe in the nickname would end the single-quoted attribute if it were not
        // escaped. The last argument marks an entry.
        const XmlElement p = roomPresence(kRoom, QStringLiteral("al'ice"), LobbyGame{LobbyState::Open, 1500, "a@b/kodavci"}, true);
        const auto back = parseXml(toXml(p));
        QVERIFY(back);
        QCOMPARE(back->attribute(QStringLiteral("to")), kRoom + QStringLiteral("/al'ice"));
        // no history (old lines would read as new), priority -1, the game's state
        QCOMPARE(back->child(QStringLiteral("x"), kNsMuc)->child(QStringLiteral("history"))->attribute(QStringLiteral("maxstanzas")),
                 QStringLiteral("0"));
        QCOMPARE(back->child(QStringLiteral("priority"))->text, QStringLiteral("-1"));
        const XmlElement *game = back->child(QStringLiteral("game"), kNsLobby);
        QVERIFY(game);
        QCOMPARE(game->attribute(QStringLiteral("state")), QStringLiteral("open"));
        QCOMPARE(game->attribute(QStringLiteral("jid")), QStringLiteral("a@b/kodavci"));
        // When not entering, the element that asks the room for admission is left out, so a change
        // of state is not taken for a new entry.
        QVERIFY(!roomPresence(kRoom, "x", {}, false).child(QStringLiteral("x"), kNsMuc));
    }

    void discoveryTellsTheGame()
    {
        // The node asked about is the one announced in presence: the program's node, a "#" and the
        // hash of its features.
        const auto back = parseXml(toXml(discoInfoResult("q1", "c@d/e", kCapsNode + u'#' + capsVersion())));
        QVERIFY(back);
        QCOMPARE(back->attribute(QStringLiteral("type")), QStringLiteral("result"));
        const XmlElement *q = back->child(QStringLiteral("query"), kNsDiscoInfo);
        QVERIFY(q);
        QStringList vars;
        for (const XmlElement &f : q->children)
            if (f.name == u"feature")
                vars << f.attribute(QStringLiteral("var"));
        // This feature is how another copy can tell that the game runs at this address.
        QVERIFY(vars.contains(QString::fromLatin1(XmppRoad::kFeature)));
        QVERIFY(vars.contains(kNsPing));
        // the capabilities hash is the one of these features (XEP-0115's example form)
        QCOMPARE(capsVersion().size(), 28);
        // our own node is answered; a stranger's long one is not sent back to it
        QCOMPARE(discoInfoAnswer("q1", "c@d/e", kCapsNode + u'#' + capsVersion()).attribute(QStringLiteral("type")),
                 QStringLiteral("result"));
        const XmlElement refused = discoInfoAnswer("q2", "c@d/e", QString(6000, u'n'));
        QCOMPARE(refused.attribute(QStringLiteral("type")), QStringLiteral("error"));
        // The node sent in was 6000 characters long, so an answer below 1024 cannot contain it. A
        // stranger cannot make us send out as much as it sends.
        QVERIFY(toXml(refused).size() < 1024);
    }

    void addresses()
    {
        // Blanks around the address are dropped, and a bare address gets the game's own resource;
        // an address that already has a resource keeps it.
        QCOMPARE(gameJid(QStringLiteral(" bob@kodavci.test ")), QStringLiteral("bob@kodavci.test/kodavci"));
        QCOMPARE(gameJid(QStringLiteral("bob@kodavci.test/other")), QStringLiteral("bob@kodavci.test/other"));
        // The domain ends at the first slash, and everything after that slash is the resource,
        // further slashes included.
        QCOMPARE(domainOf(QStringLiteral("bob@kodavci.test/x/y")), QStringLiteral("kodavci.test"));
        QCOMPARE(resourceOf(QStringLiteral("bob@kodavci.test/x/y")), QStringLiteral("x/y"));
    }

    void logLinesAreEscaped()
    {
        // A line break could forge a second log entry, and the direction character could reorder
        // what is shown. The backslash is doubled so that text which already looks like an escape
        // stays distinguishable from a real one.
        QCOMPARE(escapedForLog(QStringLiteral("a\nb\u202Ec\\")), QStringLiteral("a\\u000ab\\u202ec\\\\"));
        // With a limit of 10 the text is cut, and the ending tells the full length so that the cut
        // is visible.
        QVERIFY(escapedForLog(QString(500, u'x'), 10).endsWith(QStringLiteral("(500 characters)")));
    }
};

// Runs on a core application without a GUI, so the test needs no display.
QTEST_GUILESS_MAIN(TestXmppStanzas)
#include "tst_net_xmpp_stanzas.moc"
