/*
 * Exercises PeerLink over real TCP sockets on loopback, together with the OwnAddresses lookup that
 * supplies the addresses a player passes on. A test drives either two links joined by Pair, or one
 * link facing plain sockets from rawPeer, which can say things that a link would not. Signals are
 * written into string lists or signal spies, so the order of events is checked as well as their
 * number. Nothing moves until the event loop runs: listeners are attached first, then traffic is
 * started, then WAIT_FOR spins the loop until the expected state is reached.
 */
#include "net/framing.h"
#include "net/peer_link.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

using namespace kodavci;

// Network events take their time under sanitizers; the limit only guards against a hang.
#define WAIT_FOR(cond) QTRY_VERIFY_WITH_TIMEOUT(cond, 20000)

namespace {

// A server link listening on a free port and a client link pointed at it.
struct Pair {
    // Port 0 lets the system choose a free port, so tests running side by side do not collide. The
    // client's 0 is only a placeholder until listen() gives it the server's real port.
    PeerLink server{0};
    PeerLink client{0};
    QStringList serverGot;
    QStringList clientGot;

    // Messages are turned back into their text form, so a test can compare them with the very
    // strings that were sent. The lambdas hold this, so a Pair has to stay where it was built.
    Pair()
    {
        QObject::connect(&server, &PeerLink::messageReceived, [this](const PeerMessage &m) { serverGot << formatPeerMessage(m); });
        QObject::connect(&client, &PeerLink::messageReceived, [this](const PeerMessage &m) { clientGot << formatPeerMessage(m); });
    }
    // Has to succeed before the client connects: the port exists only once the server is bound. On
    // failure the client's port is left as it was, and callers check the result with QVERIFY.
    bool listen()
    {
        if (!server.startListening())
            return false;
        client.setPeerPort(server.serverPort());
        return true;
    }
};

// Gives a plain socket that writes bytes of the test's choosing. The wait blocks without running
// the event loop; the system completes the connection on its own, so a server in this same thread
// notices it only when the test next spins the loop.
std::unique_ptr<QTcpSocket> rawPeer(quint16 port, const QHostAddress &from = {})
{
    auto socket = std::make_unique<QTcpSocket>();
    // A default QHostAddress is null, and then the system picks the source address. Binding must
    // come before connecting, since the source of a connection cannot be changed afterwards.
    if (!from.isNull())
        socket->bind(from, 0);
    socket->connectToHost(QHostAddress::LocalHost, port);
    socket->waitForConnected(20000);
    return socket;
}

} // namespace

// Qt Test runs the private slots one after another, and a slot with a _data twin once for each
// row. Each test builds its own links, so no test depends on what an earlier one left behind.
class TestNetPeerLink : public QObject {
    Q_OBJECT
private slots:
    void ownAddressesLeaveLoopbackOut_data();
    void ownAddressesLeaveLoopbackOut();
    void peersMeetAndTalkBothWays();
    void clientHearsNothingBeforeItIsAnnounced();
    void furtherConnectionIsRefused();
    void silentConnectionLosesThePlace_data();
    void silentConnectionLosesThePlace();
    void strangerWhoNeverSendsACodeLosesThePlace_data();
    void strangerWhoNeverSendsACodeLosesThePlace();
    void firstValidCodeGetsTheMatch();
    void reconnectingSquattersCannotKeepThePlayerOut();
    void peerThatStopsReadingIsDropped_data();
    void peerThatStopsReadingIsDropped();
    void ownCloseReportsAtOnce();
    void peerDepartureComesAfterItsLastMessage();
    void stopListeningDropsThePeerSilently();
    void overflowDropsTheConnection();
    void unframedPeerIsUnderstood();
    void messageDuringNestedLoopIsHandledOnceWhole();
    void refusedConnectionIsAnError();
    void takenPortFailsToListen();
    void sendingWithoutPeerSendsNothing();
    void localAddressesAreDottedIPv4();
    void sourcesCountByNetwork_data();
    void sourcesCountByNetwork();
    void manyAddressesOfOneNetworkPushOutOnlyTheirOwn();
    void silentNameServerKeepsNoOneWaiting();
    void calledServiceIsNoGame_data();
    void calledServiceIsNoGame();
};

// The plain good case, from connecting to talking. Both spies are attached before connectToHost so
// that neither announcement can be missed.
void TestNetPeerLink::peersMeetAndTalkBothWays()
{
    Pair p;
    QVERIFY(p.listen());
    QVERIFY(p.server.isListening());
    QVERIFY(p.server.serverPort() != 0);
    QSignalSpy accepted(&p.server, &PeerLink::serverPeerConnected);
    QSignalSpy connected(&p.client, &PeerLink::clientConnected);

    p.client.connectToHost(QStringLiteral("127.0.0.1"));
    // The client counts as open as soon as connecting has begun; isClientConnected is checked only
    // after the wait, when the connection has really been made.
    QVERIFY(p.client.clientOpen());
    WAIT_FOR(accepted.size() == 1 && connected.size() == 1);
    // A v4 peer on the dual-stack server is shown in dotted form.
    QCOMPARE(accepted.at(0).at(0).toString(), QStringLiteral("127.0.0.1"));
    // The reverse lookup gives a name, never the address itself.
    QVERIFY(connected.at(0).at(0).toString() != QStringLiteral("127.0.0.1"));
    QVERIFY(p.server.isServer());
    QVERIFY(!p.client.isServer());
    QVERIFY(p.client.isClientConnected());

    // Two messages one way and one the other: the server must get the client's two in the order
    // sent, and the Turkish letters must survive the trip through bytes. The directions are
    // independent, so the wait asks for both counts.
    p.client.sendToPeer(QStringLiteral("!1234"));
    p.server.sendToPeer(QString::fromUtf8("*Merhaba, ğüşıöç ĞÜŞİÖÇ"));
    p.client.sendToPeer(QStringLiteral("5678"));
    WAIT_FOR(p.serverGot.size() == 2 && p.clientGot.size() == 1);
    QCOMPARE(p.serverGot, (QStringList{"!1234", "5678"}));
    QCOMPARE(p.clientGot, QStringList{QString::fromUtf8("*Merhaba, ğüşıöç ĞÜŞİÖÇ")});
}

