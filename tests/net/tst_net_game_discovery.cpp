/*
 * Drives the advertiser and the browser of network games against a fake Avahi daemon on a private
 * D-Bus. A test builds a Bed, scripts the fake (names taken, resolutions, hung or gone), calls the
 * object under test and then waits, because the answers arrive through the event loop. Results are
 * read at both ends: the calls and published names the fake recorded, and the state, name or rows
 * of the object itself. The last test needs no bus: it runs the connection manager on a real link
 * with scripted prompts and a hand-filled list of games.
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
#include <QNetworkInterface>
#include <QTcpServer>
#include <QtTest>
#include <memory>

using namespace kodavci;

// Runs the event loop until the condition holds and fails the test after 20 s. The condition is
// evaluated again and again, so it must have no side effects. On failure the macro returns from
// the enclosing function, which therefore has to be a void test function.
#define WAIT_FOR(cond) QTRY_VERIFY_WITH_TIMEOUT(cond, 20000)

namespace {

// A private bus with the fake daemon on one connection and the game on another.
struct Bed {
    // Without a running bus the constructor returns early and avahi stays null, so a test must
    // pass NEED_BUS before it touches bed.avahi.
    Bed()
    {
        if (!bus.isRunning())
            return;
        // Two connections, so that the game's calls really cross the bus to another peer and are
        // answered later, as with a daemon in its own process.
        daemonSide = bus.connect(QStringLiteral("kodavci_fake_avahi"));
        game = bus.connect(QStringLiteral("kodavci_game"));
        avahi = std::make_unique<FakeAvahi>(daemonSide);
        avahi->appear();
    }
    // Declared first and so destroyed last: the fake goes before the connection it was built on,
    // and both connections go before the bus.
    PrivateBus bus;
    // QDBusConnection has no default constructor, so both fields start as unconnected placeholders
    // until the constructor assigns them.
    QDBusConnection daemonSide{QString()};
    QDBusConnection game{QString()};
    std::unique_ptr<FakeAvahi> avahi;
};

// A macro and not a function, because QSKIP has to return from the test itself.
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

// The TXT records travel as an array of byte arrays, which Qt hands over as a QDBusArgument still
// to be unpacked. The order of the records is kept, so comparisons depend on it.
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

// The connection manager needs a view, but the test that uses this one judges by the prompts and
// the list of games.
struct NoView : NetworkView {
    void setStatusText(const QString &) override {}
    void setListenChecked(bool) override {}
};

// The list as the Connect dialog sees it, with what was forgotten.
struct ListedGames : FoundGames {
    State state() const override { return State::Listed; }
    QList<FoundGame> games() const override { return rows; }
    void lookAgain() override { ++looks; }
    // Only notes the key and leaves the rows alone, so a test sees exactly which calls the manager
    // made.
    void forget(const QString &key) override { forgotten << key; }
    QList<FoundGame> rows;
    QStringList forgotten;
    int looks = 0;
};

} // namespace

// QtTest runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row.
class TestNetGameDiscovery : public QObject {
    Q_OBJECT
private slots:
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
};

// The name may take 63 bytes of UTF-8. "Kodavci on " uses 11, which leaves 52 for the host, and a
// cut must fall between whole letters.
void TestNetGameDiscovery::serviceName_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short") << "alice" << "Kodavci on alice";
    const QString ascii(60, QLatin1Char('a'));
    // 60 letters are 8 too many: 11 + 52 = 63, so exactly the limit is still allowed.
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
    // Counted in bytes, not characters: the Turkish row gives only 37 characters but already 63
    // bytes.
    QVERIFY(name.toUtf8().size() <= 63);
}

// The group's state signal and the reply to Commit can reach the game in either order, and both
// must end in an established advert.
void TestNetGameDiscovery::advertises_data()
{
    QTest::addColumn<bool>("statesFirst");
    QTest::newRow("Commit answered, then established") << false;
    QTest::newRow("established before Commit's answer") << true;
}

void TestNetGameDiscovery::advertises()
{
    QFETCH(bool, statesFirst);
    Bed bed;
    NEED_BUS(bed);
    // Has to be set before advertise(), which starts the exchange with the daemon.
    bed.avahi->statesBeforeCommitReply = statesFirst;
    GameAdvertiser advertiser(bed.game);
    advertiser.advertise(4321);
    WAIT_FOR(advertiser.isEstablished());
    QCOMPARE(advertiser.name(), QStringLiteral("Kodavci on alice"));
    const QList<FakeAvahi::Call> added = bed.avahi->callsOf("AddService");
    // The arguments of AddService are checked by position: 3 is the name, 4 the service type, 7
    // the port and 8 the TXT records.
    QCOMPARE(added.size(), 1);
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
    // Two adverts but a single EntryGroupNew: withdrawing keeps the group on the daemon instead of
    // giving it up.
    QCOMPARE(bed.avahi->callsOf("EntryGroupNew").size(), 1);
    QCOMPARE(bed.avahi->callsOf("AddService").size(), 2);
}

void TestNetGameDiscovery::takesTheAlternativeName_data()
{
    QTest::addColumn<bool>("onThisMachine");
    QTest::newRow("another machine has the name") << false;
    QTest::newRow("another program here has the name") << true;
}

// Avahi refuses a name held on the same machine in the reply to AddService, while a clash with
// another machine shows up later as a state of the group. Both ways must lead to the same retry
// under the daemon's alternative name.
void TestNetGameDiscovery::takesTheAlternativeName()
{
    QFETCH(bool, onThisMachine);
    Bed bed;
    NEED_BUS(bed);
    (onThisMachine ? bed.avahi->localNames : bed.avahi->remoteNames) << "Kodavci on alice";
    GameAdvertiser advertiser(bed.game);
    advertiser.advertise(1024);
    WAIT_FOR(advertiser.isEstablished());
    QCOMPARE(advertiser.name(), QStringLiteral("Kodavci on alice #2"));
    QCOMPARE(bed.avahi->published.values(), QStringList{"Kodavci on alice #2"});
    // Asked once: the first alternative is accepted, so there is no second round.
    QCOMPARE(bed.avahi->callsOf("GetAlternativeServiceName").size(), 1);
    // the group was emptied before the new name went in
    const QStringList members = bed.avahi->members();
    // The last Reset and AddService are the ones looked at, since earlier calls may belong to the
    // first try. The order needed is alternative name, Reset, AddService.
    QVERIFY(members.lastIndexOf("Reset") > members.indexOf("GetAlternativeServiceName"));
    QVERIFY(members.lastIndexOf("AddService") > members.lastIndexOf("Reset"));
}

// A game is offered only while its link listens and the place of the peer is free. The test walks
// one link through a peer arriving, leaving and being dropped, and then through the end of
// listening.
void TestNetGameDiscovery::followsTheListeningLink()
{
    Bed bed;
    NEED_BUS(bed);
    PeerLink server(0);
    GameAdvertiser advertiser(bed.game);
    // Followed before listening starts, so the advert has to come from the link's change of state.
    advertiser.follow(server);
    QVERIFY(server.startListening());
    WAIT_FOR(advertiser.isEstablished());
    // The link was made with port 0 and the system chose a free one, so the advert must carry the
    // real port and not the one asked for.
    QCOMPARE(bed.avahi->callsOf("AddService").last().arguments.value(7).toUInt(),
             uint(server.serverPort()));

    // a peer takes the place: withdrawn
    PeerLink client(0);
    client.setPeerPort(server.serverPort());
    client.connectToHost(QStringLiteral("127.0.0.1"));
    // wanted() tells what the advertiser aims at and changes before the daemon has answered;
    // isEstablished() follows only later. Hence the two waits, one for the decision and one for
    // its effect.
    WAIT_FOR(server.hasServerPeer() && !advertiser.wanted());
    // the daemon empties the group before the advertiser has its answer
    WAIT_FOR(bed.avahi->published.isEmpty() && !advertiser.isEstablished());

    // it leaves while the server still listens: advertised again
    client.closeClient();
    WAIT_FOR(!server.hasServerPeer());
    WAIT_FOR(advertiser.isEstablished());
    // Exactly one name: the return to the list must not leave a second record behind.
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

// The second link asks for the port the first already holds, so its startListening() fails. An
// advert would then lead players to the other copy.
void TestNetGameDiscovery::copyThatCannotListenDoesNotAdvertise()
{
    Bed bed;
    NEED_BUS(bed);
    PeerLink first(0);
    QVERIFY(first.startListening());
    PeerLink second(first.serverPort());
    GameAdvertiser advertiser(bed.game);
    advertiser.follow(second);
    QVERIFY(!second.startListening());
    // whatever the queued reactions do, they ask the daemon nothing
    QTest::qWait(200);
    QVERIFY(!advertiser.wanted());
    // Counts calls of every kind, so not even an unused group may be asked for. Since nothing is
    // expected to happen, there is no condition to wait for and a fixed pause stands in.
    QCOMPARE(bed.avahi->calls.size(), 0);
}

void TestNetGameDiscovery::listsResolvedGamesOneRowEach()
{
    Bed bed;
    NEED_BUS(bed);
    // The interface must really exist, because its index is turned into the name that ends up in
    // the IPv6 address.
    const int lo = QNetworkInterface::interfaceIndexFromName(QStringLiteral("lo"));
    const QString loName = QNetworkInterface::interfaceNameFromIndex(lo);
    auto &r = bed.avahi->resolutions;
    // The keys are name/protocol, with 0 for IPv4 and 1 for IPv6, so one game can resolve to a
    // different address on each.
    r["Kodavci on bob/0"] = {"192.168.1.23", 1024};
    r["Kodavci on bob/1"] = {"fe80::23", 1024};
    r["Kodavci on carol/1"] = {"fe80::42", 2048};
    // "Kodavci on dave" never resolves

    GameBrowser browser(bed.game, 1024);
    QCOMPARE(browser.state(), FoundGames::State::Looking);
    browser.lookAgain();
    // Items are sent only once Start has arrived. Before that the browser is merely prepared and
    // not yet ready for them.
    WAIT_FOR(bed.avahi->callsOf("Start").size() == 1);
    const QList<QVariant> prepared = bed.avahi->callsOf("ServiceBrowserPrepare").value(0).arguments;
    QCOMPARE(prepared.value(2).toString(), QStringLiteral("_kodavci._tcp"));

    // Fed in the wrong order on purpose, carol before bob and IPv6 before IPv4, so the order
    // checked below cannot be that of arrival.
    bed.avahi->itemNew(lo, 1, "Kodavci on carol", 0);
    bed.avahi->itemNew(lo, 1, "Kodavci on bob", 0);
    bed.avahi->itemNew(lo, 0, "Kodavci on bob", 0);
    bed.avahi->itemNew(lo, 0, "Kodavci on dave", 0);
    bed.avahi->allForNow();
    // The address is part of the condition because bob may already have a row from IPv6 while the
    // IPv4 answer is under way. The silent dave neither gets a row nor holds up the Listed state.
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
    // The number of rows stays 2 through this change, so only the address tells that the removal
    // has arrived.
    WAIT_FOR(browser.games().size() == 2 && browser.games().first().address != "192.168.1.23");
    // Port 1024 is the game's own, so the IPv6 address is shown without brackets, unlike carol's
    // with :2048.
    QCOMPARE(rowTexts(browser).first(),
             "Kodavci on bob|fe80::23%" + loName + "|fe80::23%" + loName);
    bed.avahi->itemRemove(lo, 1, "Kodavci on bob");
    bed.avahi->itemRemove(lo, 1, "Kodavci on carol");
    WAIT_FOR(browser.games().isEmpty());
    // An empty list is still Listed: finding no games is not the same as having no daemon.
    QCOMPARE(browser.state(), FoundGames::State::Listed);
}

void TestNetGameDiscovery::ownAndSameMachineGames()
{
    Bed bed;
    NEED_BUS(bed);
    bed.avahi->resolutions["Kodavci on alice/0"] = {"192.168.1.5", 1024};
    bed.avahi->resolutions["Kodavci on alice #2/0"] = {"192.168.1.5", 1025};
    GameBrowser browser(bed.game, 1024);
    browser.lookAgain();
    WAIT_FOR(bed.avahi->callsOf("Start").size() == 1);
    // Both items carry 8; what sets our own apart is 16. It gets no row, while the other copy is
    // listed and marked as here.
    bed.avahi->itemNew(2, 0, "Kodavci on alice", 8 | 16);   // our own
    bed.avahi->itemNew(2, 0, "Kodavci on alice #2", 8 | 4); // another copy here
    WAIT_FOR(!browser.games().isEmpty());
    QCOMPARE(rowTexts(browser), QStringList{"Kodavci on alice #2|192.168.1.5|192.168.1.5:1025|here"});
    // Only one item was resolved although both have a resolution: our own is dropped before the
    // daemon is asked for its address.
    QCOMPARE(bed.avahi->callsOf("ResolveService").size(), 1);
}

void TestNetGameDiscovery::forgottenGameComesBackWhenItAnswers()
{
    Bed bed;
    NEED_BUS(bed);
    bed.avahi->resolutions["Kodavci on bob/0"] = {"192.168.1.23", 1024};
    GameBrowser browser(bed.game, 1024);
    browser.lookAgain();
    WAIT_FOR(bed.avahi->callsOf("Start").size() == 1);
    bed.avahi->itemNew(2, 0, "Kodavci on bob", 0);
    WAIT_FOR(browser.games().size() == 1);
    // Takes effect at once, with no answer to wait for, so the row is gone in the next line.
    browser.forget("Kodavci on bob");
    QVERIFY(browser.games().isEmpty());
    // the next look asks it again
    browser.lookAgain();
    // The fake announces nothing new here, so the row must come from an item the browser still
    // remembers after forget().
    WAIT_FOR(browser.games().size() == 1);
    // and one that no longer resolves goes
    bed.avahi->resolutions.clear();
    browser.lookAgain();
    WAIT_FOR(browser.games().isEmpty());
}

// The daemon takes calls and never answers. Neither object may block its caller, and the browser
// must give up once the call times out.
void TestNetGameDiscovery::hungDaemonNeverWaits()
{
    Bed bed;
    NEED_BUS(bed);
    bed.avahi->hung = true;
    GameBrowser browser(bed.game, 1024);
    // A call that waited for its answer would take the whole timeout: well above what a busy
    // machine under sanitizers needs to send a call and go on.
    constexpr int timeoutMs = 2000;
    // Set before the first call, so that the short timeout covers it.
    browser.setCallTimeout(timeoutMs);
    GameAdvertiser advertiser(bed.game);
    advertiser.setCallTimeout(timeoutMs);
    QElapsedTimer clock;
    clock.start();
    browser.lookAgain();
    advertiser.advertise(1024);
    // Both calls together must return within 1000 ms, half of one timeout; a single blocking call
    // would take 2000 ms.
    QVERIFY2(clock.elapsed() < timeoutMs / 2, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(browser.state(), FoundGames::State::Looking);
    WAIT_FOR(browser.state() == FoundGames::State::Unavailable);
    QVERIFY(!advertiser.isEstablished());
    // the next look starts again, without waiting either
    clock.restart();
    browser.lookAgain();
    QVERIFY2(clock.elapsed() < timeoutMs / 2, qPrintable(QString::number(clock.elapsed())));
    // A new look does not go back to Looking while the daemon stays silent; the last known state
    // is kept.
    QCOMPARE(browser.state(), FoundGames::State::Unavailable);
}

void TestNetGameDiscovery::absentDaemonAndNoBus()
{
    {
        GameBrowser browser(QDBusConnection(QStringLiteral("kodavci_no_such_bus")), 1024);
        browser.lookAgain();
        // Compared without a wait: on a connection that was never made, the browser knows at once
        // that it has no daemon.
        QCOMPARE(browser.state(), FoundGames::State::Unavailable);
        GameAdvertiser advertiser(QDBusConnection(QStringLiteral("kodavci_no_such_bus")));
        advertiser.advertise(1024);
        QVERIFY(!advertiser.isEstablished());
    }
    Bed bed;
    NEED_BUS(bed);
    // The daemon is gone before the browser exists, so the browser meets its absence on the first
    // look and not as a departure.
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
    bed.avahi->appear();
    // No second lookAgain() is made: the browser has to notice the daemon's arrival. The count of
    // 1 also shows that the failed look never got as far as Start.
    WAIT_FOR(bed.avahi->callsOf("Start").size() == 1);
    bed.avahi->itemNew(2, 0, "Kodavci on bob", 0);
    bed.avahi->allForNow();
    WAIT_FOR(browser.state() == FoundGames::State::Listed && browser.games().size() == 1);
}

void TestNetGameDiscovery::daemonLeavesAndComesBack()
{
    Bed bed;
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
    // The rows go with the daemon, since nothing would report their removal any more.
    QVERIFY(browser.games().isEmpty());
    WAIT_FOR(!advertiser.isEstablished());

    bed.avahi->appear();
    // a new group and a new browser on the new daemon
    WAIT_FOR(advertiser.isEstablished());
    // The old group died with the daemon, so the advertiser must ask for another, unlike after
    // withdraw(), where the group is kept.
    QCOMPARE(bed.avahi->callsOf("EntryGroupNew").size(), 2);
    QCOMPARE(bed.avahi->published.values(), QStringList{"Kodavci on alice"});
    WAIT_FOR(bed.avahi->callsOf("Start").size() == 2);
    // The new daemon has to announce the game again; rows from before the break are not brought
    // back.
    bed.avahi->itemNew(2, 0, "Kodavci on bob", 0);
    bed.avahi->allForNow();
    WAIT_FOR(browser.state() == FoundGames::State::Listed && browser.games().size() == 1);
}

void TestNetGameDiscovery::pickedGameThatDoesNotAnswerIsDropped()
{
    // a port nobody listens on
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        // Listening without a port lets the system choose a free one. The probe closes at the end
        // of the block, so a connection to that port is refused quickly instead of timing out.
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
    // Answers like a player who picks the first row. If the manager offers another list or an
    // empty one, the answer is a cancel and the wait for the message below fails.
    prompts.connectAnswerer = [&](FoundGames *offered) -> std::optional<Prompts::ConnectAnswer> {
        if (offered != &games || offered->games().isEmpty())
            return std::nullopt;
        return Prompts::ConnectAnswer{offered->games().first().connectText, offered->games().first().key};
    };
    manager.FileConnectItemClick();
    // Opening the dialog asks for one fresh look, and does so before the click handler returns.
    QCOMPARE(games.looks, 1);
    WAIT_FOR(!prompts.texts("message").isEmpty());
    QCOMPARE(prompts.texts("message"), QStringList{"That game did not answer (it may have closed)."});
    // The key given with the answer is what ties the failed connection to its row, so exactly that
    // row is forgotten.
    QCOMPARE(games.forgotten, QStringList{"Kodavci on bob"});

    // a typed address that does not answer is the old error
    prompts.connectAnswerer = nullptr;
    // The same closed port but no key, as for an address typed by hand: the manager then has no
    // row to forget and reports the error with the address.
    prompts.connectAnswers.push_back(Prompts::ConnectAnswer{QStringLiteral("127.0.0.1:%1").arg(closedPort), {}});
    manager.FileConnectItemClick();
    WAIT_FOR(prompts.texts("message").size() == 2);
    QVERIFY(prompts.texts("message").last().startsWith("Connection error : 127.0.0.1"));
    // Still 1, from the picked game: the typed address added nothing.
    QCOMPARE(games.forgotten.size(), 1);
}

// Runs with an event loop but no GUI, so the tests need no display.
QTEST_GUILESS_MAIN(TestNetGameDiscovery)
#include "tst_net_game_discovery.moc"
