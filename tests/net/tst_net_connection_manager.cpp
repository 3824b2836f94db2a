/*
 * Runs the connection manager against real TCP sockets on the loopback address and checks what the
 * player would see: the status line, the listen mark and the message and error boxes. Most tests
 * build one or two Instance objects, queue the answers for the dialogs, call a menu handler and
 * compare the recorded texts. An answer has to be queued before the click that asks for it.
 * Effects on the calling side are compared right after the call, while effects that travel over a
 * socket need the event loop and are awaited with WAIT_FOR. The installed language is shared by
 * all tests, so cleanup() puts English back.
 */
#include "match/language.h"
#include "net/connection_manager.h"
#include "net/network_status.h"
#include "net/peer_link.h"
#include "scripted_prompts.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <memory>

using namespace kodavci;

// Runs the event loop until cond holds and fails the test after 20 seconds. The condition is
// evaluated repeatedly, so it must have no side effects. On failure the macro returns from the
// function it stands in, which therefore has to return void.
#define WAIT_FOR(cond) QTRY_VERIFY_WITH_TIMEOUT(cond, 20000)

namespace {

// Keeps the whole history of status texts, so tests can check their order or that nothing was
// written, but only the last state of the mark. status() gives an empty string both when nothing
// was ever written and when the last text was empty.
struct RecordingView : NetworkView {
    QStringList statuses;
    bool checked = false;
    void setStatusText(const QString &text) override { statuses << text; }
    void setListenChecked(bool c) override { checked = c; }
    QString status() const { return statuses.isEmpty() ? QString() : statuses.last(); }
};

// One instance of the game as the network sees it.
struct Instance {
    // The port goes straight to the link. With the default of 0 a test reads the real port from
    // link.serverPort() once the instance listens; a test that needs a taken or closed port passes
    // its number here.
    explicit Instance(quint16 port = 0) : link(port), manager(link, prompts, view)
    {
        // Two fixed addresses replace those of the machine, so the expected texts are the same
        // wherever the tests run.
        manager.setLocalAddressSource([] { return QStringList{"10.0.0.5", "192.168.1.2"}; });
        // Messages are stored in their formatted form, so tests compare plain strings: a code of
        // 1234 arrives as "!1234".
        QObject::connect(&manager, &ConnectionManager::messageReceived,
                         [this](const PeerMessage &m) { got << formatPeerMessage(m); });
        // This is a count and not a flag, so a test can tell a second connection (2) from the
        // first (1).
        QObject::connect(&manager, &ConnectionManager::peerEstablished, [this] { ++established; });
    }
    // The manager is constructed with references to link, prompts and view. Members are built in
    // declaration order and destroyed in reverse, so these three must stay above it to exist
    // before it and outlive it.
    PeerLink link;
    ScriptedPrompts prompts;
    RecordingView view;
    ConnectionManager manager;
    QStringList got;
    int established = 0;
};

// Both addresses of the fixed source, in its order, each ended by \r\n, including the last one.
const QString kListening = QStringLiteral("Listening Mode On. Your Ip Address is: 10.0.0.5\r\n192.168.1.2\r\n");
const QString kStartText =
    QStringLiteral("Listening Mode On. To connect a server please select \"Connect\".");

} // namespace

// Lets a ListeningFacts travel through QVariant, which addColumn and QFETCH need. The macro has to
// stand at global scope, so it comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(kodavci::ListeningFacts)

class TestNetConnectionManager : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and after each data row, also when a check
    // failed, so a Turkish row cannot change the texts the next one expects.
    void cleanup() { installLanguage(TLanguage::english); }
    void listenToggles();
    void myIpAddress();
    void connectDialogKeepsTheLastHost();
    void cancelledOrEmptyConnectDoesNothing();
    void errorQuotesTheHost_data();
    void errorQuotesTheHost();
    void takenPortShowsErrorAndClearsTheMark();
    void bothSidesAnnounceAndTalk();
    void silentStrangerMakesWayForTheOpponent();
    void peerThatStopsReadingIsToldInTheStatusLine();
    void disconnectAsClientListens();
    void disconnectAsServerGoesIdle();
    void startInternetMatch();
    void startWhileListeningLetsThePeerGo();
    void turkishTexts();
    void textsOfTheFacts_data();
    void textsOfTheFacts();
    void bannerIsNotAGame_data();
    void bannerIsNotAGame();
    void rematchKeepsThePeer_data();
    void rematchKeepsThePeer();
    void takenPortPointsToConnect();
    void listenAndMyAddressWaitForNoNameServer();