void TestNetPeerLink::clientHearsNothingBeforeItIsAnnounced()
{
    // The server sends its code as soon as it accepts; the client must report the
    // connection (and send its own code) before that code is handled.
    Pair p;
    QVERIFY(p.listen());
    // Sending from inside the announcement is the earliest moment the server can speak, which
    // makes it as likely as possible that its code reaches the client early.
    QObject::connect(&p.server, &PeerLink::serverPeerConnected,
                     [&] { p.server.sendToPeer(QStringLiteral("!1234")); });
    QStringList events;
    QObject::connect(&p.client, &PeerLink::clientConnected, [&] { events << "connected"; });
    QObject::connect(&p.client, &PeerLink::messageReceived, [&](const PeerMessage &m) { events << formatPeerMessage(m); });
    p.client.connectToHost(QStringLiteral("localhost"));
    WAIT_FOR(events.size() == 2);
    // A client that handled the code before announcing the connection would give the same two
    // events the other way round, so the list is compared as a whole and not just counted.
    QCOMPARE(events, (QStringList{"connected", "!1234"}));
}

void TestNetPeerLink::furtherConnectionIsRefused()
{
    Pair p;
    QVERIFY(p.listen());
    QSignalSpy accepted(&p.server, &PeerLink::serverPeerConnected);
    p.client.connectToHost(QStringLiteral("127.0.0.1"));
    WAIT_FOR(accepted.size() == 1);
    // its code first, as a copy of the game does: from then on the place is taken
    p.client.sendToPeer(QStringLiteral("!1357"));
    WAIT_FOR(p.serverGot.size() == 1);

    auto stranger = rawPeer(p.server.serverPort());
    // The stranger opens with a well-formed code, so it is turned away because the place is taken
    // and not because of what it says.
    stranger->write("!9999\n1234\n*hello from a stranger\n");
    WAIT_FOR(stranger->state() == QAbstractSocket::UnconnectedState);

    // The real peer still speaks, and only it.
    p.client.sendToPeer(QStringLiteral("5678"));
    // The player's message is sent after the stranger has been closed. Had any of the stranger's
    // three lines been let through, it would stand in the list beside these two and the comparison
    // would fail.
    WAIT_FOR(p.serverGot.size() == 2);
    QCOMPARE(p.serverGot, (QStringList{"!1357", "5678"}));
    // Still one: a refused connection is not announced, so the program never hears that somebody
    // else tried.
    QCOMPARE(accepted.size(), 1);
    QVERIFY(p.client.isClientConnected());
}

// An empty value means that the timer writes nothing. The other two rows send bytes steadily, but
// blank lines, which make no message and therefore must not count as a sign of life.
void TestNetPeerLink::silentConnectionLosesThePlace_data()
{
    QTest::addColumn<QByteArray>("keepAlive");
    QTest::newRow("says nothing") << QByteArray();
    QTest::newRow("bare line feeds") << QByteArray("\n");
    QTest::newRow("empty CR LF lines") << QByteArray("\r\n");
}

