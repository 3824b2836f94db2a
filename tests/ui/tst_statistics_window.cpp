/*
 * Drives the statistics window together with a real MatchController and StatisticsStore, while
 * scripted prompts answer the questions and a recording view stands in for the main window. init()
 * builds the chain anew for each test row: the store on a temporary ini file, the match on
 * m_stats, the window on the match. Opening the window emits activated, on which the match
 * computes the rating and limits the counters; the clear button asks first and emits
 * clearRequested only after a yes. The tests then read the labels, the colour squares, m_view,
 * m_stats and the file.
 */
#include "core/rating.h"
#include "fixed_clock.h"
#include "match/match_controller.h"
#include "recording_view.h"
#include "scripted_random.h"
#include "scripted_prompts.h"
#include "ui/colour_square.h"
#include "ui/pictures.h"
#include "ui/dialog_prompts.h"
#include "store/statistics_store.h"
#include "ui/statistics_window.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

using namespace kodavci;

class TestStatisticsWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layout_data();
    void layout();
    void texts();
    void openingWithEmptyStatistics();
    void openingLimitsCountersInMemory();
    void clearSavesZerosAndKeepsPreferences();
    void clearAnsweredNoKeepsEverything();
    void clearAsksInTheGamesOwnBox_data();
    void clearAsksInTheGamesOwnBox();
    void screenReadersHearTheValues();
    void okayCloses();

private:
    // Gives null for an unknown name. Most callers use the result unchecked, so a renamed label
    // crashes them; texts() checks each name first.
    QLabel *label(const char *name) const { return m_window->findChild<QLabel *>(QLatin1String(name)); }
    ColourSquare *square(const char *name) const
    {
        return m_window->findChild<ColourSquare *>(QLatin1String(name));
    }
    QStringList counterTexts() const;
    QString iniPath() const { return m_dir.filePath(QStringLiteral("statistics.ini")); }
    // the window's requests go to the match, as the program wires them
    void wire(Ttarihform &window)
    {
        // Sender and receiver live in the same thread, so the slots run inside the emit: when
        // show() or a click returns, the match has already updated counters and rating. The tests
        // rely on this and do not wait.
        connect(&window, &Ttarihform::activated, m_match.get(), &MatchController::limitStatistics);
        connect(&window, &Ttarihform::clearRequested, m_match.get(), &MatchController::clearStatistics);
    }

    QTemporaryDir m_dir;
    TStatistics m_stats;
    std::unique_ptr<StatisticsStore> m_store;
    ScriptedPrompts m_prompts;
    RecordingView m_view;   // the main window, where the match shows the rating too
    ScriptedRandom m_random;
    FixedClock m_clock;
    // Members are destroyed in reverse order, so the match and the window, which work on the
    // members above, have to stay declared below them.
    std::unique_ptr<MatchController> m_match;
    std::unique_ptr<Ttarihform> m_window;
};

void TestStatisticsWindow::init()
{
    // Several tests take a missing file as proof that nothing was saved, so one left by an earlier
    // test must go first.
    QFile::remove(iniPath());
    // The match works on this very object, so tests can set counters in m_stats after init() and
    // the match sees them.
    m_stats = TStatistics{};
    m_store = std::make_unique<StatisticsStore>(iniPath());
    m_prompts = ScriptedPrompts{};
    m_view = RecordingView{};
    // The match gets a plain pointer to the store; m_store keeps the ownership and has to outlive
    // the match.
    m_match = std::make_unique<MatchController>(m_view, m_prompts, m_random, m_clock, m_stats, m_store.get());
    m_window = std::make_unique<Ttarihform>(*m_match, m_prompts);
    wire(*m_window);
}

void TestStatisticsWindow::cleanup()
{
    // The window was built on the match, so it goes first.
    m_window.reset();
    m_match.reset();
}

// Returns the four win counters, then the four loss counters, each in the order of the wins and
// losses arrays. losses[2] is therefore the seventh text, at index 6.
QStringList TestStatisticsWindow::counterTexts() const
{
    QStringList texts;
    for (const char *name : {"av", "wv", "jackv", "joev", "ad", "wd", "jackd", "joed"})
        texts << label(name)->text();
    return texts;
}

void TestStatisticsWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // The object name serves both as the row's name and as its data, so a failure names the
    // control at once.
    const auto row = [](const char *name, QRect r) { QTest::newRow(name) << QString::fromLatin1(name) << r; };
    row("Button1", {32, 264, 65, 25});
    row("Button2", {112, 264, 65, 25});
    row("rkutu", {151, 233, 11, 11});
    const char *levelShapes[] = {"Shape7", "Shape8", "Shape9", "Shape10"};
    // The steps are uneven (15, 16, 15), so the tops are listed; the bands below are 16 apart,
    // from 121 for Shape1 to 201 for Shape6.
    const int levelTops[] = {39, 54, 70, 85};
    for (int i = 0; i < 4; ++i)
        row(levelShapes[i], {56, levelTops[i], 11, 11});
    const char *bandShapes[] = {"Shape1", "Shape2", "Shape3", "Shape4", "Shape5", "Shape6"};
    for (int i = 0; i < 6; ++i)
        row(bandShapes[i], {127, 121 + 16 * i, 11, 11});
}

// The window is not shown here: the geometry must already be right after construction. Positions
// are relative to each control's parent.
void TestStatisticsWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    const auto *widget = m_window->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
}

void TestStatisticsWindow::texts()
{
    QCOMPARE(m_window->objectName(), QStringLiteral("tarihform"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Kodavci Statistics"));
    // the controls' client in its drawn size, centred in a window with room beside the caption
    // for a title bar that draws an icon and three buttons
    const QWidget *client = m_window->findChild<QWidget *>(QStringLiteral("client"));
    QCOMPARE(client->size(), QSize(201, 302));
    QCOMPARE(m_window->height(), 302);
    // QRect::right() is x + width - 1, hence the extra 1. An odd remainder cannot be split evenly,
    // so one pixel of difference passes: a 201 wide client at x 50 in a 302 wide window leaves 50
    // on the left and 51 on the right.
    QVERIFY(qAbs(client->x() - (m_window->width() - client->geometry().right() - 1)) <= 1);
    QFont bold = QApplication::font();
    bold.setBold(true);
    QVERIFY(m_window->width() - QFontMetrics(bold).horizontalAdvance(m_window->windowTitle()) >= 100);
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());

    struct Text {
        const char *name;
        const char *text;
        QPoint topLeft; // x < 0: right-aligned, -x is the right edge
        int pixelSize;
    };
    // These are the texts before the first opening: the rating label still reads 500, and a
    // computed rating replaces it only when the window is shown.
    const Text expected[] = {
        {"Label6", "won:", {89, 16}, 11},        {"Label5", "lost:", {151, 16}, 11},
        {"Label1", "averell", {12, 38}, 11},     {"Label2", "william", {12, 53}, 11},
        {"Label3", "jack", {27, 69}, 11},        {"Label4", "joe", {33, 84}, 11},
        {"Label15", "Your Rating:", {32, 232}, 11},
        {"av", "0", {-117, 38}, 11},             {"wv", "0", {-117, 53}, 11},
        {"jackv", "0", {-117, 69}, 11},          {"joev", "0", {-117, 84}, 11},
        {"ad", "0", {-176, 38}, 11},             {"wd", "0", {-176, 53}, 11},
        {"jackd", "0", {-176, 69}, 11},          {"joed", "0", {-176, 84}, 11},
        {"Label7", "0 - 499", {-122, 120}, 9},   {"Label8", "500 - 999", {-122, 136}, 9},
        {"Label9", "1000 - 1399", {-122, 152}, 9}, {"Label10", "1400 - 1799", {-122, 168}, 9},
        {"Label11", "1800 - 2299", {-122, 184}, 9}, {"Label12", "2300+", {-122, 200}, 9},
        {"ratinglabel", "500", {-148, 232}, 11},
    };
    for (const Text &t : expected) {
        const QLabel *l = label(t.name);
        QVERIFY2(l, t.name);
        QCOMPARE(l->text(), QLatin1String(t.text));
        QCOMPARE(l->font().pixelSize(), t.pixelSize);
        QCOMPARE(l->font().family(), installedFamily(QStringLiteral("Verdana")));
        QCOMPARE(l->y(), t.topLeft.y());
        if (t.topLeft.x() >= 0) {
            QCOMPARE(l->x(), t.topLeft.x());
        } else {
            // For av, -117 means that the first pixel past the label is at x 117. The left edge is
            // not checked, since a right-aligned label may be as wide as its numbers need.
            QCOMPARE(l->geometry().right() + 1, -t.topLeft.x());
            QVERIFY(l->alignment() & Qt::AlignRight);
        }
    }
    QVERIFY(label("ratinglabel")->width() >= 21);
    QCOMPARE(m_window->findChild<QPushButton *>("Button1")->text(), QStringLiteral("okay"));
    QCOMPARE(m_window->findChild<QPushButton *>("Button2")->text(), QStringLiteral("clear"));

    // Colours as 0xRRGGBB; the comparison masks out the alpha byte that QColor::rgb() adds. rkutu
    // is still white because no rating has coloured it yet.
    const std::pair<const char *, QRgb> colours[] = {
        {"Shape7", 0xFFFFFF}, {"Shape8", 0x9191FF}, {"Shape9", 0xFFFF00}, {"Shape10", 0xFF0000},
        {"Shape1", 0xFFFFFF}, {"Shape2", 0x33CC66}, {"Shape3", 0x9191FF}, {"Shape4", 0x50009F},
        {"Shape5", 0xFFFF00}, {"Shape6", 0xFF0000}, {"rkutu", 0xFFFFFF},
    };
    for (const auto &[name, rgb] : colours)
        QCOMPARE(square(name)->colour().rgb() & 0xFFFFFF, rgb);
}

// With no games at all the computed rating is 1000. That falls in the band 1000 - 1399, so rkutu
// takes the colour of Shape3, 0x9191FF.
void TestStatisticsWindow::openingWithEmptyStatistics()
{
    QSignalSpy computed(m_window.get(), &Ttarihform::activated);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(counterTexts(), QStringList(8, QStringLiteral("0")));
    QCOMPARE(label("ratinglabel")->text(), QStringLiteral("1000"));
    QCOMPARE(square("rkutu")->colour(), QColor(0x91, 0x91, 0xFF));
    QCOMPARE(computed.count(), 1);
    QCOMPARE(m_view.rating, 1000); // the main window shows the same rating
    QVERIFY(!QFile::exists(iniPath())); // showing saves nothing
}

// Pins the order of work on opening: the rating is computed from the counters as they stand, and
// only then are the counters limited to 0 to 999999. The first opening therefore shows the rating
// of the larger values, and the second that of the limited ones.
void TestStatisticsWindow::openingLimitsCountersInMemory()
{
    m_stats.wins[1] = 1500000;
    m_stats.wins[3] = std::numeric_limits<std::int32_t>::max();
    m_stats.losses[1] = -3;
    m_stats.losses[2] = 2300000;
    const int fromLargerValues = computeRating(m_stats);
    TStatistics limited = m_stats;
    limited.wins[1] = limited.wins[3] = limited.losses[2] = 999999;
    limited.losses[1] = 0;
    // Guards the test itself: if both sets of counters gave the same rating, the checks below
    // could not tell which one was used.
    QVERIFY(computeRating(limited) != fromLargerValues);
    QSignalSpy computed(m_window.get(), &Ttarihform::activated);

    m_window->show();
    // 1500000, 2300000 and the largest 32-bit value all become 999999, and -3 becomes 0.
    QCOMPARE(counterTexts(), (QStringList{"0", "999999", "0", "999999", "0", "0", "999999", "0"}));
    QCOMPARE(m_stats, limited);
    QCOMPARE(label("ratinglabel")->text(), QString::number(fromLargerValues));
    QCOMPARE(computed.count(), 1);
    QCOMPARE(m_view.rating, fromLargerValues);
    QCOMPARE(m_view.ratingColour, ratingBandColour(fromLargerValues));
    QCOMPARE(square("rkutu")->colour().rgb() & 0xFFFFFF, ratingBandColour(fromLargerValues));
    QVERIFY(!QFile::exists(iniPath()));

    // The next opening computes from what is held now.
    m_window->hide();
    // Each show() counts as a new opening, so hiding and showing again is enough to have the
    // rating computed anew.
    m_window->show();
    QCOMPARE(label("ratinglabel")->text(), QString::number(computeRating(limited)));
    QCOMPARE(m_stats, limited);
}

void TestStatisticsWindow::clearSavesZerosAndKeepsPreferences()
{
    // Fills all eight counters, from 10 to 80, so that one missed by the clearing would show.
    for (int i = 0; i < 8; ++i)
        m_stats.counter(i) = 10 * (i + 1);
    m_stats.turkish = true;
    m_stats.portrait = 7;
    m_stats.initMark = 1101;
    m_window->show();
    // The rating must differ from 1000 beforehand, or the check for 1000 after the clearing would
    // prove nothing.
    QVERIFY(label("ratinglabel")->text() != u"1000");

    QSignalSpy cleared(m_window.get(), &Ttarihform::clearRequested);
    // Created after show(), so the activation from the opening is not counted.
    QSignalSpy computed(m_window.get(), &Ttarihform::activated);
    // Queued before the click, because the question is asked and answered while the click is being
    // handled.
    m_prompts.confirmAnswers = {true};
    QTest::mouseClick(m_window->findChild<QPushButton *>("Button2"), Qt::LeftButton);

    QCOMPARE(m_prompts.texts(QStringLiteral("confirm")),
             QStringList{QStringLiteral("Clear all results? Every win and loss goes back to 0.")});
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(computed.count(), 0); // "clear" shows 1000 without computing
    QCOMPARE(m_view.rating, 1000);
    QCOMPARE(m_view.ratingColour, ratingStartColour);
    QCOMPARE(counterTexts(), QStringList(8, QStringLiteral("0")));
    QCOMPARE(label("ratinglabel")->text(), QStringLiteral("1000"));
    QCOMPARE(square("rkutu")->colour(), QColor(0x91, 0x91, 0xFF));
    QVERIFY(m_window->isVisible());

    TStatistics expected;
    expected.turkish = true;
    expected.portrait = 7;
    expected.initMark = 1101;
    QCOMPARE(m_stats, expected);
    TStatistics stored;
    // A second store on the same path reads what really reached the file, not what m_store may
    // hold.
    StatisticsStore(iniPath()).reloadStatistics(stored);
    expected.initMark = 0; // a save never writes "J"
    QCOMPARE(stored, expected);

    // Opening again computes the rating from the zeros and must agree with the 1000 that clearing
    // put there.
    m_window->hide();
    m_window->show();
    QCOMPARE(label("ratinglabel")->text(), QStringLiteral("1000"));
}

void TestStatisticsWindow::clearAnsweredNoKeepsEverything()
{
    for (int i = 0; i < 8; ++i)
        m_stats.counter(i) = i + 1;
    const TStatistics before = m_stats;
    m_window->show();
    // Taken after show(), because the opening itself replaces the initial 500 with a computed
    // rating.
    const QStringList shown = counterTexts();
    const QString rating = label("ratinglabel")->text();
    QSignalSpy cleared(m_window.get(), &Ttarihform::clearRequested);

    m_prompts.confirmAnswers = {false};
    QTest::mouseClick(m_window->findChild<QPushButton *>("Button2"), Qt::LeftButton);
    QCOMPARE(m_prompts.texts(QStringLiteral("confirm")).size(), 1);
    QCOMPARE(m_stats, before);
    QCOMPARE(counterTexts(), shown);
    QCOMPARE(label("ratinglabel")->text(), rating);
    // A no stops at the window: the signal is not sent, so the match never hears of the request.
    QCOMPARE(cleared.count(), 0);
    QVERIFY(!QFile::exists(iniPath()));
}

void TestStatisticsWindow::clearAsksInTheGamesOwnBox_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes clears") << true;
    QTest::newRow("no keeps") << false;
}