private:
    // A listening server and a client connected to it.
    void meet(Instance &server, Instance &client);
};

// The server has to listen first, because its port is known only then and the client must be given
// it before connecting. Both counts are awaited, since each side learns of the connection on its
// own. They are compared with 1, so both instances must be fresh.
void TestNetConnectionManager::meet(Instance &server, Instance &client)
{
    server.manager.FileListenItemClick();
    QVERIFY(server.link.isListening());
    client.link.setPeerPort(server.link.serverPort());
    client.prompts.textAnswers.push_back(QStringLiteral("127.0.0.1"));
    client.manager.FileConnectItemClick();
    WAIT_FOR(server.established == 1 && client.established == 1);
}

void TestNetConnectionManager::listenToggles()
{
    Instance a;
    a.manager.FileListenItemClick();
    QVERIFY(a.manager.listenChecked());
    QVERIFY(a.view.checked);
    QVERIFY(a.link.isListening());
    QCOMPARE(a.view.status(), kListening);

    // The same handler switches listening off again, and the status line is emptied instead of
    // keeping the old text.
    a.manager.FileListenItemClick();
    QVERIFY(!a.view.checked);
    QVERIFY(!a.link.isListening());
    QCOMPARE(a.view.status(), QString());
}

void TestNetConnectionManager::myIpAddress()
{
    Instance a;
    a.manager.MyIpAddress1Click();
    QCOMPARE(a.prompts.texts("message"),
             QStringList{"Your IP address is : 10.0.0.5\r\n192.168.1.2\r\n"});
}

void TestNetConnectionManager::connectDialogKeepsTheLastHost()
{
    Instance server;
    Instance client;
    meet(server, client);
    QCOMPARE(client.prompts.texts("text"), QStringList{"Computer to connect to|IP Address:|"});
    QCOMPARE(client.manager.hostAddress(), QStringLiteral("127.0.0.1"));

    // Connecting again closes the open connection first and offers the last host.
    client.prompts.textAnswers.push_back(std::nullopt);
    // The dialog is cancelled this time, yet the old connection stays closed: closing it does not
    // depend on the answer.
    client.manager.FileConnectItemClick();
    QCOMPARE(client.prompts.texts("text").last(), QStringLiteral("Computer to connect to|IP Address:|127.0.0.1"));
    QCOMPARE(client.view.status(), QStringLiteral("Disconnected."));
    QVERIFY(!client.link.clientOpen());
}

void TestNetConnectionManager::cancelledOrEmptyConnectDoesNothing()
{
    Instance a;
    // std::nullopt stands for a cancelled dialog and the empty string for one accepted with
    // nothing typed. The two clicks below use them up in this order.
    a.prompts.textAnswers = {std::nullopt, QString()};
    a.manager.FileConnectItemClick();
    QVERIFY(!a.link.clientOpen());
    a.manager.FileConnectItemClick();
    QVERIFY(!a.link.clientOpen());
    QCOMPARE(a.view.statuses, QStringList{});
    QCOMPARE(a.prompts.texts("message"), QStringList{});
}

void TestNetConnectionManager::errorQuotesTheHost_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("box");
    QTest::newRow("refused address") << "127.0.0.1" << "Connection error : 127.0.0.1";
    // The .invalid domain is reserved so that it does not resolve. A failed lookup must give the
    // same wording as a refused connection, with the host as it was typed.
    QTest::newRow("name that does not resolve") << "no-such-host.invalid"
                                                << "Connection error : no-such-host.invalid";
}

void TestNetConnectionManager::errorQuotesTheHost()
{
    QFETCH(QString, host);
    QFETCH(QString, box);
    // The probe gets a free port from the system and gives it back at the end of the block, so
    // connecting to that number on this machine is refused.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    Instance a(closedPort);
    a.prompts.textAnswers.push_back(host);
    a.manager.FileConnectItemClick();
    WAIT_FOR(!a.prompts.texts("message").isEmpty());
    // Comparing the whole list also proves that the box came up once. The failure goes to the box
    // alone: the status line is not touched.
    QCOMPARE(a.prompts.texts("message"), QStringList{box});
    QCOMPARE(a.view.statuses, QStringList{});
    QCOMPARE(a.established, 0);
}

