// Giving up and the review of the last match, in the real window.
#include "window_fixture.h"

#include "ui/review_window.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QWindow>

using namespace kodavci;

// Drives the program's menus and windows through a WindowFixture and checks what giving up leaves
// behind: the ended match, the counted loss, the revealed code, and the review with its place on
// the screen. Each test builds its own fixture on the same store path, and init clears that file
// before each test and each data row, so no counts carry over. Menu entries are fetched through
// item, which has the menu bring them up to date first. The class relies on the main below, which
// prepares the screen before the application exists.
class TestGiveUpAndReview : public QObject {
    Q_OBJECT
private slots:
    void init();
    void giveUpCountsALossAndOpensTheReview();
    void reviewClosedWhileAMatchRuns();
    void giveUpOnlyAgainstTheComputer();
    void reviewBesideWhereThereIsRoom();
    void quitClosesTheReview_data();
    void quitClosesTheReview();

private:
    // The action's enabled state is only current after aboutToShow, so ask again after anything
    // that changes the match; a pointer kept from an earlier call may show a stale state.
    static QAction *item(WindowFixture &f, const char *name)
    {
        auto *menu = f.get<QMenu>(QStringLiteral("Oyun1"));
        // the menu decides what it offers as it opens
        emit menu->aboutToShow();
        return f.window->findChild<QAction *>(QLatin1String(name));
    }
    QTemporaryDir m_dir;
    QString storePath() const { return m_dir.filePath(QStringLiteral("statistics.ini")); }
};

// Qt Test calls this ahead of each test function and each data row. Without the removal a loss
// stored by one test would be added to the next one's count, and the comparisons with exactly 1
// and with all zeros would fail. English is installed because the status text is compared word for
// word.
void TestGiveUpAndReview::init()
{
    QFile::remove(storePath());
    installLanguage(TLanguage::english);
}

void TestGiveUpAndReview::giveUpCountsALossAndOpensTheReview()
{
    WindowFixture f(storePath());
    f.next.level = QStringLiteral("dahaakilli");
    f.startUp();
    // Fixes the opponent's code, so that the label and the status line can be compared with a
    // known 9876, and neither guess below ends the match.
    f.restartAgainst("9876");
    f.guess(1, QStringLiteral("1023"));
    f.guess(1, QStringLiteral("4567"));
    QVERIFY(!f.state().matchOver());
    QVERIFY(item(f, "Pes1")->isEnabled());
    QVERIFY(!item(f, "Analiz1")->isEnabled());
    // Taken before giving up, as the check below is on the difference: a tally of 0 has to become
    // 1.
    const std::uint8_t tally2 = f.state().winTally2;

    item(f, "Pes1")->trigger();
    QVERIFY(f.state().matchOver());
    QCOMPARE(f.label("Labelm1"), QStringLiteral("9876"));
    QCOMPARE(f.controller().statistics().losses[std::size_t(TOpponentLevel::jack)], 1);
    QCOMPARE(f.state().winTally2, std::uint8_t(tally2 + 1));
    // Read back through a second store on the same path, which shows that the loss reached the
    // file and not only the controller's memory.
    TStatistics stored;
    StatisticsStore(storePath()).loadStatisticsAtStart(stored);
    QCOMPARE(stored.losses[std::size_t(TOpponentLevel::jack)], 1);
    // no outcome box: giving up is the player's own choice; the status line says what happened
    QVERIFY(f.messages().isEmpty());
    QCOMPARE(f.window->statusText(), QStringLiteral("You gave up. Kodavci's code was 9876."));

    ReviewWindow *review = f.window->reviewWindow();
    QVERIFY(review && review->isVisible());
    // beside the main window, not over it, on the screen and in front
    const QRect room = f.window->screen()->availableGeometry();
    QVERIFY2(!review->frameGeometry().intersects(f.window->frameGeometry()),
             qPrintable(QStringLiteral("review at %1,%2 %3x%4, main window at %5,%6 %7x%8")
                            .arg(review->x()).arg(review->y()).arg(review->width()).arg(review->height())
                            .arg(f.window->x()).arg(f.window->y()).arg(f.window->width())
                            .arg(f.window->height())));
    QVERIFY(room.contains(review->frameGeometry()));
    QVERIFY(room.contains(f.window->frameGeometry()));
    // The frames share some rows of the screen. As they don't intersect either, the review must be
    // to the left or right of the main window, not above or below it.
    QVERIFY(review->frameGeometry().top() <= f.window->frameGeometry().bottom()
            && review->frameGeometry().bottom() >= f.window->frameGeometry().top());
    // Activation arrives through the event loop, so it is waited for rather than checked once.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(review));
    // above the main window as the window manager stacks it
    QVERIFY(review->windowHandle());
    QCOMPARE(review->windowHandle()->transientParent(), f.window->windowHandle());
    // The tables are read only once the review reports itself ready.
    QTRY_VERIFY(review->isReady());
    QCOMPARE(review->table(1)->rowCount(), 2);
    // Rows and columns count from 0: row 1 is the second guess, 4567.
    QCOMPARE(review->table(1)->item(1, 1)->text(), QStringLiteral("4567"));
    QCOMPARE(review->table(2)->rowCount(), int(f.state().computerGuessCount));
    QVERIFY(!item(f, "Pes1")->isEnabled());
    QVERIFY(item(f, "Analiz1")->isEnabled());
    QVERIFY(f.get<QPushButton>(QStringLiteral("analizbutonu"))->isVisible());
}