void TestNetPeerLink::silentConnectionLosesThePlace()
{
    // A connection that holds the one place without a valid message is dropped
    // and the next one is taken; one that has sent its code stays.
    QFETCH(QByteArray, keepAlive);
    constexpr std::chrono::milliseconds timeout{60};
    PeerLink server(0);
    // Set before listening, so that the first accepted connection already gets the short deadline.
    server.setFirstMessageTimeout(timeout);
    QVERIFY(server.startListening());
    QStringList events;
    QObject::connect(&server, &PeerLink::serverPeerConnected, [&] { events << "connected"; });
    QObject::connect(&server, &PeerLink::messageReceived, [&](const PeerMessage &m) { events << formatPeerMessage(m); });
    QObject::connect(&server, &PeerLink::serverPeerDisconnected, [&] { events << "gone"; });

    auto stranger = rawPeer(server.serverPort());
    QTimer keepAliveTimer;
    // A write every 10 ms falls several times within the 60 ms deadline. If mere traffic renewed
    // the deadline, the stranger would keep the place and the wait for "gone" would run out. The
    // state check keeps the timer from writing to a socket that has been closed.
    QObject::connect(&keepAliveTimer, &QTimer::timeout, [&] {
        if (!keepAlive.isEmpty() && stranger->state() == QAbstractSocket::ConnectedState)
            stranger->write(keepAlive);
    });
    keepAliveTimer.start(10);
    WAIT_FOR(events.size() == 1);
    QCOMPARE(events, QStringList{"connected"});

    WAIT_FOR(events.size() == 2);
    QCOMPARE(events.last(), QStringLiteral("gone"));
    // The server reports the loss from its own side; the stranger learns of it only when the close
    // has travelled through the event loop, hence a wait and not a plain check.
    WAIT_FOR(stranger->state() == QAbstractSocket::UnconnectedState);
    QVERIFY(!server.hasServerPeer());
    // Only the connection is dropped, not the listening, otherwise the peer made next could not
    // get in.
    QVERIFY(server.isListening());

    auto peer = rawPeer(server.serverPort());
    peer->write("!1234\n");
    // Counted over the whole test: "connected" and "gone" for the stranger, then "connected" and
    // the code for the peer. mid(2) cuts off the stranger's two.
    WAIT_FOR(events.size() == 4);
    QCOMPARE(events.mid(2), (QStringList{"connected", "!1234"}));
    // Well past the deadline it is still the peer.
    QTest::qWait(int(2 * timeout.count()));
    QCOMPARE(events.size(), 4);
    QVERIFY(server.hasServerPeer());
    QCOMPARE(peer->state(), QAbstractSocket::ConnectedState);
}

// A code is "!" and four different digits, and each row misses that in its own way: no "!" at all,
// right length but not digits, digits but not different, one digit too many, one too few.
void TestNetPeerLink::strangerWhoNeverSendsACodeLosesThePlace_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::newRow("web probe") << QByteArray("GET / HTTP/1.1\r\n");
    // code messages that no copy of the game writes
    QTest::newRow("letters in the code") << QByteArray("!12ab\n");
    QTest::newRow("a digit twice") << QByteArray("!1122\n");
    QTest::newRow("five digits") << QByteArray("!12345\n");
    QTest::newRow("three digits") << QByteArray("!123\n");
}

// Only messages and the departure are recorded here, not the arrival, so a correct run leaves
// exactly one event.
void TestNetPeerLink::strangerWhoNeverSendsACodeLosesThePlace()
{
    // a web probe says something, but not what a copy of the game says first
    QFETCH(QByteArray, words);
    constexpr std::chrono::milliseconds timeout{60};
    PeerLink server(0);
    server.setFirstMessageTimeout(timeout);
    QVERIFY(server.startListening());
    QStringList events;
    QObject::connect(&server, &PeerLink::messageReceived, [&](const PeerMessage &m) { events << formatPeerMessage(m); });
    QObject::connect(&server, &PeerLink::serverPeerDisconnected, [&] { events << "gone"; });
    auto stranger = rawPeer(server.serverPort());
    // Waiting until the stranger holds the place makes sure that its words are judged as those of
    // the accepted peer.
    WAIT_FOR(server.hasServerPeer());
    stranger->write(words);
    // Waits for "gone" by name and not for a number of events: a message wrongly reported before
    // it stays in the list and fails the comparison that follows.
    WAIT_FOR(events.contains(QStringLiteral("gone")));
    // what it said never reaches the match
    QCOMPARE(events, (QStringList{"gone"}));
    QVERIFY(!server.hasServerPeer());
    QVERIFY(server.isListening());
}

void TestNetPeerLink::firstValidCodeGetsTheMatch()
{
    // While the accepted connection says nothing, others wait unannounced, each with its own
    // time; the first of them all to send a code gets the match, and the rest go unreported.
    PeerLink server(0);
    // Long enough that no deadline runs out while the test goes on. When the silent connection and
    // the prober are closed below, it is the player's code that did it and not the clock.
    server.setFirstMessageTimeout(std::chrono::seconds(20));
    QVERIFY(server.startListening());
    QStringList events;
    QObject::connect(&server, &PeerLink::serverPeerConnected, [&] { events << "connected"; });
    QObject::connect(&server, &PeerLink::messageReceived, [&](const PeerMessage &m) { events << formatPeerMessage(m); });
    QObject::connect(&server, &PeerLink::serverPeerDisconnected, [&] { events << "gone"; });

    auto silent = rawPeer(server.serverPort());
    WAIT_FOR(events.size() == 1);
    auto prober = rawPeer(server.serverPort());
    prober->write("GET / HTTP/1.1\r\n");
    auto player = rawPeer(server.serverPort());
    // The silent connection holds the accepted place, so the prober and the player are the two
    // that wait. The prober has already written a line, but one that is no code and so wins it
    // nothing.
    WAIT_FOR(server.waitingConnections() == 2);
    QCOMPARE(events, QStringList{"connected"});

    // Code and first guess go out in one write while the player is still waiting. Both have to be
    // delivered once it is moved to the accepted place; a link that kept only the code would lose
    // "5678".
    player->write("!4321\n5678\n");
    WAIT_FOR(events.size() == 4);
    // The second "connected" announces the player. No "gone" stands before it: the silent
    // connection is replaced without a report, so a listener must be ready for a new announcement
    // without a departure in between.
    QCOMPARE(events, (QStringList{"connected", "connected", "!4321", "5678"}));
    WAIT_FOR(silent->state() == QAbstractSocket::UnconnectedState
             && prober->state() == QAbstractSocket::UnconnectedState);
    QCOMPARE(server.waitingConnections(), 0);
    QVERIFY(server.hasServerPeer());
    QCOMPARE(player->state(), QAbstractSocket::ConnectedState);
    // once the player has spoken, a newcomer is refused at once
    auto late = rawPeer(server.serverPort());
    late->write("!1111\n");
    WAIT_FOR(late->state() == QAbstractSocket::UnconnectedState);
    // Shows that sending follows the change of place: the answer arrives at the player's socket,
    // ended by a line feed. The event count after it confirms that the late newcomer's valid code
    // was not reported.
    server.sendToPeer(QStringLiteral("!8765"));
    WAIT_FOR(player->canReadLine());
    QCOMPARE(player->readLine(), QByteArray("!8765\n"));
    QCOMPARE(events.size(), 4);
}