void TestNetConnectionManager::takenPortShowsErrorAndClearsTheMark()
{
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::Any, 0));
    Instance a(holder.serverPort());
    a.manager.FileListenItemClick();
    QCOMPARE(a.prompts.texts("error").size(), 1);
    // Only the presence of a text is checked here; takenPortPointsToConnect() checks how the error
    // ends.
    QVERIFY(!a.prompts.texts("error").at(0).isEmpty());
    // nothing listens, and nothing says it does
    QVERIFY(!a.manager.listenChecked());
    QVERIFY(!a.view.checked);
    // The full history is compared, so the listening text may not appear even for a moment before
    // the failure is reported.
    QCOMPARE(a.view.statuses,
             QStringList{QStringLiteral("Not listening: port %1 could not be opened.").arg(holder.serverPort())});
    // the start of an internet match does not claim to listen either
    const PeerPort::InternetStart start = a.manager.startInternetMatch();
    QVERIFY(!start.listening);
    QVERIFY(!a.view.status().startsWith(QStringLiteral("Listening Mode On")));

    // A server-side error with nothing ever entered quotes nothing.
    emit a.link.socketError(QStringLiteral("reset"));
    QCOMPARE(a.prompts.texts("message"), QStringList{"Connection error : "});
}

void TestNetConnectionManager::bothSidesAnnounceAndTalk()
{
    Instance server;
    Instance client;
    meet(server, client);
    QCOMPARE(server.view.status(), QStringLiteral("Connected: 127.0.0.1"));
    QVERIFY(client.view.status().startsWith(QStringLiteral("Connected: ")));
    QVERIFY(server.manager.isServer());

    client.manager.send(PeerCode{codeFromText("1234")});
    server.manager.send(PeerCode{codeFromText("5678")});
    WAIT_FOR(server.got.size() == 1 && client.got.size() == 1);
    // Each side records what the other one sent and not its own code.
    QCOMPARE(server.got, QStringList{"!1234"});
    QCOMPARE(client.got, QStringList{"!5678"});
}

void TestNetConnectionManager::silentStrangerMakesWayForTheOpponent()
{
    Instance server;
    // A short limit keeps the test quick, as it has to sit through the whole wait for the silent
    // peer.
    server.link.setFirstMessageTimeout(std::chrono::milliseconds(60));
    server.manager.FileListenItemClick();
    QTcpSocket stranger;
    stranger.connectToHost(QHostAddress::LocalHost, server.link.serverPort());
    // A peer counts as established once its TCP connection is accepted, before it has said
    // anything. That is why a silent stranger can hold the place at first.
    WAIT_FOR(server.established == 1);
    QCOMPARE(server.view.status(), QStringLiteral("Connected: 127.0.0.1"));

    // It never says anything: it goes as a peer that left, and the server listens again.
    WAIT_FOR(server.view.status() == QStringLiteral("Disconnected."));
    QVERIFY(server.link.isListening());
    QVERIFY(server.view.checked);

    Instance client;
    client.link.setPeerPort(server.link.serverPort());
    client.prompts.textAnswers.push_back(QStringLiteral("127.0.0.1"));
    client.manager.FileConnectItemClick();
    WAIT_FOR(server.established == 2 && client.established == 1);
    // The 60 ms limit is still set, so the client sends its code as soon as both sides are
    // established.
    client.manager.send(PeerCode{codeFromText("5678")});
    WAIT_FOR(server.got.size() == 1);
    QCOMPARE(server.got, QStringList{"!5678"});
}