void TestGiveUpAndReview::reviewClosedWhileAMatchRuns()
{
    WindowFixture f(storePath());
    f.startUp();
    f.guess(1, QStringLiteral("1023"));
    item(f, "Analiz1")->trigger();
    // Still null: asking for the review during a match must not even create the window.
    QVERIFY(!f.window->reviewWindow());

    item(f, "Pes1")->trigger();
    QVERIFY(f.window->reviewWindow()->isVisible());
    // a new match closes the review of the one before
    f.window->yenioyunmenuitemClick();
    // The pointer is still valid here, as the window is hidden and not destroyed.
    QVERIFY(!f.window->reviewWindow()->isVisible());
    QVERIFY(!item(f, "Analiz1")->isEnabled());
    QVERIFY(!f.get<QPushButton>(QStringLiteral("analizbutonu"))->isVisible());
}

void TestGiveUpAndReview::giveUpOnlyAgainstTheComputer()
{
    WindowFixture f(storePath());
    f.next.mode = 1;
    f.next.first = QStringLiteral("1234");
    f.next.second = QStringLiteral("5678");
    f.startUp();
    QVERIFY(!f.state().matchOver());
    QVERIFY(!item(f, "Pes1")->isEnabled());
    // Triggered although it is disabled, to show that the match goes on and none of the four loss
    // counters moves.
    item(f, "Pes1")->trigger();
    QVERIFY(!f.state().matchOver());
    QCOMPARE(f.controller().statistics().losses, (std::array<std::int32_t, 4>{}));
}

void TestGiveUpAndReview::reviewBesideWhereThereIsRoom()
{
    WindowFixture f(storePath());
    f.startUp();
    const QRect room = f.window->screen()->availableGeometry();
    f.window->move(room.topLeft());
    // The move may take effect later, so the position is waited for before the review is placed by
    // it.
    QTRY_COMPARE(f.window->frameGeometry().topLeft(), room.topLeft());
    f.guess(1, QStringLiteral("5678"));
    item(f, "Pes1")->trigger();
    ReviewWindow *review = f.window->reviewWindow();
    QTRY_VERIFY(review->isReady());
    // the main window stays where the player put it; the review is on its right, whole
    QCOMPARE(f.window->frameGeometry().topLeft(), room.topLeft());
    QVERIFY(review->frameGeometry().left() > f.window->frameGeometry().right());
    QVERIFY(room.contains(review->frameGeometry()));
    review->findChild<QTabWidget *>(QStringLiteral("reviewtabs"))->setCurrentIndex(1);
    QTableWidget *computer = review->table(2);
    // The second tab's table has no usable width until it is laid out; the scroll bar's range
    // means something only after that. A maximum of 0 then says that the columns fit without
    // scrolling.
    QTRY_VERIFY(computer->viewport()->width() > 0);
    QTRY_COMPARE(computer->horizontalScrollBar()->maximum(), 0);
}

void TestGiveUpAndReview::quitClosesTheReview_data()
{
    // The value picks the branch in the test; anything other than "keys" or "menu" closes the main
    // window.
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+Q in the review") << "keys";
    QTest::newRow("Game > Quit") << "menu";
    QTest::newRow("the main window's close box") << "close";
}

void TestGiveUpAndReview::quitClosesTheReview()
{
    QFETCH(QString, how);
    WindowFixture f(storePath());
    f.startUp();
    f.guess(1, QStringLiteral("5678"));
    item(f, "Pes1")->trigger();
    ReviewWindow *review = f.window->reviewWindow();
    QVERIFY(review->isVisible());
    // The shortcut row needs the review to be the active window before its key is sent.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(review));

    // the program ends once its last window has closed: its event loop returns
    QTimer::singleShot(0, review, [&] {
        if (how == QLatin1String("keys"))
            QTest::keyClick(review, Qt::Key_Q, Qt::ControlModifier);
        else if (how == QLatin1String("menu"))
            f.get<QAction>(QStringLiteral("cikis"))->trigger();
        else
            f.window->close();
    });
    // Keeps a failed quit from hanging the run: after 20 seconds the loop is ended with 1, and the
    // comparison with 0 fails.
    QTimer stillRunning;
    stillRunning.setSingleShot(true);
    connect(&stillRunning, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    stillRunning.start(20000);
    QCOMPARE(QApplication::exec(), 0);
    stillRunning.stop();
    QVERIFY(!f.window->isVisible());
    // The loop's return doesn't show by itself that the review went too, so both windows are
    // checked.
    QVERIFY(!review->isVisible());
}

// A desktop with room for the main window and the review side by side, though not on either
// side of the main window where it opens, in the middle.
int main(int argc, char **argv)
{
    // Declared before the application, so the folder with the screen description is removed only
    // after the application is gone.
    QTemporaryDir screens;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        const QString path = screens.filePath(QStringLiteral("screens.json"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1100, "height": 800,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        file.close();
        // Must be set before QApplication is constructed, which is when the platform is chosen and
        // its settings read. On platforms other than plain "offscreen" the screen is left as it
        // is.
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
    }
    QApplication app(argc, argv);
    TestGiveUpAndReview test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_give_up_and_review.moc"