void TestNetPeerLink::reconnectingSquattersCannotKeepThePlayerOut()
{
    // A stranger on another address holds more places than there are, each connection silent
    // and made again the moment it is dropped; the player still gets in and gets the match.
    PeerLink server(0);
    server.setFirstMessageTimeout(std::chrono::milliseconds(300));
    QVERIFY(server.startListening());
    const QHostAddress squatterAddress(QStringLiteral("127.0.0.2"));
    {
        // Not every system gives the loopback interface more than 127.0.0.1. Where the second
        // address cannot be bound the test is skipped, as the squatters could not be told apart by
        // address.
        QTcpSocket probe;
        if (!probe.bind(squatterAddress, 0))
            QSKIP("127.0.0.2 cannot be bound here");
    }
    QStringList got;
    QObject::connect(&server, &PeerLink::messageReceived, [&](const PeerMessage &m) { got << formatPeerMessage(m); });
    std::vector<std::unique_ptr<QTcpSocket>> squatters;
    int reconnects = 0;
    // Fills one slot with a new silent connection, or replaces the one there. It is a
    // std::function so that its own disconnect handler can call it again; the slot number is
    // captured by value because it outlives the call.
    std::function<void(std::size_t)> squat = [&](std::size_t slot) {
        auto socket = std::make_unique<QTcpSocket>();
        QTcpSocket *raw = socket.get();
        raw->bind(squatterAddress, 0);
        QObject::connect(raw, &QTcpSocket::disconnected, raw, [&, slot] {
            ++reconnects;
            // Queued and not called directly: the socket is still emitting disconnected at this
            // point, and squat would dispose of it in the middle of its own signal.
            QMetaObject::invokeMethod(&server, [&, slot] { squat(slot); }, Qt::QueuedConnection);
        });
        raw->connectToHost(QHostAddress::LocalHost, server.serverPort());
        if (slot < squatters.size()) {
            // The old socket is first cut from its handler so that it cannot trigger another
            // reconnect. deleteLater then takes over the deletion, and release() makes the
            // unique_ptr let go; without that the socket would be deleted twice.
            squatters[slot]->disconnect();
            squatters[slot]->deleteLater();
            squatters[slot].release();
            squatters[slot] = std::move(socket);
        } else {
            squatters.push_back(std::move(socket));
        }
    };
    // Twice as many as may wait, so that connections are pushed out and made again all the time
    // rather than settling down.
    for (std::size_t i = 0; i < 2 * PeerLink::kMaxWaitingConnections; ++i)
        squat(i);
    // The player is let loose only on a full house: the accepted place is held and every waiting
    // place is filled.
    WAIT_FOR(server.hasServerPeer() && server.waitingConnections() == PeerLink::kMaxWaitingConnections);
    // some have been pushed out and are back by now
    WAIT_FOR(reconnects >= 2 * PeerLink::kMaxWaitingConnections);

    auto player = rawPeer(server.serverPort());
    player->write("!1234\n");
    WAIT_FOR(got.contains(QStringLiteral("!1234")));
    QCOMPARE(player->state(), QAbstractSocket::ConnectedState);
    player->write("5678\n");
    WAIT_FOR(got.size() == 2);
    QCOMPARE(got, (QStringList{"!1234", "5678"}));
    // Sockets that are destroyed while connected still emit disconnected. Cutting the handlers
    // first keeps them from reaching the counter and the function, which as later locals are
    // destroyed before the sockets.
    for (auto &s : squatters)
        s->disconnect();
}

// Each row leaves one limit to act alone: 256 KiB with ten minutes of patience, so only the amount
// can trip, or 300 ms with the amount lifted.
void TestNetPeerLink::peerThatStopsReadingIsDropped_data()
{
    QTest::addColumn<qint64>("maxUnsent");
    QTest::addColumn<int>("stallMs");
    QTest::newRow("too much waits to be sent") << qint64(256 * 1024) << 600000;
    QTest::newRow("nothing is taken for long") << qint64(1) << 300;
}

