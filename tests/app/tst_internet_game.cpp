#include "net/peer_link.h"
#include "net/xmpp/xmpp_road.h"
#include "ui/chat_window.h"
#include "ui/review_window.h"
#include "window_fixture.h"

#include <QAction>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextEdit>
#include <memory>

using namespace kodavci;

// Two real main windows in one process play over loopback.
class TestInternetGame : public QObject {
    Q_OBJECT
private slots:
    void wholeMatchAndChat();
    void chatMarkerLeavesWhoseTurn_data();
    void chatMarkerLeavesWhoseTurn();
    void peerQuitEndsTheMatch_data();
    void peerQuitEndsTheMatch();
    void rematchOnTheSameConnection();
    void friendConnectingAgainIsToldSo();
    void acceptedInvitationStartsTheMatch();

private:
    // A listening server and a client connected to it, each in an internet match.
    struct Pair {
        // Members are destroyed in reverse order, so the client's window goes before the server's.
        // Held by pointer, the fixtures stay at their addresses when the pair is returned.
        std::unique_ptr<WindowFixture> server;
        std::unique_ptr<WindowFixture> client;
    };
    Pair connectedPair(const QString &tag);
    // Round 1: the server finds the client's code, the client misses; the match is over.
    static void serverWinsRoundOne(Pair &pair);
    QTemporaryDir m_dir;
};

TestInternetGame::Pair TestInternetGame::connectedPair(const QString &tag)
{
    Pair pair;
    pair.server = std::make_unique<WindowFixture>(m_dir.filePath(tag + QStringLiteral("-a.ini")), 0, 1);
    WindowFixture &server = *pair.server;
    server.next.mode = 3;
    server.next.first = QStringLiteral("1234");
    server.startUp();
    pair.client = std::make_unique<WindowFixture>(m_dir.filePath(tag + QStringLiteral("-b.ini")),
                                                  server.game->peerLink().serverPort(), 2);
    WindowFixture &client = *pair.client;
    client.next.mode = 3;
    client.next.first = QStringLiteral("5678");
    client.startUp();
    client.prompts.textAnswers.push_back(QStringLiteral("127.0.0.1"));
    client.get<QAction>(QStringLiteral("FileConnectItem"))->trigger();
    [&] { QTRY_VERIFY(client.box(1)->isEnabled() && server.box(1)->isEnabled()); }();
    [&] { QTRY_COMPARE(codeOrNone(server.state().secondSecret), std::string("5678")); }();
    return pair;
}

