/*
 * Tests the announcing and finding of network games over a private D-Bus bus, with a fake Avahi
 * daemon on one connection and the code under test on another. A test scripts the daemon first
 * (resolutions, taken names, a hang), then starts an advertiser or a browser, sends items through
 * the fake and compares the outcome with the calls the fake recorded. The exchanges are
 * asynchronous on one event loop, so a step that needs an answer waits for a condition first; in
 * particular, items are sent after the browser's Start call has been seen. Most tests share one
 * bus, so each must give the daemon's name back when it ends.
 */
#include "core/version.h"
#include "fake_avahi.h"
#include "net/avahi_bus.h"
#include "net/connection_manager.h"
#include "net/game_advertiser.h"
#include "net/game_browser.h"
#include "net/peer_link.h"
#include "scripted_prompts.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QtTest>
#include <memory>

using namespace kodavci;

// The condition is evaluated again at each wake-up, so it must have no side effects. QVERIFY
// returns from the enclosing function on failure, which is why this belongs directly in a void
// test function. The 20 seconds are a ceiling for slow machines; a condition that holds ends the
// wait at once.
#define WAIT_FOR(cond) QVERIFY(waitFor([&] { return bool(cond); }, 20000))

namespace {

// Runs the event loop until done() holds, waking at each event (QTest's own waits sleep 10 to
// 50 ms between looks, which a test of many short D-Bus exchanges pays at every step).
template <typename Done>
bool waitFor(Done done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick;  // also wakes for what another thread does
    // WaitForMoreEvents blocks until something happens. Without this tick an idle loop would sleep
    // on and never reach the timeout check below.
    tick.start(5);
    // The condition is looked at before the clock, so one that already holds returns true without
    // running any events, and one met by the last batch of events counts even if the time has just
    // run out.
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Qt leaves deleteLater() objects alone when processEvents() runs with no event loop
        // around it, as here, so they are flushed by hand. Otherwise they would pile up until the
        // test ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// The fake daemon on one connection and the game on another, on the test's private bus (one
// for the whole run: starting a bus daemon costs more than most of these tests).
struct Bed {
    // When the constructor returns, the fake already owns its place on the bus, so code under test
    // finds a daemon from its first call. Without a running bus avahi stays null, and a test must
    // pass NEED_BUS before it touches that pointer.
    explicit Bed(PrivateBus &bus) : bus(bus)
    {
        if (!bus.isRunning())
            return;
        daemonSide = bus.connect(QStringLiteral("kodavci_fake_avahi"));
        game = bus.connect(QStringLiteral("kodavci_game"));
        avahi = std::make_unique<FakeAvahi>(daemonSide);
        avahi->appear();
    }
    // Advertisers and browsers are declared after the Bed in a test, so they are destroyed before
    // this runs, while their connection is still up. The fake goes before the connection it was
    // built on.
    ~Bed()
    {
        if (!avahi)
            return;
        // the name is free again before the next test asks for it
        avahi->leave();
        avahi.reset();
        // Takes both names out of Qt's table of connections, so that the next Bed opens new
        // connections under the same names instead of meeting the old ones.
        QDBusConnection::disconnectFromBus(daemonSide.name());
        QDBusConnection::disconnectFromBus(game.name());
    }
    // Held by reference: the bus must outlive the Bed.
    PrivateBus &bus;
    QDBusConnection daemonSide{QString()};
    QDBusConnection game{QString()};
    std::unique_ptr<FakeAvahi> avahi;
};

// Short waits on the fake daemon, which answers at once.
GameBrowser::Timing quick()
{
    // Used by the test with a thousand games, whose time limit is three seconds. Fields not set
    // here keep their defaults.
    GameBrowser::Timing t;
    t.callMs = 1000;
    t.lookingMs = 200;
    t.retryMs = 50;
    return t;
}

// QSKIP returns from the function it stands in, so this has to be written in the test itself,
// right after the Bed and before the first use of bed.avahi.
#define NEED_BUS(bed)                                                                      \
    if (!(bed).bus.isRunning())                                                           \
        QSKIP("dbus-daemon is not installed (package dbus): no private bus for the fake Avahi");

QStringList rowTexts(const FoundGames &games)
{
    QStringList out;
    for (const FoundGame &g : games.games())
        out << g.name + QLatin1Char('|') + g.address + QLatin1Char('|') + g.connectText
                   + (g.thisComputer ? QStringLiteral("|here") : QString());
    return out;
}

// Argument 8 of AddService holds the TXT records as an array of byte arrays. QtDBus hands such a
// nested array over still packed in a QDBusArgument, which has to be const to be read from.
QStringList txtOf(const FakeAvahi::Call &addService)
{
    QStringList out;
    const QDBusArgument arg = addService.arguments.value(8).value<QDBusArgument>();
    QList<QByteArray> records;
    arg >> records;
    for (const QByteArray &r : records)
        out << QString::fromUtf8(r);
    return out;
}

// ConnectionManager needs a view to report to; the tests that use this one check prompts and
// connections instead.
struct NoView : NetworkView {
    void setStatusText(const QString &) override {}
    void setListenChecked(bool) override {}
};

// The list as the Connect dialog sees it, with what was forgotten.
struct ListedGames : FoundGames {
    // The state is fixed and forget() merely records the key without removing the row, so a test
    // sees what the manager asked for and not the effect of a real list.
    State state() const override { return State::Listed; }
    QList<FoundGame> games() const override { return rows; }
    void lookAgain() override { ++looks; }
    void forget(const QString &key) override { forgotten << key; }
    QList<FoundGame> rows;
    QStringList forgotten;
    int looks = 0;
};

} // namespace

// Qt Test runs the private slots in the order of declaration and calls a test once for each row of
// the slot with the same name and "_data".
class TestNetGameDiscovery : public QObject {
    Q_OBJECT
    std::unique_ptr<PrivateBus> m_bus;
private slots:
    // A bus that cannot start is not an error here: each test asks isRunning() through NEED_BUS
    // and skips itself.
    void initTestCase() { m_bus = std::make_unique<PrivateBus>(); }
    void cleanupTestCase() { m_bus.reset(); }
    void serviceName_data();
    void serviceName();
    void advertises_data();
    void advertises();
    void takesTheAlternativeName_data();
    void takesTheAlternativeName();
    void followsTheListeningLink();
    void copyThatCannotListenDoesNotAdvertise();
    void listsResolvedGamesOneRowEach();
    void ownAndSameMachineGames();
    void forgottenGameComesBackWhenItAnswers();
    void hungDaemonNeverWaits();
    void absentDaemonAndNoBus();
    void daemonLeavesAndComesBack();
    void pickedGameThatDoesNotAnswerIsDropped();
    void addressesNoPeerIsAt_data();
    void addressesNoPeerIsAt();
    void namesAreQuotedInTheLog();
    void manyGamesTheRealOneIsListed();
    void pickConnectsToTheHeldAddress();
};

// A service instance name is a single DNS label, at most 63 bytes of UTF-8. "Kodavci on " takes 11
// of them and leaves 52 for the host, so 60 ASCII letters are cut to 52. The cut goes by bytes but
// must fall between characters.
void TestNetGameDiscovery::serviceName_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short") << "alice" << "Kodavci on alice";
    const QString ascii(60, QLatin1Char('a'));
    QTest::newRow("long ASCII: 63 bytes") << ascii << QString("Kodavci on " + ascii.left(52));
    // "ş" is two bytes: 11 + 26 * 2 = 63
    const QString turkish = QString::fromUtf8("ş").repeated(30);
    QTest::newRow("two-byte letters") << turkish << QString("Kodavci on " + turkish.left(26));
    // 11 + 51 = 62, and the next letter would be two bytes over 63
    QTest::newRow("a four-byte letter is not split")
        << QString(QString(51, QLatin1Char('b')) + QString::fromUtf8("😀") + "c")
        << QString("Kodavci on " + QString(51, QLatin1Char('b')));
}