// With the game's own boxes: a real question, No by default.
void TestStatisticsWindow::clearAsksInTheGamesOwnBox()
{
    QFETCH(bool, yes);
    m_stats.wins[2] = 5;
    DialogPrompts prompts;
    // A second window on the same match, this one with real dialogs; m_window is not shown in this
    // test.
    Ttarihform window(*m_match, prompts);
    wire(window);
    prompts.setParent(&window);
    window.show();
    QString asked;
    bool noByDefault = false;
    // The click below does not return while the question is open, so the answer has to be
    // scheduled beforehand. The timer fires once the box runs its own event loop.
    QTimer::singleShot(0, &window, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // A failure here leaves only the lambda. asked then stays empty, and the check after the
        // click fails as well.
        QVERIFY(box);
        asked = box->text();
        noByDefault = box->defaultButton() == box->button(QMessageBox::No);
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    QTest::mouseClick(window.findChild<QPushButton *>("Button2"), Qt::LeftButton);
    QVERIFY(asked.startsWith(u"Clear all results?"));
    QVERIFY(noByDefault);
    QCOMPARE(m_stats.wins[2], yes ? 0 : 5);
    // Only a confirmed clearing writes the file, so its existence must match the answer.
    QCOMPARE(QFile::exists(iniPath()), yes);
}

void TestStatisticsWindow::screenReadersHearTheValues()
{
    // Joins name and description with a bar, so a text that ends in the bar also proves that the
    // description is empty.
    const auto heard = [this](const char *name) {
        QWidget *w = m_window->findChild<QWidget *>(QLatin1String(name));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        return iface->text(QAccessible::Name) + QLatin1Char('|') + iface->text(QAccessible::Description);
    };
    QCOMPARE(heard("jackv"), QStringLiteral("won against jack: 0|"));
    QCOMPARE(heard("ratinglabel"), QStringLiteral("your rating: 500|"));
    m_stats.wins[2] = 12;
    m_stats.losses[3] = 4;
    // The counters were changed directly in m_stats; the labels, and so the spoken names, follow
    // when the window opens.
    m_window->show();
    QCOMPARE(heard("jackv"), QStringLiteral("won against jack: 12|"));
    QCOMPARE(heard("joed"), QStringLiteral("lost against joe: 4|"));
    QCOMPARE(heard("ratinglabel"), QStringLiteral("your rating: ") + QString::number(computeRating(m_stats)) + u'|');
    QCOMPARE(heard("rkutu"), QStringLiteral("colour of your rating: ")
                                 + ColourSquare::colourName(ratingBandColour(computeRating(m_stats)), false)
                                 + u'|');
    QCOMPARE(heard("Shape8"), QStringLiteral("colour of william: light blue|"));

    m_prompts.confirmAnswers = {true};
    QTest::mouseClick(m_window->findChild<QPushButton *>("Button2"), Qt::LeftButton);
    QCOMPARE(heard("jackv"), QStringLiteral("won against jack: 0|"));
    QCOMPARE(heard("ratinglabel"), QStringLiteral("your rating: 1000|"));
    // 1000 lies in the band coloured 0x9191FF, the same colour that Shape8 has, hence the same
    // spoken name.
    QCOMPARE(heard("rkutu"), QStringLiteral("colour of your rating: light blue|"));
}

void TestStatisticsWindow::okayCloses()
{
    m_window->show();
    QTest::mouseClick(m_window->findChild<QPushButton *>("Button1"), Qt::LeftButton);
    QVERIFY(!m_window->isVisible());
    // okay must accept the dialog; one that was merely closed would be invisible too, but with the
    // result Rejected.
    QCOMPARE(m_window->result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestStatisticsWindow)
#include "tst_statistics_window.moc"