void TestNetConnectionManager::peerThatStopsReadingIsToldInTheStatusLine()
{
    // Chat typed to a peer that reads nothing: the peer is dropped once too much waits, the
    // status line says why, and the server listens again.
    Instance server;
    // The time limit is far longer than the test, so it is the 256 KiB of waiting data that must
    // cause the drop.
    server.link.setSendLimits(256 * 1024, std::chrono::minutes(10));
    server.manager.FileListenItemClick();
    QTcpSocket peer;
    // By default a QTcpSocket keeps taking in data without limit while the event loop runs. With a
    // 1024-byte buffer that nobody empties it stops reading, the system's buffers fill up, and the
    // data then piles up on the server's side.
    peer.setReadBufferSize(1024);
    peer.connectToHost(QHostAddress::LocalHost, server.link.serverPort());
    QVERIFY(peer.waitForConnected(20000));
    // The peer first sends a valid code, so it is dropped later for not reading and not for being
    // silent. The newline ends the message.
    peer.write("!1234\n");
    WAIT_FOR(server.got.size() == 1);
    const QString stopped = QStringLiteral("Disconnected: the opponent has not read what was sent for too long.");
    const PeerChat line{QString(4000, u'x')};
    // At most 4096 lines of 4000 characters, about 16 million in all, are sent: far more than the
    // limit plus what the system's buffers can be expected to take. The loop ends early once the
    // peer is dropped.
    for (int i = 0; i < 4096 && server.link.hasServerPeer(); ++i) {
        server.manager.send(line);
        // Running the event loop every 64 lines lets the sockets do their work between the sends.
        if (i % 64 == 0)
            QCoreApplication::processEvents();
    }
    WAIT_FOR(server.view.status() == stopped);
    QVERIFY(server.link.isListening());
    QVERIFY(server.view.checked);
    // No box of any kind was opened: the reason stands in the status line only.
    QVERIFY(server.prompts.asked.empty());
}

void TestNetConnectionManager::disconnectAsClientListens()
{
    Instance server;
    Instance client;
    meet(server, client);
    // Remembering the length lets the check below look only at the texts this disconnect adds.
    const int before = client.view.statuses.size();

    client.manager.FileDisconnectItemClick();
    // A client that disconnects becomes a listener, though it never listened before. The extra
    // parentheses are needed because the preprocessor would otherwise split the macro argument at
    // the comma inside the braces.
    QCOMPARE(client.view.statuses.mid(before), (QStringList{"Disconnected.", kListening}));
    QVERIFY(client.view.checked);
    QVERIFY(client.link.isListening());

    // The server's peer left while its mark is set: it listens again at once.
    WAIT_FOR(server.view.status() == QStringLiteral("Disconnected."));
    // The order is the reverse of the client's: the listening text is written first and
    // "Disconnected." last, so the player sees that the peer left while the server already listens
    // again.
    QCOMPARE(server.view.statuses.mid(server.view.statuses.size() - 2),
             (QStringList{kListening, "Disconnected."}));
    QVERIFY(server.link.isListening());
    QVERIFY(server.view.checked);
}

void TestNetConnectionManager::disconnectAsServerGoesIdle()
{
    Instance server;
    Instance client;
    meet(server, client);

    // Unlike a client, the listening side does not go on listening: it drops its peer, clears the
    // mark and empties the status line.
    server.manager.FileDisconnectItemClick();
    QVERIFY(!server.view.checked);
    QVERIFY(!server.link.isListening());
    QVERIFY(!server.link.hasServerPeer());
    QCOMPARE(server.view.status(), QString());
    WAIT_FOR(client.view.status() == QStringLiteral("Disconnected."));
}

void TestNetConnectionManager::startInternetMatch()
{
    Instance a;
    a.manager.startInternetMatch();
    QVERIFY(a.view.checked);
    QVERIFY(a.link.isListening());
    // The start first writes the ordinary listening text and then its own line over it, so only
    // the second stays visible.
    QCOMPARE(a.view.statuses, (QStringList{kListening, kStartText}));

    // Starting again keeps listening; the mark is not inverted.
    a.manager.startInternetMatch();
    QVERIFY(a.view.checked);
    QVERIFY(a.link.isListening());
    QCOMPARE(a.view.status(), kStartText);
}

void TestNetConnectionManager::startWhileListeningLetsThePeerGo()
{
    Instance server;
    Instance client;
    meet(server, client);

    // No codes have been exchanged, so the connected peer is let go and the server waits anew.
    // After a played match the peer is kept instead, see rematchKeepsThePeer().
    server.manager.startInternetMatch();
    QVERIFY(server.view.checked);
    QVERIFY(server.link.isListening());
    QVERIFY(!server.link.hasServerPeer());
    QCOMPARE(server.view.status(), kStartText);
    WAIT_FOR(client.view.status() == QStringLiteral("Disconnected."));

    // The peer connects again and both sides send their codes anew.
    client.prompts.textAnswers.push_back(QStringLiteral("127.0.0.1"));
    client.manager.FileConnectItemClick();
    // The counts run on over the life of an instance: 2 is the meeting above plus this one. The
    // client still has the port that meet() gave it.
    WAIT_FOR(server.established == 2 && client.established == 2);
}