void TestNetGameDiscovery::serviceName()
{
    QFETCH(QString, host);
    QFETCH(QString, expected);
    const QString name = GameAdvertiser::serviceName(host);
    QCOMPARE(name, expected);
    // Measured in UTF-8 because QString::size() counts UTF-16 units: the name with 26 two-byte
    // letters has 37 units but 63 bytes.
    QVERIFY(name.toUtf8().size() <= 63);
}

void TestNetGameDiscovery::advertises_data()
{
    // The state signal and the answer to Commit are separate messages, and either may be handled
    // first. The advertiser must end up established both ways.
    QTest::addColumn<bool>("statesFirst");
    QTest::newRow("Commit answered, then established") << false;
    QTest::newRow("established before Commit's answer") << true;
}

void TestNetGameDiscovery::advertises()
{
    QFETCH(bool, statesFirst);
    Bed bed(*m_bus);
    NEED_BUS(bed);
    bed.avahi->statesBeforeCommitReply = statesFirst;
    GameAdvertiser advertiser(bed.game);
    advertiser.advertise(4321);
    WAIT_FOR(advertiser.isEstablished());
    QCOMPARE(advertiser.name(), QStringLiteral("Kodavci on alice"));
    const QList<FakeAvahi::Call> added = bed.avahi->callsOf("AddService");
    QCOMPARE(added.size(), 1);
    // AddService takes its arguments by position: 3 is the name, 4 the service type, 7 the port
    // and 8 the TXT records.
    QCOMPARE(added[0].arguments.value(3).toString(), QStringLiteral("Kodavci on alice"));
    QCOMPARE(added[0].arguments.value(4).toString(), QStringLiteral("_kodavci._tcp"));
    QCOMPARE(added[0].arguments.value(7).toUInt(), 4321u);
    QCOMPARE(txtOf(added[0]), (QStringList{"txtvers=1", QStringLiteral("v=") + kVersion}));
    QCOMPARE(bed.avahi->published.values(), QStringList{"Kodavci on alice"});

    advertiser.withdraw();
    // the daemon drops the game before its answer reaches the advertiser
    WAIT_FOR(bed.avahi->published.isEmpty() && !advertiser.isEstablished());
    // the same group is used again
    advertiser.advertise(4321);
    WAIT_FOR(advertiser.isEstablished());
    QCOMPARE(bed.avahi->callsOf("EntryGroupNew").size(), 1);
    QCOMPARE(bed.avahi->callsOf("AddService").size(), 2);
}

