// The program's wiring of the games on this network: the listening game is advertised through
// the bus it is given, Connect is handed the list, and without a bus neither happens.
#include "app/composition.h"
#include "fake_avahi.h"
#include "scripted_prompts.h"

#include <QtTest>
#include <memory>

using namespace kodavci;

#define WAIT_FOR(cond) QTRY_VERIFY_WITH_TIMEOUT(cond, 20000)

class TestLanGames : public QObject {
    Q_OBJECT
private slots:
    void listeningGameIsAdvertisedAndConnectLists();
    void withoutABusNothingIsAsked();

private:
    AppServices services(std::optional<QDBusConnection> bus)
    {
        AppServices s;
        s.clock = &m_clock;
        s.random = &m_random;
        s.prompts = &m_prompts;
        // With port 0 the system picks a free port, so the number to expect must be read back from
        // the link once it listens.
        s.port = 0;
        s.avahiBus = bus;
        return s;
    }
    // The services hold plain addresses of these three members, so they have to outlive the
    // Composition that each slot builds.
    FixedClock m_clock;
    EngineRandom m_random{7};
    ScriptedPrompts m_prompts;
};

void TestLanGames::listeningGameIsAdvertisedAndConnectLists()
{
    PrivateBus bus;
    if (!bus.isRunning())
        QSKIP("dbus-daemon is not installed (package dbus): no private bus for the fake Avahi");
    FakeAvahi avahi(bus.connect(QStringLiteral("kodavci_fake_avahi")));
    // The fake must be on the bus before the game is built and starts listening.
    avahi.appear();
    Composition game(services(bus.connect(QStringLiteral("kodavci_game"))));
    QVERIFY(game.advertiser() && game.gameBrowser());

    game.connection().FileListenItemClick();
    QVERIFY(game.peerLink().isListening());
    WAIT_FOR(game.advertiser()->isEstablished());
    // Argument 7 of Avahi's AddService is the port. It has to be the one really bound, not the 0
    // that was asked for.
    QCOMPARE(avahi.callsOf("AddService").last().arguments.value(7).toUInt(),
             uint(game.peerLink().serverPort()));

    m_prompts.connectAnswers.push_back(std::nullopt);
    game.connection().FileConnectItemClick();
    QCOMPARE(m_prompts.connectGames, static_cast<FoundGames *>(game.gameBrowser()));
    // The call crosses the bus asynchronously, so it is waited for; exactly one Start is accepted.
    WAIT_FOR(avahi.callsOf("Start").size() == 1);

    // Listen off withdraws
    game.connection().FileListenItemClick();
    WAIT_FOR(avahi.published.isEmpty());
}

void TestLanGames::withoutABusNothingIsAsked()
{
    Composition game(services(std::nullopt));
    QVERIFY(!game.advertiser() && !game.gameBrowser());
    m_prompts.connectAnswers.push_back(std::nullopt);
    game.connection().FileConnectItemClick();
    // The prompt is still shown, only with no list behind it.
    QCOMPARE(m_prompts.connectGames, nullptr);
}

QTEST_MAIN(TestLanGames)
#include "tst_lan_games.moc"
