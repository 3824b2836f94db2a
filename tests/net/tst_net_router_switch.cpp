// The Internet menu's "ask the router" switch in the whole program: its stored state, what
// turning it off and on sends to the router while the game listens, and My IP Address's box.
#include "app/composition.h"
#include "fixed_clock.h"
#include "core/clock.h"
#include "core/random.h"
#include "scripted_prompts.h"
#include "scripted_router.h"
#include "ui/my_address_dialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace kodavci;

// Runs a real Composition against a scripted router, a fixed clock and scripted prompts, driving
// it through menu actions and connection handlers and then reading back widgets, stored settings
// and the router's recorded calls. Settings and their temporary folder belong to the test, not to
// Game, so what one Game stores can be read by another object on the same path. Mapping results
// arrive while the event loop runs, so they are polled for before anything that depends on them is
// checked.
class TestRouterSwitch : public QObject {
    Q_OBJECT
private slots:
    void switchIsKeptAndObeyed_data();
    void switchIsKeptAndObeyed();
    void myAddressBoxCopiesTheAddress();
    void lastTypedAddressIsOfferedAfterARestart();
};

namespace {

struct Game {
    // The fixed seed keeps runs repeatable, and port 0 is the socket convention for letting the
    // system pick a free port.
    explicit Game(RouterSetting &setting, const std::shared_ptr<Script> &router) : random(7)
    {
        AppServices services;
        services.clock = &clock;
        services.random = &random;
        services.prompts = &prompts;
        services.port = 0;
        services.routerSetting = &setting;
        services.routers = {factoryOf(router)};
        game = std::make_unique<Composition>(services);
        // shown, the window has its menus, as it has after the start-up
        game->window().show();
    }
    QAction *routerItem() { return game->window().findChild<QAction *>(QStringLiteral("RouterItem")); }

    // The services hand out pointers to these three, so game stays declared last: members are
    // destroyed in reverse order, and the Composition goes before what it points to.
    FixedClock clock;
    EngineRandom random;
    ScriptedPrompts prompts;
    std::unique_ptr<Composition> game;
};

} // namespace

void TestRouterSwitch::switchIsKeptAndObeyed_data()
{
    QTest::addColumn<int>("stored"); // -1: never set
    QTest::newRow("first run: on") << -1;
    QTest::newRow("kept on") << 1;
    QTest::newRow("kept off") << 0;
}

void TestRouterSwitch::switchIsKeptAndObeyed()
{
    QFETCH(int, stored);
    QTemporaryDir dir;
    RouterSetting setting(dir.filePath(QStringLiteral("kodavci/settings.ini")));
    // With -1 nothing is written, so the default is what gets tested: -1 != 0 makes the expected
    // state on.
    if (stored >= 0)
        setting.setAskRouter(stored == 1);
    const bool on = stored != 0;
    auto router = std::make_shared<Script>();
    Game g(setting, router);
    QVERIFY(g.routerItem());
    QCOMPARE(g.routerItem()->isChecked(), on);
    QCOMPARE(g.game->portMapper()->isEnabled(), on);

    g.game->connection().FileListenItemClick();
    QVERIFY(g.game->peerLink().isListening());
    if (on) {
        // passOn() stays empty until a mapping exists, so the status text is read only after this
        // wait.
        QTRY_VERIFY_WITH_TIMEOUT(g.game->portMapper()->passOn().has_value(), 10000);
        QVERIFY(g.game->window().statusText().contains(QStringLiteral("Give your friend 6.0.0.1")));
    }
    // the player flips it while listening: off removes the mapping, on asks again
    g.routerItem()->trigger();
    // A second RouterSetting on the same location shows that the flip reached storage, not just
    // the first object.
    QCOMPARE(RouterSetting(setting.location()).askRouter(), !on);
    if (on) {
        QTRY_COMPARE_WITH_TIMEOUT(router->count("remove"), 1, 10000);
        QVERIFY(!g.game->portMapper()->passOn());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(g.game->portMapper()->passOn().has_value(), 10000);
    }
    // One search in every row: when on, listening makes it and switching off adds none; when off,
    // only the flip makes it, so a search made while off would give 2.
    QCOMPARE(router->count("find"), 1);
}

void TestRouterSwitch::myAddressBoxCopiesTheAddress()
{
    QTemporaryDir dir;
    RouterSetting setting(dir.filePath(QStringLiteral("settings.ini")));
    auto router = std::make_shared<Script>();
    Game g(setting, router);
    g.game->connection().FileListenItemClick();
    QTRY_VERIFY_WITH_TIMEOUT(g.game->portMapper()->passOn().has_value(), 10000);
    const QString address = g.game->connection().passOnAddress();
    QVERIFY(address.startsWith(QStringLiteral("6.0.0.1")));

    g.game->window().findChild<QAction *>(QStringLiteral("MyIpAddress1"))->trigger();
    auto *box = g.game->window().findChild<MyAddressDialog *>();
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible()); // opened without a loop of its own: the test goes on
    auto *text = box->findChild<QLabel *>(QStringLiteral("addressText"));
    QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    // The newline pins the end of the address, while the copy button must yield the address alone.
    QVERIFY(text->text().startsWith(QStringLiteral("Your IP address is : ") + address + QLatin1Char('\n')));
    QVERIFY(!text->accessibleName().isEmpty());
    QCOMPARE(text->accessibleDescription(), text->text());
    // Emptied first, so that text left from earlier cannot satisfy the comparison.
    QApplication::clipboard()->clear();
    box->findChild<QPushButton *>(QStringLiteral("copyButton"))->click();
    QCOMPARE(QApplication::clipboard()->text(), address);
    box->accept();
}

void TestRouterSwitch::lastTypedAddressIsOfferedAfterARestart()
{
    QTemporaryDir dir;
    RouterSetting setting(dir.filePath(QStringLiteral("kodavci/settings.ini")));
    auto router = std::make_shared<Script>();
    // Recorded as title, label and offered text joined by bars; nothing after the last bar means
    // an empty field.
    const QString connect = QStringLiteral("Computer to connect to|IP Address:|");
    {
        // The inner scope destroys this Game before the next is built, standing in for a restart
        // on the same settings.
        Game g(setting, router);
        // The surrounding spaces are deliberate: the address comes back below without them.
        g.prompts.textAnswers.push_back(QStringLiteral(" 127.0.0.1:9 "));
        g.game->connection().FileConnectItemClick();
        QCOMPARE(g.prompts.texts("text"), QStringList{connect});
        // a picked game is not what the player typed: not kept
        g.prompts.connectAnswers.push_back(Prompts::ConnectAnswer{QStringLiteral("127.0.0.2:9"), "Kodavci on bob"});
        g.game->connection().FileConnectItemClick();
    }
    Game again(setting, router);
    again.game->connection().FileConnectItemClick();
    QCOMPARE(again.prompts.texts("text"), QStringList{connect + "127.0.0.1:9"});
}

QTEST_MAIN(TestRouterSwitch)
#include "tst_net_router_switch.moc"