void TestNetGameDiscovery::takesTheAlternativeName_data()
{
    QTest::addColumn<bool>("onThisMachine");
    QTest::newRow("another machine has the name") << false;
    QTest::newRow("another program here has the name") << true;
}

// Avahi reports the two clashes at different moments: a name taken on the same machine fails the
// AddService call itself, while one taken on another machine shows up later as a collision state
// of the group. Both must lead to the same new name.
void TestNetGameDiscovery::takesTheAlternativeName()
{
    QFETCH(bool, onThisMachine);
    Bed bed(*m_bus);
    NEED_BUS(bed);
    (onThisMachine ? bed.avahi->localNames : bed.avahi->remoteNames) << "Kodavci on alice";
    GameAdvertiser advertiser(bed.game);
    advertiser.advertise(1024);
    WAIT_FOR(advertiser.isEstablished());
    QCOMPARE(advertiser.name(), QStringLiteral("Kodavci on alice #2"));
    QCOMPARE(bed.avahi->published.values(), QStringList{"Kodavci on alice #2"});
    QCOMPARE(bed.avahi->callsOf("GetAlternativeServiceName").size(), 1);
    // the group was emptied before the new name went in
    const QStringList members = bed.avahi->members();
    // The last Reset is compared with the request for the new name, so an earlier Reset cannot
    // satisfy the check, and a missing one gives -1 and fails it. With the next line the order is
    // fixed: ask for a name, empty the group, add again.
    QVERIFY(members.lastIndexOf("Reset") > members.indexOf("GetAlternativeServiceName"));
    QVERIFY(members.lastIndexOf("AddService") > members.lastIndexOf("Reset"));
}

void TestNetGameDiscovery::followsTheListeningLink()
{
    Bed bed(*m_bus);
    NEED_BUS(bed);
    // Port 0 lets the system choose a free port, so the real number is known only after
    // startListening() and is read back with serverPort().
    PeerLink server(0);
    GameAdvertiser advertiser(bed.game);
    // Following starts before the link listens, so the advertisement has to come from the link's
    // change of state and not from a look at it here.
    advertiser.follow(server);
    QVERIFY(server.startListening());
    WAIT_FOR(advertiser.isEstablished());
    QCOMPARE(bed.avahi->callsOf("AddService").last().arguments.value(7).toUInt(),
             uint(server.serverPort()));

    // a peer takes the place: withdrawn
    PeerLink client(0);
    client.setPeerPort(server.serverPort());
    client.connectToHost(QStringLiteral("127.0.0.1"));
    // wanted() tells what the advertiser intends and isEstablished() what the daemon has
    // confirmed. The intention changes first, so the withdrawal is awaited in two steps.
    WAIT_FOR(server.hasServerPeer() && !advertiser.wanted());
    // the daemon empties the group before the advertiser has its answer
    WAIT_FOR(bed.avahi->published.isEmpty() && !advertiser.isEstablished());

    // it leaves while the server still listens: advertised again
    client.closeClient();
    WAIT_FOR(!server.hasServerPeer());
    WAIT_FOR(advertiser.isEstablished());
    QCOMPARE(bed.avahi->published.size(), 1);

    // a new match lets the peer go without report: offered again
    client.connectToHost(QStringLiteral("127.0.0.1"));
    WAIT_FOR(server.hasServerPeer() && !advertiser.wanted());
    WAIT_FOR(bed.avahi->published.isEmpty() && !advertiser.isEstablished());
    server.dropServerPeer();
    WAIT_FOR(advertiser.wanted() && advertiser.isEstablished());
    QCOMPARE(bed.avahi->published.size(), 1);

    // Listen off
    server.stopListening();
    WAIT_FOR(bed.avahi->published.isEmpty() && !advertiser.isEstablished());
}