void TestNetConnectionManager::turkishTexts()
{
    installLanguage(TLanguage::turkish);
    Instance a;
    a.manager.FileListenItemClick();
    QCOMPARE(a.view.status(),
             QString::fromUtf8("Bağlantı bekleniyor... Ip Adresiniz: 10.0.0.5\r\n192.168.1.2\r\n"));
    a.manager.MyIpAddress1Click();
    QCOMPARE(a.prompts.texts("message"),
             QStringList{QString::fromUtf8("IP adresiniz : 10.0.0.5\r\n192.168.1.2\r\n")});
    a.prompts.textAnswers.push_back(std::nullopt);
    a.manager.FileConnectItemClick();
    QCOMPARE(a.prompts.texts("text"), QStringList{QString::fromUtf8("Bağlanılacak bilgisayar|IP Adres:|")});
    // The closing line of a match start is English in both languages.
    a.manager.startInternetMatch();
    QCOMPARE(a.view.status(), kStartText);

    Instance client;
    // The match start above left this instance listening, so the port can be read now and a client
    // can connect to it.
    client.link.setPeerPort(a.link.serverPort());
    client.prompts.textAnswers.push_back(QStringLiteral("127.0.0.1"));
    client.manager.FileConnectItemClick();
    WAIT_FOR(a.established == 1 && client.established == 1);
    QCOMPARE(a.view.status(), QString::fromUtf8("Bağlanıldı: 127.0.0.1"));
    client.manager.FileDisconnectItemClick();
    WAIT_FOR(a.view.status() == QString::fromUtf8("Bağlantı kesildi."));
}