void TestInternetGame::wholeMatchAndChat()
{
    WindowFixture server(m_dir.filePath(QStringLiteral("a.ini")), 0, 1);
    server.next.mode = 3;
    server.next.first = QStringLiteral("1234");
    server.startUp();
    const quint16 port = server.game->peerLink().serverPort();
    QVERIFY(port != 0);
    QVERIFY(server.get<QAction>(QStringLiteral("FileListenItem"))->isChecked());

    WindowFixture client(m_dir.filePath(QStringLiteral("b.ini")), port, 2);
    client.next.mode = 3;
    client.next.first = QStringLiteral("5678");
    client.startUp();   // its own listening fails: the port is the server's
    client.prompts.textAnswers.push_back(QStringLiteral("127.0.0.1"));
    client.get<QAction>(QStringLiteral("FileConnectItem"))->trigger();

    QTRY_VERIFY(client.box(1)->isEnabled() && server.box(1)->isEnabled());
    QTRY_COMPARE(codeOrNone(server.state().secondSecret), std::string("5678"));
    QCOMPARE(codeOrNone(client.state().secondSecret), std::string("1234"));
    QCOMPARE(server.window->statusText(), QStringLiteral("Game is started, you can make your first guess."));
    // the box opens for our turn and the keyboard is there
    QCOMPARE(server.window->focusWidget(), server.box(1));
    QCOMPARE(client.window->focusWidget(), client.box(1));

    // round 1: both miss; round 2: the server finds, the client misses
    server.guess(1, QStringLiteral("1567"));
    client.guess(1, QStringLiteral("2345"));
    QTRY_COMPARE(server.lines(2).size(), 1);
    QTRY_COMPARE(client.lines(2).size(), 1);
    server.guess(1, QStringLiteral("5678"));
    QCOMPARE(server.window->statusText(), QStringLiteral("Waiting for 2. guess of the opponent."));
    client.guess(1, QStringLiteral("2346"));
    QTRY_VERIFY(server.state().matchOver() && client.state().matchOver());
    QCOMPARE(server.messages(), QStringList{QStringLiteral("First player won! Congratulations!")});
    QCOMPARE(client.messages().last(), QStringLiteral("Our opponent has found out our code. We lost. How sad."));
    QCOMPARE(server.window->statusText(), QStringLiteral("We won!"));
    QCOMPARE(server.label("Labelm1"), QStringLiteral("5678"));
    QCOMPARE(client.label("Labelm1"), QStringLiteral("1234"));

    // chat both ways, Turkish letters included
    client.get<QAction>(QStringLiteral("ChatItem"))->trigger();
    // the chat window opens beside the main window, not in a corner of the screen
    const QRect mainFrame = client.window->frameGeometry();
    const QRect chatFrame = client.window->family().chatWindow()->frameGeometry();
    const QRect screen = client.window->screen()->availableGeometry();
    QVERIFY2(chatFrame.left() > mainFrame.right() || chatFrame.right() < mainFrame.left()
                 || chatFrame.right() == screen.right(),
             qPrintable(QStringLiteral("%1 %2").arg(chatFrame.left()).arg(mainFrame.right())));
    QCOMPARE(chatFrame.top(), mainFrame.top());
    auto *kutu = client.window->family().chatWindow()->findChild<QLineEdit *>(QStringLiteral("kutu"));
    kutu->setText(QStringLiteral("Güzel oyundu, bir daha?"));
    QTest::keyClick(kutu, Qt::Key_Return);
    QTRY_VERIFY(server.window->family().chatWindow()->chatLines().join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Güzel oyundu, bir daha?")));
    // the server's chat window is hidden: the line is signalled
    QVERIFY(server.window->family().chatLineWaiting());
    QCOMPARE(server.get<QAction>(QStringLiteral("ChatItem"))->text(), QStringLiteral("C&hat! (a new line)"));
    // beside the status text, which stays the match's own
    auto *notice = server.get<QLabel>(QStringLiteral("chatnotice"));
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), QStringLiteral("New chat line"));
    QCOMPARE(notice->toolTip(), QStringLiteral("Your opponent wrote in the chat window (Internet > Chat!)."));
    QCOMPARE(server.window->statusText(), QStringLiteral("We won!"));
    server.get<QAction>(QStringLiteral("ChatItem"))->trigger();
    QVERIFY(!server.window->family().chatLineWaiting());
    QVERIFY(!notice->isVisible());
    // a line that comes while the open chat window is behind is marked, and read when the
    // player brings that window to the front
    QApplication::setActiveWindow(server.window);
    kutu->setText(QStringLiteral("Hazır mısın?"));
    QTest::keyClick(kutu, Qt::Key_Return);
    QTRY_VERIFY(server.window->family().chatLineWaiting());
    QVERIFY(notice->isVisible());
    QApplication::setActiveWindow(server.window->family().chatWindow());
    QTRY_VERIFY(!server.window->family().chatLineWaiting());
    QVERIFY(!notice->isVisible());
    QCOMPARE(server.get<QAction>(QStringLiteral("ChatItem"))->text(), QStringLiteral("C&hat!"));
    server.game->connection().send(PeerChat{QStringLiteral("Tabii, şimdi!")});
    QTRY_VERIFY(client.window->family().chatWindow()->chatLines().join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Tabii, şimdi!")));
}

void TestInternetGame::chatMarkerLeavesWhoseTurn_data()
{
    QTest::addColumn<bool>("turkish");
    QTest::addColumn<QString>("turn");
    QTest::newRow("English") << false << "1. guess of the opponent is received. Your turn.";
    QTest::newRow("Turkish") << true << QString::fromUtf8("Rakibin 1. tahmini alındı; sıra sizde.");
}