void TestNetGameDiscovery::copyThatCannotListenDoesNotAdvertise()
{
    Bed bed(*m_bus);
    NEED_BUS(bed);
    PeerLink first(0);
    QVERIFY(first.startListening());
    // Given the port that the first link already holds, so its startListening() must fail, as for
    // a second copy of the game on one machine.
    PeerLink second(first.serverPort());
    GameAdvertiser advertiser(bed.game);
    advertiser.follow(second);
    QVERIFY(!second.startListening());
    // whatever the queued reactions do, they ask the daemon nothing
    QTest::qWait(200);
    QVERIFY(!advertiser.wanted());
    // Creating the Bed records no calls, so the count is the advertiser's alone. As nothing is
    // expected to happen there is no condition to wait for, hence the fixed pause above.
    QCOMPARE(bed.avahi->calls.size(), 0);
}

void TestNetGameDiscovery::listsResolvedGamesOneRowEach()
{
    Bed bed(*m_bus);
    NEED_BUS(bed);
    // A link-local IPv6 address is usable only together with its interface, so this test needs an
    // index that really exists. The name is read back from it because the expected rows contain
    // it, as in "fe80::42%lo".
    const int lo = QNetworkInterface::interfaceIndexFromName(QStringLiteral("lo"));
    const QString loName = QNetworkInterface::interfaceNameFromIndex(lo);
    auto &r = bed.avahi->resolutions;
    // Resolutions are keyed by name and protocol, 0 for IPv4 and 1 for IPv6. A key that is absent
    // makes the resolve fail.
    r["Kodavci on bob/0"] = {"192.168.1.23", 1024};
    r["Kodavci on bob/1"] = {"fe80::23", 1024};
    r["Kodavci on carol/1"] = {"fe80::42", 2048};
    // "Kodavci on dave" never resolves

    GameBrowser browser(bed.game, 1024);
    QCOMPARE(browser.state(), FoundGames::State::Looking);
    browser.lookAgain();
    WAIT_FOR(bed.avahi->callsOf("Start").size() == 1);
    const QList<QVariant> prepared = bed.avahi->callsOf("ServiceBrowserPrepare").value(0).arguments;
    QCOMPARE(prepared.value(2).toString(), QStringLiteral("_kodavci._tcp"));

    // Sent in an order unlike the expected one, with carol before bob and IPv6 before IPv4, so the
    // final order must come from the browser's sorting.
    bed.avahi->itemNew(lo, 1, "Kodavci on carol", 0);
    bed.avahi->itemNew(lo, 1, "Kodavci on bob", 0);
    bed.avahi->itemNew(lo, 0, "Kodavci on bob", 0);
    bed.avahi->itemNew(lo, 0, "Kodavci on dave", 0);
    bed.avahi->allForNow();
    // Two rows are not enough to go on: bob may be listed with his IPv6 address while the IPv4
    // answer is still on its way, so his address is awaited too. Dave, who never resolves, must
    // not hold up the Listed state.
    WAIT_FOR(browser.state() == FoundGames::State::Listed && browser.games().size() == 2
             && browser.games().first().address == "192.168.1.23");
    // two protocols fold into one row; the IPv4 rows first; IPv6 with its interface; the port
    // shown only when it is not the game's
    QCOMPARE(rowTexts(browser),
             (QStringList{"Kodavci on bob|192.168.1.23|192.168.1.23",
                          "Kodavci on carol|fe80::42%" + loName + "|[fe80::42%" + loName + "]:2048"}));
    // each resolved with the item's own protocol
    for (const FakeAvahi::Call &c : bed.avahi->callsOf("ResolveService"))
        QCOMPARE(c.arguments.value(5).toInt(), c.arguments.value(1).toInt());

    // one protocol withdrawn: the other carries the row
    bed.avahi->itemRemove(lo, 0, "Kodavci on bob");
    // The size is 2 before the removal as well as after it, so the change of address is what the
    // wait really depends on.
    WAIT_FOR(browser.games().size() == 2 && browser.games().first().address != "192.168.1.23");
    QCOMPARE(rowTexts(browser).first(),
             "Kodavci on bob|fe80::23%" + loName + "|fe80::23%" + loName);
    bed.avahi->itemRemove(lo, 1, "Kodavci on bob");
    bed.avahi->itemRemove(lo, 1, "Kodavci on carol");
    WAIT_FOR(browser.games().isEmpty());
    // An empty list after a finished search stays Listed; Unavailable is kept for a daemon that
    // cannot be reached.
    QCOMPARE(browser.state(), FoundGames::State::Listed);
}