void TestNetPeerLink::peerThatStopsReadingIsDropped()
{
    // A peer that has stopped reading: what is sent to it waits in memory, bounded, and the
    // peer is dropped with a report of why.
    QFETCH(qint64, maxUnsent);
    QFETCH(int, stallMs);
    PeerLink server(0);
    // A row value of 1 is a marker and not a limit of one byte. It becomes 2^40 bytes, which the
    // roughly 16 MB that the loop below can queue never reaches.
    if (maxUnsent == 1)
        maxUnsent = 1LL << 40; // no bound on the amount: only the time counts
    server.setSendLimits(maxUnsent, std::chrono::milliseconds(stallMs));
    QVERIFY(server.startListening());
    QStringList events;
    QObject::connect(&server, &PeerLink::serverPeerDisconnected, [&] { events << "gone"; });
    QObject::connect(&server, &PeerLink::peerStoppedReading, [&] { events << "stopped reading"; });
    auto peer = rawPeer(server.serverPort());
    // Qt stops taking bytes from the system once this buffer is full. The system's own buffers
    // fill next, and from then on the server's data has nowhere to go and piles up in the server.
    peer->setReadBufferSize(1024); // takes a little, then nothing more
    peer->write("!1234\n");
    WAIT_FOR(server.hasServerPeer());

    const QString line = u'*' + QString(4000, u'x');
    // More than the system holds for a peer on this machine, and more than the bound.
    for (int i = 0; i < 4096 && events.isEmpty(); ++i) {
        // 4096 lines of 4001 characters are about 16 MB. The loop ends early at the first event,
        // as the peer is gone by then and further sends would prove nothing.
        server.sendToPeer(line);
        // Sending alone does not run the event loop. A turn every 64 lines, about 256 KB, lets the
        // socket write and lets the link's timers and signals through.
        if (i % 64 == 0)
            QCoreApplication::processEvents();
    }
    WAIT_FOR(events.size() == 2);
    // The departure is reported first and the reason after it, so a handler of peerStoppedReading
    // finds the peer already gone.
    QCOMPARE(events, (QStringList{"gone", "stopped reading"}));
    QVERIFY(!server.hasServerPeer());
    // the peer, reading again, finds the connection closed
    peer->setReadBufferSize(0);
    // The bytes still held by the system have to be read before the socket sees the close, so each
    // poll drains it and then looks at the state. The inner parentheses keep the comma from
    // splitting the macro's arguments.
    WAIT_FOR((peer->readAll(), peer->state() == QAbstractSocket::UnconnectedState));
}

void TestNetPeerLink::ownCloseReportsAtOnce()
{
    Pair p;
    QVERIFY(p.listen());
    QSignalSpy connected(&p.client, &PeerLink::clientConnected);
    QSignalSpy clientGone(&p.client, &PeerLink::clientDisconnected);
    QSignalSpy serverGone(&p.server, &PeerLink::serverPeerDisconnected);
    p.client.connectToHost(QStringLiteral("127.0.0.1"));
    WAIT_FOR(connected.size() == 1 && p.server.hasServerPeer());

    p.client.closeClient();
    // Checked without a wait: closeClient reports within the call. The server's side does need
    // one, because the close has to cross the connection first.
    QCOMPARE(clientGone.size(), 1);
    QVERIFY(!p.client.clientOpen());
    WAIT_FOR(serverGone.size() == 1);
    QVERIFY(!p.server.hasServerPeer());
    // Losing the peer does not end the server role, so the next player can connect without
    // listening being switched on again.
    QVERIFY(p.server.isServer());
    // Closing again reports nothing.
    p.client.closeClient();
    QCOMPARE(clientGone.size(), 1);
}

void TestNetPeerLink::peerDepartureComesAfterItsLastMessage()
{
    PeerLink server(0);
    QVERIFY(server.startListening());
    QStringList events;
    QObject::connect(&server, &PeerLink::serverPeerConnected, [&] { events << "connected"; });
    QObject::connect(&server, &PeerLink::messageReceived, [&](const PeerMessage &m) { events << formatPeerMessage(m); });
    QObject::connect(&server, &PeerLink::serverPeerDisconnected, [&] { events << "gone"; });

    auto peer = rawPeer(server.serverPort());
    // Two messages and the close follow each other at once, and disconnectFromHost sends what is
    // queued before closing. The server may find all of it in a single turn, and must still hand
    // over both messages before it reports the departure.
    peer->write("!1234\n5678\n");
    peer->disconnectFromHost();
    WAIT_FOR(events.size() == 4);
    QCOMPARE(events, (QStringList{"connected", "!1234", "5678", "gone"}));

    // The next peer is welcome again.
    auto next = rawPeer(server.serverPort());
    next->write("!1357\n");
    WAIT_FOR(events.size() == 6);
    // The two events after the first four belong to the newcomer, which shows that nothing of the
    // departed peer still holds the place.
    QCOMPARE(events.mid(4), (QStringList{"connected", "!1357"}));
}

void TestNetPeerLink::stopListeningDropsThePeerSilently()
{
    Pair p;
    QVERIFY(p.listen());
    QSignalSpy connected(&p.client, &PeerLink::clientConnected);
    QSignalSpy clientGone(&p.client, &PeerLink::clientDisconnected);
    QSignalSpy serverGone(&p.server, &PeerLink::serverPeerDisconnected);
    p.client.connectToHost(QStringLiteral("127.0.0.1"));
    WAIT_FOR(connected.size() == 1 && p.server.hasServerPeer());

    p.server.stopListening();
    QVERIFY(!p.server.isListening());
    QVERIFY(!p.server.hasServerPeer());
    // Waiting for the client to notice also runs the loop long enough for a belated report on the
    // server's side. Without this turn, the zero checked next would say little.
    WAIT_FOR(clientGone.size() == 1);
    QCOMPARE(serverGone.size(), 0);
}