void TestNetConnectionManager::textsOfTheFacts_data()
{
    QTest::addColumn<bool>("addressBox");  // My IP Address; else the status line while listening
    QTest::addColumn<bool>("turkish");
    QTest::addColumn<ListeningFacts>("facts");
    QTest::addColumn<QString>("text");

    // A mapping that worked, with the same port inside and outside. The expected texts of the rows
    // using it name only the address.
    const auto mapping = [](RouterProtocol::Method method, const QString &publicAddress) {
        PortMapping m;
        m.method = method;
        m.failure = MappingFailure::None;
        m.publicAddress = publicAddress;
        m.port = m.publicPort = 1024;
        return m;
    };
    const auto failed = [](MappingFailure why) {
        PortMapping m;
        m.failure = why;
        m.port = 1024;
        return m;
    };
    // The facts below are copies of one another with a few fields changed, so the order of these
    // lines matters and a change to plain reaches the ones derived from it.
    ListeningFacts plain;
    plain.listening = true;
    plain.listenPort = 1024;
    plain.addresses = {"10.0.0.5", "192.168.1.2"};
    ListeningFacts asking = plain;
    asking.router = RouterSnapshot{1024, true, {}, {}, {}, "192.168.1.2"};
    ListeningFacts mapped = plain;
    mapped.router = RouterSnapshot{1024, false, mapping(RouterProtocol::Method::Upnp, "6.0.0.1"),
                                   mapping(RouterProtocol::Method::Pinhole, "2001:db8::5"), {}, {}};
    ListeningFacts noRouter = plain;
    noRouter.router = RouterSnapshot{1024, false, {}, {}, failed(MappingFailure::NoRouter), {}};
    // Loopback as the only address counts as being on no network. The router failure is still set,
    // but advice to forward a port would be pointless, so the text replaces it.
    ListeningFacts noNetwork = noRouter;
    noNetwork.addresses = {"127.0.0.1"};
    ListeningFacts routerOff = plain;
    routerOff.listening = false;
    // A default snapshot is not the same as the untouched router field of plain. For plain the box
    // lists bare addresses; with this one it adds a remark when the address is a home-network one
    // or loopback, and none for 6.0.0.9.
    routerOff.router = RouterSnapshot{};
    routerOff.addresses = {"192.168.1.23"};
    ListeningFacts routerOffPublic = routerOff;
    routerOffPublic.addresses = {"6.0.0.9"};
    ListeningFacts routerOffNoNetwork = routerOff;
    routerOffNoNetwork.addresses = {"127.0.0.1"};

    QTest::newRow("no router asked") << false << false << plain << kListening;
    QTest::newRow("no router asked, Turkish")
        << false << true << plain << QString::fromUtf8("Bağlantı bekleniyor... Ip Adresiniz: 10.0.0.5\r\n192.168.1.2\r\n");
    QTest::newRow("asking: the address the router sees first")
        << false << false << asking
        << "Listening Mode On. Asking your router to open port 1024... Home network: 192.168.1.2, 10.0.0.5";
    QTest::newRow("mapped, with the IPv6 pinhole")
        << false << false << mapped
        << "Listening Mode On. Give your friend 6.0.0.1 (opened by UPnP) or [2001:db8::5]. "
           "Home network: 10.0.0.5, 192.168.1.2";
    QTest::newRow("no router answered")
        << false << false << noRouter
        << "Listening Mode On. No router answered: forward TCP port 1024 to 10.0.0.5 in your router, or let "
           "your friend listen and you connect.";
    QTest::newRow("no router answered, Turkish")
        << false << true << noRouter
        << QString::fromUtf8("Bağlantı bekleniyor. Hiçbir yönlendirici yanıt vermedi: yönlendiricinizde TCP 1024 "
                             "portunu 10.0.0.5 adresine yönlendirin ya da arkadaşınız bağlantı beklesin, siz bağlanın.");
    QTest::newRow("no network: nothing to forward to")
        << false << false << noNetwork
        << "Listening Mode On. This computer is on no network: connect it to one, then listen again.";
    QTest::newRow("box: mapped") << true << false << mapped
        << "Your IP address is : 6.0.0.1\r\nGive this address to your friend (opened by UPnP).\r\n"
           "Over IPv6: [2001:db8::5] (opened in the router's firewall).\r\nHome network: 10.0.0.5, 192.168.1.2\r\n";
    QTest::newRow("box: no router asking at all") << true << false << plain
        << "Your IP address is : 10.0.0.5\r\n192.168.1.2\r\n";
    QTest::newRow("box: router asking off, a home-network address") << true << false << routerOff
        << "Your IP address is : 192.168.1.23\r\n192.168.1.23 is an address of your home network: a friend "
           "elsewhere can connect only if your router forwards TCP port 1024 to it.\r\n";
    QTest::newRow("box: router asking off, a public address") << true << false << routerOffPublic
        << "Your IP address is : 6.0.0.9\r\n";
    QTest::newRow("box: router asking off, no network") << true << false << routerOffNoNetwork
        << "Your IP address is : 127.0.0.1\r\nThis computer is on no network.\r\n";
}

void TestNetConnectionManager::textsOfTheFacts()
{
    QFETCH(bool, addressBox);
    QFETCH(bool, turkish);
    QFETCH(ListeningFacts, facts);
    QFETCH(QString, text);
    installLanguage(turkish ? TLanguage::turkish : TLanguage::english);
    // Both functions build their text from the facts alone, in the language installed above, so
    // these rows need no socket and no Instance.
    QCOMPARE(addressBox ? NetworkStatus::myAddressText(facts) : NetworkStatus::listeningText(facts), text);
}

void TestNetConnectionManager::bannerIsNotAGame_data()
{
    QTest::addColumn<QByteArray>("banner");
    QTest::newRow("a service's greeting") << QByteArray("SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n");
    QTest::newRow("a web server's answer") << QByteArray("HTTP/1.1 400 Bad Request\r\n\r\n");
    QTest::newRow("digits that read as a guess") << QByteArray("2200 ready\n");
    // This line has the form of a code but repeats the digit 1, so the right form alone must not
    // be enough to start a match.
    QTest::newRow("a code with a digit twice") << QByteArray("!1123\n");
}