void TestInternetGame::chatMarkerLeavesWhoseTurn()
{
    QFETCH(bool, turkish);
    QFETCH(QString, turn);
    const QString tag = turkish ? QStringLiteral("marker-tr") : QStringLiteral("marker-en");
    if (turkish) {
        TStatistics stats;
        stats.turkish = true;
        // the language is the process's: both copies speak Turkish
        for (const char *side : {"-a.ini", "-b.ini"})
            StatisticsStore(m_dir.filePath(tag + QLatin1String(side))).saveStatistics(stats);
    }
    Pair pair = connectedPair(tag);
    WindowFixture &server = *pair.server;
    WindowFixture &client = *pair.client;
    server.guess(1, QStringLiteral("1567"));
    client.guess(1, QStringLiteral("2345"));
    QTRY_COMPARE(server.window->statusText(), turn);

    client.game->connection().send(PeerChat{QStringLiteral("Sıra sende!")});
    QTRY_VERIFY(server.window->family().chatLineWaiting());
    QVERIFY(server.get<QLabel>(QStringLiteral("chatnotice"))->isVisible());
    // the bar is narrow: what is cut is the middle of the line, never whose turn it is
    auto *panel = server.get<QLabel>(QStringLiteral("statuspanel"));
    const QString yourTurn = turkish ? QString::fromUtf8(" sıra sizde.") : QStringLiteral(" Your turn.");
    QTRY_VERIFY2(panel->text().endsWith(yourTurn), qPrintable(panel->text()));
    QVERIFY2(panel->text().startsWith(turkish ? QStringLiteral("Rakibin") : QStringLiteral("1.")),
             qPrintable(panel->text()));
    QVERIFY(panel->fontMetrics().horizontalAdvance(panel->text()) <= panel->contentsRect().width());
    installLanguage(TLanguage::english);
}

// Both directions are tried, as the side left behind is once the one that listened and once the
// one that connected.
void TestInternetGame::peerQuitEndsTheMatch_data()
{
    QTest::addColumn<bool>("clientQuits");
    QTest::newRow("the client quits") << true;
    QTest::newRow("the server quits") << false;
}

void TestInternetGame::peerQuitEndsTheMatch()
{
    QFETCH(bool, clientQuits);
    Pair pair = connectedPair(clientQuits ? QStringLiteral("quit-client") : QStringLiteral("quit-server"));
    pair.server->guess(1, QStringLiteral("1567"));
    pair.client->guess(1, QStringLiteral("2345"));
    QTRY_COMPARE(pair.server->lines(2).size(), 1);
    QTRY_COMPARE(pair.client->lines(2).size(), 1);
    WindowFixture &quitter = clientQuits ? *pair.client : *pair.server;
    WindowFixture &stayer = clientQuits ? *pair.server : *pair.client;
    const QString theirCode = clientQuits ? QStringLiteral("5678") : QStringLiteral("1234");
    const std::uint8_t tallies[2] = {stayer.state().winTally1, stayer.state().winTally2};

    quitter.get<QAction>(QStringLiteral("cikis"))->trigger();
    // the match that stays behind ends as any ended match does, undecided
    QTRY_VERIFY(stayer.state().matchOver());
    QCOMPARE(stayer.window->statusText(),
             QStringLiteral("Connection lost, no result. Their code was %1.")
                 .arg(theirCode));
    // whole in the status bar
    QTRY_COMPARE(stayer.get<QLabel>(QStringLiteral("statuspanel"))->text(), stayer.window->statusText());
    QVERIFY(stayer.get<QPushButton>(QStringLiteral("Button1"))->isVisible());
    QVERIFY(stayer.get<QPushButton>(QStringLiteral("analizbutonu"))->isVisible());
    QVERIFY(!stayer.box(1)->isEnabled());
    QCOMPARE(stayer.label("Labelm1"), theirCode);
    QCOMPARE(stayer.state().winTally1, tallies[0]);
    QCOMPARE(stayer.state().winTally2, tallies[1]);
    QVERIFY(stayer.messages().isEmpty());
    stayer.get<QPushButton>(QStringLiteral("analizbutonu"))->click();
    QVERIFY(stayer.window->family().reviewWindow() && stayer.window->family().reviewWindow()->isVisible());
    QTRY_VERIFY(stayer.window->family().reviewWindow()->isReady());
    QCOMPARE(stayer.window->family().reviewWindow()->table(1)->rowCount(), 1);
}

void TestInternetGame::serverWinsRoundOne(Pair &pair)
{
    pair.server->guess(1, QStringLiteral("5678"));
    pair.client->guess(1, QStringLiteral("2345"));
    QTRY_VERIFY(pair.server->state().matchOver() && pair.client->state().matchOver());
}