void TestNetGameDiscovery::ownAndSameMachineGames()
{
    Bed bed(*m_bus);
    NEED_BUS(bed);
    bed.avahi->resolutions["Kodavci on alice/0"] = {"192.168.1.5", 1024};
    bed.avahi->resolutions["Kodavci on alice #2/0"] = {"192.168.1.5", 1025};
    GameBrowser browser(bed.game, 1024);
    browser.lookAgain();
    WAIT_FOR(bed.avahi->callsOf("Start").size() == 1);
    // Both items carry bit 8, which gives the "here" mark. Bit 16 in the first keeps it off the
    // list altogether.
    bed.avahi->itemNew(2, 0, "Kodavci on alice", 8 | 16);   // our own
    bed.avahi->itemNew(2, 0, "Kodavci on alice #2", 8 | 4); // another copy here
    WAIT_FOR(!browser.games().isEmpty());
    QCOMPARE(rowTexts(browser), QStringList{"Kodavci on alice #2|192.168.1.5|192.168.1.5:1025|here"});
    // One resolve for two items: our own game is dropped on its flags, before the daemon is asked
    // for its address.
    QCOMPARE(bed.avahi->callsOf("ResolveService").size(), 1);
}

void TestNetGameDiscovery::forgottenGameComesBackWhenItAnswers()
{
    Bed bed(*m_bus);
    NEED_BUS(bed);
    bed.avahi->resolutions["Kodavci on bob/0"] = {"192.168.1.23", 1024};
    GameBrowser browser(bed.game, 1024);
    browser.lookAgain();
    WAIT_FOR(bed.avahi->callsOf("Start").size() == 1);
    bed.avahi->itemNew(2, 0, "Kodavci on bob", 0);
    WAIT_FOR(browser.games().size() == 1);
    browser.forget("Kodavci on bob");
    // No wait here: forget() must take the row away before it returns.
    QVERIFY(browser.games().isEmpty());
    // the next look asks it again
    browser.lookAgain();
    WAIT_FOR(browser.games().size() == 1);
    // and one that no longer resolves goes
    bed.avahi->resolutions.clear();
    // A repeated look also rechecks rows already listed. Bob's resolve now fails, which must
    // remove him although the daemon never withdrew the item.
    browser.lookAgain();
    WAIT_FOR(browser.games().isEmpty());
}