void TestNetPeerLink::overflowDropsTheConnection()
{
    PeerLink server(0);
    QVERIFY(server.startListening());
    QSignalSpy gone(&server, &PeerLink::serverPeerDisconnected);
    QStringList got;
    QObject::connect(&server, &PeerLink::messageReceived, [&](const PeerMessage &m) { got << formatPeerMessage(m); });

    auto peer = rawPeer(server.serverPort());
    peer->write("!1234\n");
    // Three times the allowed length without a line feed, so the link has to give up while the
    // line is still coming in.
    peer->write(QByteArray(3 * kMaxMessageBytes, 'x'));
    peer->write("\n5678\n");
    WAIT_FOR(gone.size() == 1);
    WAIT_FOR(peer->state() == QAbstractSocket::UnconnectedState);
    // What came whole before the overlong line is kept. The line itself and the valid "5678" after
    // it are not delivered, since the connection ends there.
    QCOMPARE(got, QStringList{"!1234"});
}

void TestNetPeerLink::unframedPeerIsUnderstood()
{
    PeerLink server(0);
    QVERIFY(server.startListening());
    QStringList got;
    QObject::connect(&server, &PeerLink::messageReceived, [&](const PeerMessage &m) { got << formatPeerMessage(m); });

    // One message per write, no line feed, each write read before the next.
    auto peer = rawPeer(server.serverPort());
    peer->write("!1234");
    // These waits are part of the case. Without line feeds only the pause between reads separates
    // the messages; "!1234" and "5678" arriving together would be one run of bytes with no
    // boundary.
    WAIT_FOR(got.size() == 1);
    peer->write("5678");
    WAIT_FOR(got.size() == 2);
    peer->write(encodeText(QString::fromUtf8("*Nasılsın?")));
    WAIT_FOR(got.size() == 3);
    QCOMPARE(got, (QStringList{"!1234", "5678", QString::fromUtf8("*Nasılsın?")}));
}

void TestNetPeerLink::messageDuringNestedLoopIsHandledOnceWhole()
{
    // A handler that shows a modal box runs a nested event loop; the next message
    // is handled inside it, and neither is handled twice.
    Pair p;
    QVERIFY(p.listen());
    QSignalSpy connected(&p.client, &PeerLink::clientConnected);
    p.client.connectToHost(QStringLiteral("127.0.0.1"));
    WAIT_FOR(connected.size() == 1 && p.server.hasServerPeer());

    QStringList events;
    QObject::connect(&p.client, &PeerLink::messageReceived, [&](const PeerMessage &message) {
        const QString m = formatPeerMessage(message);
        events << "begin " + m;
        if (m == QLatin1String("!1234")) {
            // Sent before the nested loop starts, so that the message is on its way and arrives
            // while the first handler is still inside exec().
            p.server.sendToPeer(QStringLiteral("5678"));
            QEventLoop box;
            // Connected after the recording handler, so for "5678" the recorder runs first and the
            // quit second. A connection made during an emission is not called for that emission,
            // so "!1234" does not end the box; with box as context the connection dies with it.
            QObject::connect(&p.client, &PeerLink::messageReceived, &box, &QEventLoop::quit);
            box.exec();
        }
        events << "end " + m;
    });
    p.server.sendToPeer(QStringLiteral("!1234"));
    WAIT_FOR(events.size() == 4);
    // Read as brackets: "5678" opens and closes inside "!1234". A message handled again after the
    // box would add events, and one held back until the outer handler ended would change their
    // order.
    QCOMPARE(events, (QStringList{"begin !1234", "begin 5678", "end 5678", "end !1234"}));
}

void TestNetPeerLink::refusedConnectionIsAnError()
{
    // A port that was free a moment ago and has no listener any more: the probe takes one and
    // gives it back at the end of the block. Connecting there is refused rather than left
    // unanswered.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    PeerLink client(closedPort);
    QSignalSpy error(&client, &PeerLink::socketError);
    QSignalSpy connected(&client, &PeerLink::clientConnected);
    client.connectToHost(QStringLiteral("127.0.0.1"));
    WAIT_FOR(error.size() == 1);
    QVERIFY(!error.at(0).at(0).toString().isEmpty());
    // After the error the client is closed again, so a caller can try another address without
    // calling closeClient first.
    QVERIFY(!client.clientOpen());
    QCOMPARE(connected.size(), 0);
}

void TestNetPeerLink::takenPortFailsToListen()
{
    QTcpServer holder;
    // Held on all addresses, so the link finds the port taken whichever of them it asks for.
    QVERIFY(holder.listen(QHostAddress::Any, 0));
    PeerLink link(holder.serverPort());
    QSignalSpy failed(&link, &PeerLink::listenFailed);
    QVERIFY(!link.startListening());
    // The failure is reported inside startListening, together with its false result, so there is
    // nothing to wait for.
    QCOMPARE(failed.size(), 1);
    QVERIFY(!failed.at(0).at(0).toString().isEmpty());
    QVERIFY(!link.isListening());
}

