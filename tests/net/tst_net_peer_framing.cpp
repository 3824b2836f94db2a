// A whole internet match and a chat line each way against a scripted peer on a
// plain socket: one that frames its messages with a line feed, and one that
// sends each message bare, in a write of its own. Each gets what it sends.
#include "match/language.h"
#include "scripted_random.h"
#include "fixed_clock.h"
#include "match/match_controller.h"
#include "match_probe.h"
#include "net/connection_manager.h"
#include "net/peer_link.h"
#include "recording_view.h"
#include "scripted_prompts.h"

#include <QTcpSocket>
#include <QtTest>

using namespace kodavci;

#define WAIT_FOR(cond) QTRY_VERIFY_WITH_TIMEOUT(cond, 20000)

namespace {

struct StatusRecorder : NetworkView {
    QStringList statuses;
    void setStatusText(const QString &text) override { statuses << text; }
    void setListenChecked(bool) override {}
};

// One instance of the game as the program wires it: the link, the connection,
// the match controller and the chat lines that come in.
struct Game {
    PeerLink link{0};
    ScriptedPrompts prompts;
    StatusRecorder network;
    RecordingView view;
    FixedClock clock;
    ScriptedRandom random;
    TStatistics statistics;
    ConnectionManager manager{link, prompts, network};
    MatchController controller{view, prompts, random, clock, statistics, nullptr};
    QStringList chats;

    Game()
    {
        controller.setPeerPort(&manager);
        QObject::connect(&manager, &ConnectionManager::peerEstablished, &controller,
                         &MatchController::sendOwnCode);
        QObject::connect(&manager, &ConnectionManager::messageReceived, [this](const PeerMessage &m) {
            if (const auto *chat = std::get_if<PeerChat>(&m))
                chats << chat->text;
            else
                controller.receive(m);
        });
    }
};

// The scripted peer: everything it has read, and one message per write.
struct ScriptedPeer {
    QTcpSocket socket;
    QByteArray got;
    QByteArray ending;

    explicit ScriptedPeer(const QByteArray &lineEnding) : ending(lineEnding)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { got += socket.readAll(); });
    }
    void say(const QByteArray &message) { socket.write(message + ending); }
};

} // namespace

class TestNetPeerFraming : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { installLanguage(TLanguage::english); }
    void wholeMatchAndChat_data();
    void wholeMatchAndChat();
};

void TestNetPeerFraming::wholeMatchAndChat_data()
{
    QTest::addColumn<QByteArray>("peerEnding");
    QTest::addColumn<QByteArray>("ourEnding");
    QTest::newRow("peer sends bare messages") << QByteArray() << QByteArray();
    QTest::newRow("peer frames with a line feed") << QByteArray("\n") << QByteArray("\n");
    QTest::newRow("peer frames with CR LF") << QByteArray("\r\n") << QByteArray("\n");
}

void TestNetPeerFraming::wholeMatchAndChat()
{
    QFETCH(QByteArray, peerEnding);
    QFETCH(QByteArray, ourEnding);
    Game game;
    MatchSetup setup;
    setup.mode = TGameMode::internet;
    setup.firstSecret = codeFromText("1234");
    game.controller.startMatch(setup);
    QVERIFY(game.link.isListening());

    ScriptedPeer peer(peerEnding);
    peer.socket.connectToHost(QHostAddress::LocalHost, game.link.serverPort());
    // Before the peer has said anything our code goes out with a line feed: a peer
    // that takes a read as a message reads the four digits after "!" and no more,
    // and a peer that frames learns that we do.
    QByteArray expected = "!1234\n";
    WAIT_FOR(peer.got == expected);

    // Each side waits for the other's message before the next, as in a match.
    peer.say("!5678");
    WAIT_FOR(game.view.boxEnabled[1]);
    QCOMPARE(codeOrNone(game.controller.state().secondSecret), std::string("5678"));

    // round 1: both miss
    game.controller.submitGuess(GuessSide::first, QStringLiteral("5612"));
    expected += "5612" + ourEnding;
    WAIT_FOR(peer.got == expected);
    peer.say("1243");
    WAIT_FOR(game.controller.state().guessCount2 == 1);
    // round 2: we find the code, the peer misses
    game.controller.submitGuess(GuessSide::first, QStringLiteral("5678"));
    expected += "5678" + ourEnding;
    WAIT_FOR(peer.got == expected);
    peer.say("4321");
    WAIT_FOR(game.controller.state().matchOver());
    QVERIFY(game.controller.state().found1());
    QVERIFY(!game.controller.state().found2());
    QCOMPARE(game.view.board[1].size(), 2);
    QCOMPARE(game.view.board[2].size(), 2);

    // a chat line each way, Turkish letters in the program's 8-bit set
    game.manager.send(PeerChat{QString::fromUtf8("Güzel oyun")});
    expected += "*G\xfczel oyun" + ourEnding;
    WAIT_FOR(peer.got == expected);
    peer.say("*Te\xfe" "ekk\xfcrler");
    WAIT_FOR(!game.chats.isEmpty());
    QCOMPARE(game.chats, QStringList{QString::fromUtf8("Teşekkürler")});
    QCOMPARE(peer.got, expected);
}

QTEST_GUILESS_MAIN(TestNetPeerFraming)
#include "tst_net_peer_framing.moc"