void TestNetGameDiscovery::hungDaemonNeverWaits()
{
    Bed bed(*m_bus);
    NEED_BUS(bed);
    bed.avahi->hung = true;
    GameBrowser browser(bed.game, 1024);
    // A call that waited for its answer would take the whole timeout: well above what a busy
    // machine under sanitizers needs to send a call and go on.
    constexpr int timeoutMs = 600;
    browser.setCallTimeout(timeoutMs);
    GameAdvertiser advertiser(bed.game);
    advertiser.setCallTimeout(timeoutMs);
    QElapsedTimer clock;
    clock.start();
    // Neither call may wait for its answer. A blocking one would take at least the 600 ms timeout,
    // twice the 300 ms allowed below.
    browser.lookAgain();
    advertiser.advertise(1024);
    QVERIFY2(clock.elapsed() < timeoutMs / 2, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(browser.state(), FoundGames::State::Looking);
    WAIT_FOR(browser.state() == FoundGames::State::Unavailable);
    QVERIFY(!advertiser.isEstablished());
    // the next look starts again, without waiting either
    clock.restart();
    browser.lookAgain();
    QVERIFY2(clock.elapsed() < timeoutMs / 2, qPrintable(QString::number(clock.elapsed())));
    // Checked before the event loop runs again: a new look at a daemon known to be unavailable
    // must not turn the state back to Looking.
    QCOMPARE(browser.state(), FoundGames::State::Unavailable);
}

void TestNetGameDiscovery::absentDaemonAndNoBus()
{
    {
        // This part comes before the Bed because it needs no bus and so also runs where the rest
        // is skipped. With no connection the outcome is known at once, which is why the state is
        // compared without a wait.
        GameBrowser browser(QDBusConnection(QStringLiteral("kodavci_no_such_bus")), 1024);
        browser.lookAgain();
        QCOMPARE(browser.state(), FoundGames::State::Unavailable);
        GameAdvertiser advertiser(QDBusConnection(QStringLiteral("kodavci_no_such_bus")));
        advertiser.advertise(1024);
        QVERIFY(!advertiser.isEstablished());
    }
    Bed bed(*m_bus);
    NEED_BUS(bed);
    bed.avahi->leave();
    GameBrowser browser(bed.game, 1024);
    QElapsedTimer clock;
    clock.start();
    browser.lookAgain();
    WAIT_FOR(browser.state() == FoundGames::State::Unavailable);
    // "no such service" is told at once, not at the call's timeout
    QVERIFY2(clock.elapsed() < avahi::kDefaultCallTimeoutMs, qPrintable(QString::number(clock.elapsed())));

    // the daemon starts: the list comes back by itself
    bed.avahi->resolutions["Kodavci on bob/0"] = {"192.168.1.23", 1024};
    // Nobody calls lookAgain() after this; the browser has to notice by itself that the daemon's
    // name has an owner.
    bed.avahi->appear();
    WAIT_FOR(bed.avahi->callsOf("Start").size() == 1);
    bed.avahi->itemNew(2, 0, "Kodavci on bob", 0);
    bed.avahi->allForNow();
    WAIT_FOR(browser.state() == FoundGames::State::Listed && browser.games().size() == 1);
}

void TestNetGameDiscovery::daemonLeavesAndComesBack()
{
    Bed bed(*m_bus);
    NEED_BUS(bed);
    bed.avahi->resolutions["Kodavci on bob/0"] = {"192.168.1.23", 1024};
    GameAdvertiser advertiser(bed.game);
    advertiser.advertise(1024);
    GameBrowser browser(bed.game, 1024);
    browser.lookAgain();
    WAIT_FOR(advertiser.isEstablished() && bed.avahi->callsOf("Start").size() == 1);
    bed.avahi->itemNew(2, 0, "Kodavci on bob", 0);
    WAIT_FOR(browser.games().size() == 1);

    bed.avahi->leave();
    bed.avahi->published.clear();  // a daemon that leaves takes its records along
    WAIT_FOR(browser.state() == FoundGames::State::Unavailable);
    QVERIFY(browser.games().isEmpty());
    WAIT_FOR(!advertiser.isEstablished());

    bed.avahi->appear();
    // a new group and a new browser on the new daemon
    WAIT_FOR(advertiser.isEstablished());
    // The fake keeps its record of calls across leave() and appear(), so 2 means one group before
    // the break and one after it.
    QCOMPARE(bed.avahi->callsOf("EntryGroupNew").size(), 2);
    QCOMPARE(bed.avahi->published.values(), QStringList{"Kodavci on alice"});
    WAIT_FOR(bed.avahi->callsOf("Start").size() == 2);
    // The new browser starts with nothing, and the earlier item does not carry over, so bob has to
    // be announced again.
    bed.avahi->itemNew(2, 0, "Kodavci on bob", 0);
    bed.avahi->allForNow();
    WAIT_FOR(browser.state() == FoundGames::State::Listed && browser.games().size() == 1);
}

void TestNetGameDiscovery::pickedGameThatDoesNotAnswerIsDropped()
{
    // a port nobody listens on
    quint16 closedPort = 0;
    {
        // The system picks a free port for the probe. Leaving the block closes the socket, so a
        // later connection to that port is refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    PeerLink link(0);
    ScriptedPrompts prompts;
    NoView view;
    ConnectionManager manager(link, prompts, view);
    ListedGames games;
    games.rows = {{"Kodavci on bob", "Kodavci on bob", "127.0.0.1",
                   QStringLiteral("127.0.0.1:%1").arg(closedPort), false}};
    manager.setFoundGames(&games);
    // Stands in for the player picking the first row. An offer of another list, or of an empty
    // one, is cancelled, and the expected message then never comes.
    prompts.connectAnswerer = [&](FoundGames *offered) -> std::optional<Prompts::ConnectAnswer> {
        if (offered != &games || offered->games().isEmpty())
            return std::nullopt;
        return Prompts::ConnectAnswer{offered->games().first().connectText, offered->games().first().key};
    };
    manager.FileConnectItemClick();
    // Opening the dialog asks for one fresh look at the network.
    QCOMPARE(games.looks, 1);
    WAIT_FOR(!prompts.texts("message").isEmpty());
    QCOMPARE(prompts.texts("message"), QStringList{"That game did not answer (it may have closed)."});
    QCOMPARE(games.forgotten, QStringList{"Kodavci on bob"});

    // a typed address that does not answer is the old error
    prompts.connectAnswerer = nullptr;
    // The empty key marks an address typed by hand. The same dead port now gives the plain
    // connection error, and nothing is forgotten.
    prompts.connectAnswers.push_back(Prompts::ConnectAnswer{QStringLiteral("127.0.0.1:%1").arg(closedPort), {}});
    manager.FileConnectItemClick();
    WAIT_FOR(prompts.texts("message").size() == 2);
    QVERIFY(prompts.texts("message").last().startsWith("Connection error : 127.0.0.1"));
    QCOMPARE(games.forgotten.size(), 1);
}

void TestNetGameDiscovery::addressesNoPeerIsAt_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<uint>("itemFlags");
    QTest::addColumn<uint>("answerFlags");
    QTest::addColumn<bool>("listed");
    QTest::newRow("loopback") << "127.0.0.1" << 0 << 0u << 0u << false;
    QTest::newRow("loopback, elsewhere in 127/8") << "127.3.2.1" << 0 << 0u << 0u << false;
    QTest::newRow("unspecified") << "0.0.0.0" << 0 << 0u << 0u << false;
    QTest::newRow("multicast") << "224.0.0.251" << 0 << 0u << 0u << false;
    QTest::newRow("broadcast") << "255.255.255.255" << 0 << 0u << 0u << false;
    QTest::newRow("IPv6 loopback") << "::1" << 1 << 0u << 0u << false;
    QTest::newRow("IPv6 unspecified") << "::" << 1 << 0u << 0u << false;
    QTest::newRow("IPv6 multicast") << "ff02::fb" << 1 << 0u << 0u << false;
    QTest::newRow("loopback as IPv4-mapped IPv6") << "::ffff:127.0.0.1" << 1 << 0u << 0u << false;
    QTest::newRow("multicast flag on the answer only") << "127.0.0.1" << 0 << 4u << 4u << false;
    QTest::newRow("a game of this machine, by the item") << "127.0.0.1" << 0 << 8u << 0u << true;
    QTest::newRow("a game of this machine, by the answer") << "::1" << 1 << 0u << 8u << true;
    QTest::newRow("a neighbour") << "192.168.1.23" << 0 << 0u << 0u << true;
}

void TestNetGameDiscovery::addressesNoPeerIsAt()
{
    QFETCH(QString, address);
    QFETCH(int, protocol);
    QFETCH(uint, itemFlags);
    QFETCH(uint, answerFlags);
    QFETCH(bool, listed);
    Bed bed(*m_bus);
    NEED_BUS(bed);
    const QString name = QStringLiteral("Kodavci on mallory");
    // The third value is the set of flags returned with the resolve; the item's own flags go
    // separately into itemNew() below.
    bed.avahi->resolutions[name + "/" + QString::number(protocol)] = {address, 22, answerFlags};
    // a neighbour that resolves normally: once it is listed, mallory's answer has been heard
    bed.avahi->resolutions["Kodavci on zed/0"] = {"192.168.1.99", 1024};
    GameBrowser browser(bed.game, 1024);
    browser.lookAgain();
    WAIT_FOR(bed.avahi->callsOf("Start").size() == 1);
    bed.avahi->itemNew(2, protocol, name, itemFlags);
    bed.avahi->itemNew(2, 0, "Kodavci on zed", 0);
    // the answers come in the order asked: once zed is listed, mallory's was heard
    WAIT_FOR(bed.avahi->callsOf("ResolveService").size() == 2 && !browser.games().isEmpty());
    QStringList names;
    for (const FoundGame &g : browser.games())
        names << g.key;
    // A refused game leaves no trace to wait for. If mallory is refused, the list can only have
    // become non-empty through zed, whose answer comes later, so the absence is final and not just
    // early.
    QCOMPARE(names.contains(name), listed);
}

void TestNetGameDiscovery::namesAreQuotedInTheLog()
{
    Bed bed(*m_bus);
    NEED_BUS(bed);
    // A service name is free text from the network. This one holds a line break followed by what
    // looks like a genuine log line, an escape sequence for terminals and a character that
    // reverses the direction of text.
    const QString forged = QStringLiteral("x\nkodavci.net: found: \"Kodavci on bob\"\x1b[2J\u202e");
    bed.avahi->resolutions[forged + "/0"] = {"192.168.1.66", 1024};
    // A message handler is a plain function pointer, so the lambda cannot capture and needs a
    // static list. It is cleared because it would survive a repeated run.
    static QStringList lines;
    lines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &context, const QString &message) {
            if (QByteArray(context.category) == "kodavci.net")
                lines << message;
        });
    // A failed WAIT_FOR returns early, and the guard puts the old handler back on that path too.
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    {
        // The inner block destroys the browser while the handler is still installed, so anything
        // it logs on the way out is checked as well.
        GameBrowser browser(bed.game, 1024);
        browser.lookAgain();
        WAIT_FOR(bed.avahi->callsOf("Start").size() == 1);
        bed.avahi->itemNew(2, 0, forged, 0);
        WAIT_FOR(browser.games().size() == 1);
        browser.forget(forged);
        bed.avahi->itemNew(2, 0, forged, 0);
        WAIT_FOR(browser.games().size() == 1);
        bed.avahi->itemRemove(2, 0, forged);
        WAIT_FOR(browser.games().isEmpty());
    }
    // Without a minimum, the loop below would pass on an empty list.
    QVERIFY(lines.size() >= 3);
    const QString quoted = QStringLiteral("\"x\\nkodavci.net: found: \\\"Kodavci on bob\\\"\\u001b[2J\\u202e\"");
    for (const QString &line : std::as_const(lines)) {
        for (const QChar c : line)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7f && c.unicode() != 0x202e,
                     qPrintable(QString::number(c.unicode(), 16) + " in a log line"));
        if (line.contains("bob"))
            QVERIFY2(line.contains(quoted), qPrintable(line));
    }
}