// Sends once before listening and once while listening with nobody there. Both are quietly
// ignored, so callers need not look for a peer before each send.
void TestNetPeerLink::sendingWithoutPeerSendsNothing()
{
    PeerLink link(0);
    QSignalSpy error(&link, &PeerLink::socketError);
    link.sendToPeer(QStringLiteral("1234"));
    QVERIFY(link.startListening());
    link.sendToPeer(QStringLiteral("1234"));
    QCOMPARE(error.size(), 0);
}

// Runs on the real addresses of the machine, so it can check only the form: at least one, no more
// than the limit, each one an IPv4 address. Even a machine with nothing but loopback has to give
// something.
void TestNetPeerLink::localAddressesAreDottedIPv4()
{
    const QStringList list = PeerLink::localAddresses();
    QVERIFY(!list.isEmpty());
    QVERIFY(list.size() <= PeerLink::kMaxLocalAddresses);
    for (const QString &a : list)
        QCOMPARE(QHostAddress(a).protocol(), QAbstractSocket::IPv4Protocol);
}

void TestNetPeerLink::ownAddressesLeaveLoopbackOut_data()
{
    QTest::addColumn<QStringList>("byName");
    QTest::addColumn<QStringList>("interfaces");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("name maps to loopback, the LAN is on an interface")
        << QStringList{"127.0.1.1"} << QStringList{"127.0.0.1", "192.168.1.5", "fe80::1"}
        << QStringList{"192.168.1.5"};
    QTest::newRow("the name's own addresses first")
        << QStringList{"10.0.0.2", "127.0.1.1"} << QStringList{"192.168.1.5"} << QStringList{"10.0.0.2"};
    // When both lists hold only loopback, they are given after all, the name's first, since an
    // address of little use is still better than an empty list.
    QTest::newRow("nothing but loopback") << QStringList{"127.0.1.1"} << QStringList{"127.0.0.1"}
                                          << QStringList{"127.0.1.1", "127.0.0.1"};
    QTest::newRow("no name") << QStringList{} << QStringList{"::1", "172.16.0.9"} << QStringList{"172.16.0.9"};
}

void TestNetPeerLink::ownAddressesLeaveLoopbackOut()
{
    QFETCH(QStringList, byName);
    QFETCH(QStringList, interfaces);
    QFETCH(QStringList, expected);
    auto addresses = [](const QStringList &texts) {
        QList<QHostAddress> list;
        for (const QString &t : texts)
            list << QHostAddress(t);
        return list;
    };
    QCOMPARE(PeerLink::pickLocalAddresses(addresses(byName), addresses(interfaces)), expected);
}

void TestNetPeerLink::sourcesCountByNetwork_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("one IPv4 /24") << "192.0.2.1" << "192.0.2.254" << true;
    QTest::newRow("the next /24") << "192.0.2.1" << "192.0.3.1" << false;
    QTest::newRow("loopback of one /24") << "127.0.0.1" << "127.0.0.200" << true;
    // A dual-stack server sees IPv4 peers in this mapped form. It must be judged as the IPv4
    // address inside, otherwise one network would count as two.
    QTest::newRow("an IPv4 peer through the IPv6 socket") << "::ffff:192.0.2.7" << "192.0.2.9" << true;
    QTest::newRow("one IPv6 /64") << "2001:db8:1:2::1" << "2001:db8:1:2:ffff:ffff:ffff:ffff" << true;
    QTest::newRow("the next /64") << "2001:db8:1:2::1" << "2001:db8:1:3::1" << false;
    QTest::newRow("IPv4 and IPv6") << "192.0.2.1" << "2001:db8::1" << false;
}

void TestNetPeerLink::sourcesCountByNetwork()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(PeerLink::sameSource(QHostAddress(a), QHostAddress(b)), same);
    // Asked both ways round, as the answer must not depend on which of the two connections came
    // first.
    QCOMPARE(PeerLink::sameSource(QHostAddress(b), QHostAddress(a)), same);
}

void TestNetPeerLink::manyAddressesOfOneNetworkPushOutOnlyTheirOwn()
{
    // Silent connections from 253 addresses of one network, one at a time, while the player
    // waits behind the first: each pushes out one of its own, never the player, who then
    // sends its code and gets the match.
    PeerLink server(0);
    QVERIFY(server.startListening());
    const QHostAddress playerAddress(QStringLiteral("127.0.1.1"));
    {
        QTcpSocket probe;
        // Tries the player's address and the highest stranger's one; the test needs the whole
        // range between to be bindable.
        if (!probe.bind(playerAddress, 0) || !QTcpSocket().bind(QHostAddress(QStringLiteral("127.0.0.254")), 0))
            QSKIP("127.0.0.0/16 cannot be bound here");
    }
    QStringList got;
    QObject::connect(&server, &PeerLink::messageReceived,
                     [&](const PeerMessage &m) { got << formatPeerMessage(m); });
    std::vector<std::unique_ptr<QTcpSocket>> strangers;
    int dropped = 0;
    const auto stranger = [&](int host) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(host)), 0);
        QObject::connect(socket.get(), &QTcpSocket::disconnected, [&] { ++dropped; });
        socket->connectToHost(QHostAddress::LocalHost, server.serverPort());
        strangers.push_back(std::move(socket));
    };
    int host = 2;
    // one takes the accepted place, the next fill the waiting ones
    for (; host < 3 + PeerLink::kMaxWaitingConnections; ++host)
        stranger(host);
    WAIT_FOR(server.hasServerPeer() && server.waitingConnections() == PeerLink::kMaxWaitingConnections);
    auto player = rawPeer(server.serverPort(), playerAddress);
    // The player's own loss would count as well. The exact number of drops then shows one victim
    // for each newcomer, and the state check inside the loop shows that it was not the player.
    QObject::connect(player.get(), &QTcpSocket::disconnected, [&] { ++dropped; });
    WAIT_FOR(dropped == 1);
    for (int made = 1; host <= 254; ++host, ++made) {
        stranger(host);
        // Each stranger is waited for before the next is made. Already one was dropped for the
        // player, so after the first of these the count is 2, after the second 3.
        WAIT_FOR(dropped == 1 + made);
        QCOMPARE(player->state(), QAbstractSocket::ConnectedState);
    }
    player->write("!1234\n");
    WAIT_FOR(got.contains(QStringLiteral("!1234")));
    QCOMPARE(got, QStringList{"!1234"});
}