void TestInternetGame::rematchOnTheSameConnection()
{
    // The winner starts the next match: the friend stays connected, hears the new code, and
    // is told what happened; both play on without connecting again.
    Pair pair = connectedPair(QStringLiteral("rematch"));
    WindowFixture &server = *pair.server;
    WindowFixture &client = *pair.client;
    serverWinsRoundOne(pair);
    const int clientMessages = client.messages().size();

    server.next.first = QStringLiteral("4321");
    server.get<QAction>(QStringLiteral("yenioyunmenuitem"))->trigger();
    QTRY_COMPARE(codeOrNone(client.state().secondSecret), std::string("4321"));
    QTRY_VERIFY(server.box(1)->isEnabled() && client.box(1)->isEnabled());
    QCOMPARE(codeOrNone(server.state().secondSecret), std::string("5678"));
    QCOMPARE(client.messages().mid(clientMessages),
             QStringList{"Your opponent started a new match, and the game has been restarted.\r\n"
                         "To play with a new code, start a New Game yourself."});
    QVERIFY(client.game->peerLink().isClientConnected() && server.game->peerLink().hasServerPeer());
    QVERIFY(client.window->statusText() != QStringLiteral("Disconnected."));

    server.guess(1, QStringLiteral("1567"));
    client.guess(1, QStringLiteral("1243"));
    QTRY_COMPARE(server.lines(2).size(), 1);
    QTRY_COMPARE(client.lines(2).size(), 1);
    QCOMPARE(server.lines(1).size(), 1);
}

void TestInternetGame::friendConnectingAgainIsToldSo()
{
    // The friend leaves after the match and connects again: the match starts over on both
    // sides, and nobody is told of connection problems.
    Pair pair = connectedPair(QStringLiteral("again"));
    WindowFixture &server = *pair.server;
    WindowFixture &client = *pair.client;
    serverWinsRoundOne(pair);
    const int serverMessages = server.messages().size();

    client.get<QAction>(QStringLiteral("FileDisconnectItem"))->trigger();
    QTRY_VERIFY(!server.game->peerLink().hasServerPeer());
    // the server listens again, on a port of its own in this test
    QVERIFY(server.game->peerLink().isListening());
    client.prompts.textAnswers.push_back(
        QStringLiteral("127.0.0.1:%1").arg(server.game->peerLink().serverPort()));
    client.get<QAction>(QStringLiteral("FileConnectItem"))->trigger();
    QTRY_VERIFY(server.box(1)->isEnabled() && client.box(1)->isEnabled());
    QTRY_COMPARE(server.messages().mid(serverMessages),
                 QStringList{"Your opponent connected again, and the game has been restarted."});
    QVERIFY(server.lines(1).isEmpty() && server.lines(2).isEmpty());
}

void TestInternetGame::acceptedInvitationStartsTheMatch()
{
    // A copy playing the computer accepts an invitation over XMPP: the internet match starts
    // at once, with a code of its own sent to the peer; the peer's code opens the guess box.
    WindowFixture game(m_dir.filePath(QStringLiteral("xmpp.ini")), 0, 3);
    game.startUp();
    QVERIFY(!game.state().isInternet());
    XmppRoad road;  // no log-in: its thread never starts, the test speaks for it
    game.game->connection().setXmppRoad(&road);

    emit road.peerEstablished();
    QVERIFY(game.state().isInternet());
    QVERIFY(game.game->controller().matchStarted());
    QVERIFY(game.state().firstSecret);
    QVERIFY(!game.state().matchOver());

    emit road.messageReceived(PeerCode{codeFromText(QStringLiteral("5678"))});
    QTRY_VERIFY(game.box(1)->isEnabled());
    QCOMPARE(codeOrNone(game.state().secondSecret), std::string("5678"));
    // the peer starting again later is a restart of this match, not another start
    const TCode own = *game.state().firstSecret;
    emit road.peerEstablished();
    QCOMPARE(*game.state().firstSecret, own);

    // Disconnect leaves the XMPP match as it leaves a TCP one
    game.get<QAction>(QStringLiteral("FileDisconnectItem"))->trigger();
    QVERIFY(!game.game->connection().overXmpp());
    QTRY_VERIFY(game.state().matchOver());
}

QTEST_MAIN(TestInternetGame)
#include "tst_internet_game.moc"