void TestNetGameDiscovery::manyGamesTheRealOneIsListed()
{
    // a bus that holds a connection to 128 pending calls, as the system bus does
    PrivateBus bus(128);
    Bed bed(bus);
    NEED_BUS(bed);
    bed.avahi->resolveTakesMs = 2;
    // The real game is sent last, behind these 1000. At least 1002 resolves are needed in the end:
    // one for each of the others, bob's failed one and his second try.
    const int others = 1000;
    for (int i = 0; i < others; ++i)
        bed.avahi->resolutions[QStringLiteral("Kodavci on flood%1/0").arg(i)] = {"192.168.1.200", 1024};
    const QString real = QStringLiteral("Kodavci on bob");
    bed.avahi->resolutions[real + "/0"] = {"192.168.1.23", 1024};
    // and its first answer is a failure, as a busy daemon's may be
    bed.avahi->failOnce << real;
    GameBrowser browser(bed.game, 1024);
    browser.setTiming(quick());
    browser.lookAgain();
    WAIT_FOR(bed.avahi->callsOf("Start").size() == 1);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < others; ++i)
        bed.avahi->itemNew(2, 0, QStringLiteral("Kodavci on flood%1").arg(i), 0);
    bed.avahi->itemNew(2, 0, real, 0);
    const auto listed = [&] {
        const QList<FoundGame> rows = browser.games();
        return std::any_of(rows.cbegin(), rows.cend(), [&](const FoundGame &g) { return g.key == real; });
    };
    // Three seconds instead of the usual 20, because the point is how soon the real game shows up
    // and not just that it does. The rest of the list is awaited afterwards with the longer limit.
    QVERIFY(waitFor(listed, 3000));
    qInfo("listed after %lld ms", clock.elapsed());
    // never more asked at once than the bus allows
    QVERIFY(bed.avahi->callsOf("ResolveService").size() >= others + 2);
    WAIT_FOR(browser.games().size() == others + 1);
}