void TestNetPeerLink::silentNameServerKeepsNoOneWaiting()
{
    // A name server that never answers: the own addresses are there at once, from the
    // interfaces, and the host name's order follows if an answer ever comes.
    std::function<void(const QList<QHostAddress> &)> answer;
    int lookups = 0;
    // Both sources are passed in as functions. The lookup only keeps its callback, which leaves
    // the test to decide when the name server answers, and the interface list is fixed so that the
    // result does not depend on the machine.
    OwnAddresses own(
        [&](const QString &, QObject *, std::function<void(const QList<QHostAddress> &)> done) {
            ++lookups;
            answer = std::move(done);
        },
        [] { return QList<QHostAddress>{QHostAddress(QStringLiteral("127.0.0.1")),
                                        QHostAddress(QStringLiteral("192.168.1.5")),
                                        QHostAddress(QStringLiteral("10.0.0.2"))}; });
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(own.current(), (QStringList{"192.168.1.5", "10.0.0.2"}));
    own.refresh();
    QCOMPARE(own.current(), (QStringList{"192.168.1.5", "10.0.0.2"}));
    // Generous for a few list operations, yet far less than a blocking lookup of a silent name
    // server would take.
    QVERIFY(timer.elapsed() < 500);
    // one lookup waits, however often the addresses are asked for
    QCOMPARE(lookups, 1);
    QVERIFY(answer);
    QSignalSpy changed(&own, &OwnAddresses::changed);
    answer({QHostAddress(QStringLiteral("10.0.0.2")), QHostAddress(QStringLiteral("127.0.1.1"))});
    QCOMPARE(changed.size(), 1);
    QCOMPARE(own.current(), QStringList{"10.0.0.2"});
}

void TestNetPeerLink::calledServiceIsNoGame_data()
{
    QTest::addColumn<bool>("heldAddress");  // a found game's address, else a typed name
    QTest::addColumn<QByteArray>("says");
    QTest::addColumn<bool>("game");
    QTest::newRow("typed: a banner") << false << QByteArray("220 mail ready\r\n") << false;
    QTest::newRow("held: a banner") << true << QByteArray("SSH-2.0-x\r\n") << false;
    QTest::newRow("held: a copy of the game") << true << QByteArray("!1234\n") << true;
}

void TestNetPeerLink::calledServiceIsNoGame()
{
    QFETCH(bool, heldAddress);
    QFETCH(QByteArray, says);
    QFETCH(bool, game);
    QTcpServer service;
    // The two kinds also use different address families: a held address is called over IPv6
    // loopback, a typed one over IPv4. A machine without IPv6 skips the held rows.
    const QHostAddress where = heldAddress ? QHostAddress(QHostAddress::LocalHostIPv6) : QHostAddress(QHostAddress::LocalHost);
    if (!service.listen(where, 0))
        QSKIP("no loopback for this address family");
    // A valid guess follows each greeting in the same write. After a banner it must not make up
    // for the wrong start; after a code it must be delivered as the second message.
    QObject::connect(&service, &QTcpServer::newConnection,
                     [&] { service.nextPendingConnection()->write(says + "5678\n"); });
    PeerLink client(service.serverPort());
    // Makes the link insist that the called side starts with a code.
    client.setCodeFirstFromCalled(true);
    QStringList got;
    QObject::connect(&client, &PeerLink::messageReceived, [&](const PeerMessage &m) { got << formatPeerMessage(m); });
    QSignalSpy notAGame(&client, &PeerLink::clientNotAGame);
    if (heldAddress)
        client.connectToAddress(where);
    else
        client.connectToHost(QStringLiteral("127.0.0.1"));
    if (game) {
        WAIT_FOR(got.size() == 2);
        QCOMPARE(got, (QStringList{"!1234", "5678"}));
        QCOMPARE(notAGame.size(), 0);
    } else {
        WAIT_FOR(notAGame.size() == 1);
        QVERIFY(!client.clientOpen());
        // Neither the banner nor the "5678" behind it reaches the program: the first wrong line
        // closes the client before anything is handed on.
        QCOMPARE(got, QStringList{});
    }
}

// The core application is enough: the sockets and timers need an event loop but no display.
QTEST_GUILESS_MAIN(TestNetPeerLink)
#include "tst_net_peer_link.moc"