void TestNetConnectionManager::bannerIsNotAGame()
{
    // A local service on the game's port: what it says first is no code, so no match starts
    // and the player is told what answered.
    QFETCH(QByteArray, banner);
    QTcpServer service;
    QVERIFY(service.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&service, &QTcpServer::newConnection, [&] {
        QTcpSocket *s = service.nextPendingConnection();
        // Well-formed game lines follow the banner in the same write. They may already be waiting
        // when the banner is rejected, and must not be delivered after it.
        s->write(banner + "!1234\n5678\n");
    });
    Instance client(service.serverPort());
    client.prompts.textAnswers.push_back(QStringLiteral("127.0.0.1"));
    client.manager.FileConnectItemClick();
    WAIT_FOR(!client.prompts.texts("message").isEmpty());
    QCOMPARE(client.prompts.texts("message"), QStringList{"That is not a Kodavci game."});
    QCOMPARE(client.view.status(), QStringLiteral("That is not a Kodavci game."));
    QVERIFY(!client.link.clientOpen());
    // That something does not arrive cannot be awaited as a condition, so the event loop runs a
    // little longer to give a stray message time to show up.
    QTest::qWait(50);
    QCOMPARE(client.got, QStringList{});
}

void TestNetConnectionManager::rematchKeepsThePeer_data()
{
    QTest::addColumn<bool>("serverStarts");
    QTest::newRow("the listening side starts the next match") << true;
    QTest::newRow("the connecting side starts the next match") << false;
}

void TestNetConnectionManager::rematchKeepsThePeer()
{
    // Both played a match (their codes came): the side that starts the next one keeps the
    // other, which hears the new code and is not dropped.
    QFETCH(bool, serverStarts);
    Instance server;
    Instance client;
    meet(server, client);
    // The exchanged codes are what makes this a rematch; without them startInternetMatch() would
    // drop the peer, as startWhileListeningLetsThePeerGo() shows.
    server.manager.send(PeerCode{codeFromText("1234")});
    client.manager.send(PeerCode{codeFromText("5678")});
    WAIT_FOR(server.got.size() == 1 && client.got.size() == 1);

    // Naming the two roles lets the same steps run for either side; the data row only decides
    // which instance starts.
    Instance &starter = serverStarts ? server : client;
    Instance &other = serverStarts ? client : server;
    const int statusesBefore = other.view.statuses.size();
    const PeerPort::InternetStart start = starter.manager.startInternetMatch();
    QVERIFY(start.peerStaysConnected);
    // it waits for no one: the peer is there
    QVERIFY(!start.listening);
    QVERIFY(starter.prompts.texts("error").isEmpty());
    starter.manager.send(PeerCode{codeFromText("9876")});
    // The first of the two messages is the code from the earlier match.
    WAIT_FOR(other.got.size() == 2);
    QCOMPARE(other.got.last(), QStringLiteral("!9876"));
    // The other side's status line gets no new text, so its player sees no disconnect or reconnect
    // between the matches.
    QCOMPARE(other.view.statuses.mid(statusesBefore), QStringList{});
    QVERIFY(server.link.hasServerPeer() && client.link.isClientConnected());
}

void TestNetConnectionManager::takenPortPointsToConnect()
{
    // The copy that cannot listen is told the other way to play.
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::Any, 0));
    Instance a(holder.serverPort());
    a.manager.startInternetMatch();
    QCOMPARE(a.prompts.texts("error").size(), 1);
    // Only the closing advice is fixed here. The full text is printed if the check fails.
    QVERIFY2(a.prompts.texts("error").at(0).endsWith(
                 QStringLiteral("If your friend is waiting for you, choose Connect in the Internet menu.")),
             qPrintable(a.prompts.texts("error").at(0)));
}

void TestNetConnectionManager::listenAndMyAddressWaitForNoNameServer()
{
    // The machine's own addresses, as the program finds them: with a name server that drops
    // every query (2 s a lookup), neither Listen nor My IP Address waits for it.
    PeerLink link(0);
    ScriptedPrompts prompts;
    RecordingView view;
    ConnectionManager manager(link, prompts, view);
    QElapsedTimer timer;
    timer.start();
    manager.FileListenItemClick();
    manager.MyIpAddress1Click();
    // The limit covers both calls together and lies well below the 2 s of a single lookup that
    // goes unanswered.
    QVERIFY2(timer.elapsed() < 500, qPrintable(QString::number(timer.elapsed())));
    // Only the beginnings are compared, since the addresses that follow depend on the machine.
    QVERIFY(view.status().startsWith(QStringLiteral("Listening Mode On. Your Ip Address is: ")));
    QVERIFY(prompts.texts("message").at(0).startsWith(QStringLiteral("Your IP address is : ")));
}

// Creates a QCoreApplication, which gives the sockets their event loop without needing a display.
// The .moc include after it is required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestNetConnectionManager)
#include "tst_net_connection_manager.moc"