void TestNetGameDiscovery::pickConnectsToTheHeldAddress()
{
    Bed bed(*m_bus);
    NEED_BUS(bed);
    // A plain listening socket is enough to play the other copy, since the test ends once a
    // connection arrives.
    QTcpServer game;
    QVERIFY(game.listen(QHostAddress::LocalHost));
    // another copy on this machine, as the daemon marks it
    bed.avahi->resolutions["Kodavci on alice #2/0"] = {"127.0.0.1", game.serverPort(), 8};
    GameBrowser browser(bed.game, 1024);
    browser.lookAgain();
    WAIT_FOR(bed.avahi->callsOf("Start").size() == 1);
    // Flag 8 is needed for the row to exist at all: a loopback address without it is not listed.
    bed.avahi->itemNew(2, 0, "Kodavci on alice #2", 8);
    WAIT_FOR(browser.games().size() == 1);

    PeerLink link(0);
    ScriptedPrompts prompts;
    NoView view;
    ConnectionManager manager(link, prompts, view);
    manager.setFoundGames(&browser);
    // the answer is the game's key; the text beside it is not read for a pick
    prompts.connectAnswers.push_back(Prompts::ConnectAnswer{QStringLiteral("shown text"), "Kodavci on alice #2"});
    manager.FileConnectItemClick();
    // "shown text" is no address, so a connection here proves that the manager looked the key up
    // in the browser and used the address held there.
    WAIT_FOR(game.hasPendingConnections());
    QVERIFY(prompts.texts("message").isEmpty());
}

// The guiless main provides a QCoreApplication, whose event loop D-Bus and the sockets need, and
// so the tests run without a display.
QTEST_GUILESS_MAIN(TestNetGameDiscovery)
#include "tst_net_game_discovery.moc"
