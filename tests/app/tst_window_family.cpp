// The main window and the windows it opens: the first New Game dialog comes first on the
// screen and keeps the keyboard, the note pad and the chat window are the main window's
// children, and Quit or a close request of the window system ends the program with every
// window open. Each case runs the event loop as the program does, so "ends the program"
// means that QApplication::exec returns by itself.
#include "ui/about_box.h"
#include "ui/beside_placement.h"
#include "ui/board_view.h"
#include "ui/chat_window.h"
#include "ui/help_window.h"
#include "ui/notepad_window.h"
#include "ui/score_dialog.h"
#include "ui/statistics_window.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QAction>
#include <QDockWidget>
#include <QFocusFrame>
#include <QScreen>
#include <QToolButton>
#include <QTimer>
#include <QWindow>

using namespace kodavci;

class TestWindowFamily : public QObject {
    Q_OBJECT
private slots:
    void init();
    void dialogFirstWindowBeneath();
    void childrenOfTheMainWindow();
    void quitEndsTheProgram_data();
    void quitEndsTheProgram();
    void chatClosedBringsBackWhatItHid();
    void panesDockedIntoTheMainWindow();
    void dockedChatButtonHidesOnlyTheNotePad();
    void dockedChatLineMarkedOnlyOutOfView();
    void titlesFitInQtsOwnTitleBar_data();
    void titlesFitInQtsOwnTitleBar();
    void fixedWindowsRefuseToMaximise();
    void besideTheMainWindow_data();
    void besideTheMainWindow();
    void smallScreenEveryWindowInside();
    void notePadLeavesTheKeyboardAndCoversNeitherReviewNorHelp();
    void scoreDialogCanBeLeft_data();
    void scoreDialogCanBeLeft();
    void tabPassesNoInvisibleStop();

private:
    QTemporaryDir m_dir;
    QString storePath() const { return m_dir.filePath(QStringLiteral("statistics.ini")); }
    using Placement = WindowFamily::PanePlacement;
    // an internet match set up, with the note pad and the chat window open
    void openEverything(WindowFixture &f, Placement placement = Placement::besideWindow);
    // runs the event loop with `step` queued in it: true when the loop ended by itself
    static bool endsByItself(const std::function<void()> &step);
};

void TestWindowFamily::init()
{
    QFile::remove(storePath());
    if (HelpWindow::instanceVisible())
        HelpWindow::instance()->close();
}

// Started as the program starts it (the main window not yet shown), the dialog is on the
// screen first; the main window follows beneath it, whole, and the dialog keeps the keyboard.
void TestWindowFamily::dialogFirstWindowBeneath()
{
    WindowFixture f(storePath());
    bool hiddenBefore = false;
    bool shownAfter = false;
    f.window->setNewGameDialogRunner([&](Tyenioyunformu &dialog) {
        hiddenBefore = !f.window->isVisible();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_VERIFY(f.window->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(f.window));
        shownAfter = true;
        QCOMPARE(f.label("ratinglabel"), QStringLiteral("1000"));
        QVERIFY(!f.box(1)->isEnabled());
        QTRY_COMPARE(QApplication::activeWindow(), &dialog);
        QCOMPARE(QApplication::focusWidget(), dialog.findChild<QLineEdit *>(QStringLiteral("tut")));
        f.fill(dialog);
    });
    f.game->runStartUp();
    QVERIFY(hiddenBefore);
    QVERIFY(shownAfter);
    QVERIFY(f.box(1)->isEnabled());
}

void TestWindowFamily::openEverything(WindowFixture &f, Placement placement)
{
    f.window->family().setPanePlacement(placement);
    f.next.mode = 3;
    f.startUp();
    f.window->findChild<QAction *>(QStringLiteral("rintintin"))->trigger();
    f.window->findChild<QAction *>(QStringLiteral("ChatItem"))->trigger();
    HelpWindow::openTopic(QStringLiteral("Contents001"));
    QVERIFY(f.window->family().notePad()->isVisible());
    QVERIFY(f.window->family().chatWindow()->isVisible());
}

bool TestWindowFamily::endsByItself(const std::function<void()> &step)
{
    bool timedOut = false;
    QTimer::singleShot(0, qApp, step);
    // generous: under the sanitizers a turn of the loop is slow; this is no timing
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(30000);
    const int status = QApplication::exec();
    return !timedOut && status == 0;
}

void TestWindowFamily::childrenOfTheMainWindow()
{
    WindowFixture f(storePath());
    openEverything(f);
    for (QWidget *child : {static_cast<QWidget *>(f.window->family().notePad()),
                           static_cast<QWidget *>(f.window->family().chatWindow())}) {
        QCOMPARE(child->parentWidget(), f.window);
        QVERIFY(child->isWindow());
        // the window system knows it as the main window's child, above it
        QCOMPARE(child->windowHandle()->transientParent(), f.window->windowHandle());
    }
}

void TestWindowFamily::quitEndsTheProgram_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("docked");
    for (const bool docked : {false, true}) {
        const char *form = docked ? "panes" : "windows";
        QTest::addRow("%s: Game > Quit", form) << QStringLiteral("menu") << docked;
        QTest::addRow("%s: close request of the window system", form) << QStringLiteral("close request") << docked;
        QTest::addRow("%s: after the chat's button hid and showed the others", form)
            << QStringLiteral("chat button") << docked;
        QTest::addRow("%s: with the chat active", form) << QStringLiteral("chat active") << docked;
    }
}

void TestWindowFamily::quitEndsTheProgram()
{
    QFETCH(QString, how);
    QFETCH(bool, docked);
    WindowFixture f(storePath());
    openEverything(f, docked ? Placement::docked : Placement::besideWindow);
    Tkodavciform *window = f.window;
    Tchatform *chat = window->family().chatWindow();
    auto *hideOthers = chat->findChild<QToolButton *>(QStringLiteral("BitBtn2"));
    const bool ended = endsByItself([&] {
        if (how == QLatin1String("close request")) {
            // as the window system asks: through the platform window, as its close button does
            window->windowHandle()->close();
            return;
        }
        if (how == QLatin1String("chat button")) {
            hideOthers->click();
            QCOMPARE(window->isVisible(), docked);
            QVERIFY(!window->family().notePad()->isVisible());
            hideOthers->click();
            QVERIFY(window->isVisible());
            QVERIFY(window->family().notePad()->isVisible());
        }
        if (how == QLatin1String("chat active")) {
            chat->activateWindow();
            QApplication::setActiveWindow(chat);
        }
        window->findChild<QAction *>(QStringLiteral("cikis"))->trigger();
    });
    QVERIFY2(ended, "the program was still running with the main window closed");
    QVERIFY(!window->isVisible());
    QVERIFY(!chat->isVisible());
    QVERIFY(!window->family().notePad()->isVisible());
}

// The chat's button hides the main window; closing the chat brings it back, once.
void TestWindowFamily::chatClosedBringsBackWhatItHid()
{
    WindowFixture f(storePath());
    openEverything(f);
    Tchatform *chat = f.window->family().chatWindow();
    chat->findChild<QToolButton *>(QStringLiteral("BitBtn2"))->click();
    QVERIFY(!f.window->isVisible());
    QVERIFY(!f.window->family().notePad()->isVisible());
    chat->close();
    QVERIFY(f.window->isVisible());
    // a main window that was closed is not brought back by the chat closing after it
    f.window->findChild<QAction *>(QStringLiteral("ChatItem"))->trigger();
    QVERIFY(chat->isVisible());
    f.window->close();
    chat->close();
    QVERIFY(!f.window->isVisible());
}

// Where windows cannot be kept above the main window, the note pad and the chat are panes at
// the right of the board: inside the main window, the board uncovered, shown and hidden by
// their items, their close buttons and (the note pad) Escape, as their windows were.
void TestWindowFamily::panesDockedIntoTheMainWindow()
{
    WindowFixture f(storePath());
    f.window->family().setPanePlacement(Placement::docked);
    f.next.mode = 3;
    f.startUp();
    const QSize bare = f.window->size();
    const QRect board = f.get<QWidget>(QStringLiteral("client"))->geometry();
    auto *rintintin = f.window->findChild<QAction *>(QStringLiteral("rintintin"));
    auto *chatItem = f.window->findChild<QAction *>(QStringLiteral("ChatItem"));
    rintintin->trigger();
    chatItem->trigger();
    Tcetvelform *pad = f.window->family().notePad();
    Tchatform *chat = f.window->family().chatWindow();
    const auto rectIn = [&](QWidget *pane) { return QRect(pane->mapTo(f.window, QPoint(0, 0)), pane->size()); };
    for (QWidget *pane : {static_cast<QWidget *>(pad), static_cast<QWidget *>(chat)}) {
        QVERIFY(!pane->isWindow());
        QCOMPARE(pane->window(), f.window);
        QTRY_VERIFY(pane->isVisible());
        QVERIFY2(f.window->rect().contains(rectIn(pane)), pane->objectName().toLatin1());
        QVERIFY2(!rectIn(pane).intersects(board), pane->objectName().toLatin1());
    }
    // side by side at the board's right: the pad next to it, the chat beyond
    QVERIFY(rectIn(pad).left() >= board.right());
    QVERIFY(rectIn(chat).left() >= rectIn(pad).right());
    QCOMPARE(f.get<QWidget>(QStringLiteral("client"))->geometry(), board);
    // a screen reader hears the dock by the pane's title, the pad as a panel in it
    for (QWidget *pane : {static_cast<QWidget *>(pad), static_cast<QWidget *>(chat)}) {
        QAccessibleInterface *dock = QAccessible::queryAccessibleInterface(pane->parentWidget());
        QCOMPARE(dock->text(QAccessible::Name), pane->windowTitle());
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(pad)->role(), QAccessible::Pane);
    // the pad's title is in its dock's bar: no wider than its cells need (or that title)
    QVERIFY(pad->width() < 2 * pad->findChild<QWidget *>(QStringLiteral("pad"))->width());
    QVERIFY(f.window->width() >= bare.width() + pad->width() + chat->width());
    // one size still, taken from what is shown
    QCOMPARE(f.window->minimumSize(), f.window->maximumSize());
    // the chat's line has the keyboard, as in its own window
    QTRY_COMPARE(QApplication::focusWidget(), chat->findChild<QLineEdit *>(QStringLiteral("kutu")));
    // the big pad takes more room, still beside the board and the chat
    const int withBoth = f.window->width();
    auto *bigSmall = pad->findChild<QPushButton *>(QStringLiteral("Button2"));
    QTest::mouseClick(bigSmall, Qt::LeftButton);
    QTRY_VERIFY(f.window->rect().contains(rectIn(chat)) && !rectIn(pad).intersects(rectIn(chat)));
    QVERIFY(f.window->rect().contains(rectIn(pad)));
    QVERIFY(!rectIn(pad).intersects(board));
    QTest::mouseClick(bigSmall, Qt::LeftButton);
    QTRY_COMPARE(f.window->width(), withBoth);

    // a hidden pane gives its room back
    rintintin->trigger();
    QVERIFY(!pad->isVisible());
    QTRY_VERIFY(f.window->width() <= withBoth - pad->width());
    QVERIFY(f.window->width() >= bare.width() + chat->width());
    rintintin->trigger();
    QVERIFY(pad->isVisible());
    QTRY_COMPARE(f.window->width(), withBoth);
    // put away by the main window's own menu of panes, the pad goes with its dock and comes
    // back whole from its item, not as an empty dock
    auto *padDock = qobject_cast<QDockWidget *>(pad->parentWidget());
    QVERIFY(padDock);
    padDock->toggleViewAction()->trigger();
    QVERIFY(!padDock->isVisible());
    rintintin->trigger();
    QVERIFY(padDock->isVisible());
    QVERIFY(pad->isVisible());

    // the pane's close button closes the chat; the item opens it again
    auto *chatDock = qobject_cast<QDockWidget *>(chat->parentWidget());
    QVERIFY(chatDock);
    QVERIFY(!(chatDock->features() & (QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetMovable)));
    auto *closeButton = chatDock->findChild<QAbstractButton *>(QStringLiteral("qt_dockwidget_closebutton"));
    QVERIFY(closeButton);
    closeButton->click();
    QVERIFY(!chat->isVisible());
    QVERIFY(!chatDock->isVisible());
    chatItem->trigger();
    QVERIFY(chat->isVisible());
    QVERIFY(chatDock->isVisible());

    // Escape in a guess box is not the note pad's; in the pad it puts the pad away
    QApplication::setActiveWindow(f.window);
    f.box(1)->setFocus();
    QTest::keyClick(f.box(1), Qt::Key_Escape);
    QVERIFY(pad->isVisible());
    pad->cellButton(1, 1)->setFocus();
    QTest::keyClick(pad->cellButton(1, 1), Qt::Key_Escape);
    QVERIFY(!pad->isVisible());
    // the keyboard goes back to the board's side, not on along the Tab order into the chat
    QVERIFY(f.get<QWidget>(QStringLiteral("client"))->isAncestorOf(QApplication::focusWidget()));
    chat->close();
    QTRY_COMPARE(f.window->size(), bare);
}

// Docked, the chat's button would hide the window it sits in: it shows and hides the note
// pad alone, and closing the chat brings back nothing.
void TestWindowFamily::dockedChatButtonHidesOnlyTheNotePad()
{
    WindowFixture f(storePath());
    openEverything(f, Placement::docked);
    Tchatform *chat = f.window->family().chatWindow();
    auto *hideOthers = chat->findChild<QToolButton *>(QStringLiteral("BitBtn2"));
    hideOthers->click();
    QVERIFY(f.window->isVisible());
    QVERIFY(chat->isVisible());
    QVERIFY(!f.window->family().notePad()->isVisible());
    chat->close();
    QVERIFY(f.window->isVisible());
    QVERIFY(!f.window->family().notePad()->isVisible());
    f.window->findChild<QAction *>(QStringLiteral("ChatItem"))->trigger();
    hideOthers->click();
    QVERIFY(f.window->family().notePad()->isVisible());
}

// A docked chat in the window the player is in shows its line: no mark. Put away, the line is
// marked, and opening the chat reads it.
void TestWindowFamily::dockedChatLineMarkedOnlyOutOfView()
{
    WindowFixture f(storePath());
    openEverything(f, Placement::docked);
    HelpWindow::instance()->close();
    QApplication::setActiveWindow(f.window);
    QTRY_VERIFY(f.window->isActiveWindow());
    f.window->family().signalChatLine();
    QVERIFY(!f.window->family().chatLineWaiting());
    f.window->family().chatWindow()->close();
    f.window->family().signalChatLine();
    QVERIFY(f.window->family().chatLineWaiting());
    // the main window activated again does not read a line in a pane that is put away
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(f.window);
    QVERIFY(f.window->family().chatLineWaiting());
    f.window->findChild<QAction *>(QStringLiteral("ChatItem"))->trigger();
    QVERIFY(!f.window->family().chatLineWaiting());
}

void TestWindowFamily::titlesFitInQtsOwnTitleBar_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("turkish");
    for (const char *window : {"note pad", "statistics", "chat", "about", "new game", "score"}) {
        QTest::addRow("%s, English", window) << QString::fromLatin1(window) << false;
        QTest::addRow("%s, Turkish", window) << QString::fromLatin1(window) << true;
    }
}

// Where Qt draws the title bar itself (a Wayland compositor without decorations of its own),
// the title is centred over the whole bar and cut where the three buttons begin: 72 pixels
// from the right edge, plus 5 of spacing and the 3 of the frame on each side.
void TestWindowFamily::titlesFitInQtsOwnTitleBar()
{
    QFETCH(QString, window);
    QFETCH(bool, turkish);
    WindowFixture f(storePath());
    f.startUp();
    if (turkish)
        f.window->turkceClick();
    else
        f.window->englishClick();
    std::unique_ptr<QWidget> made;
    QWidget *w = nullptr;
    if (window == QLatin1String("note pad"))
        w = f.window->family().notePad();
    else if (window == QLatin1String("statistics"))
        w = f.window->family().statisticsWindow();
    else if (window == QLatin1String("chat"))
        w = f.window->family().chatWindow();
    else if (window == QLatin1String("about"))
        made = std::make_unique<Thakkindaform>(f.window);
    else if (window == QLatin1String("score"))
        made = std::make_unique<Tinsanasorform>(codeFromValue(5081), f.window);
    else
        made = std::make_unique<Tyenioyunformu>(f.controller().newGameContext(), f.random, f.window);
    if (made)
        w = made.get();
    QVERIFY(w);
    QFont titleFont = QGuiApplication::font();
    titleFont.setPixelSize(14);
    const int title = QFontMetrics(titleFont).horizontalAdvance(w->windowTitle());
    QVERIFY2(title + 2 * (72 + 5 + 3) - 12 <= w->width(),
             qPrintable(QStringLiteral("\"%1\" needs %2 pixels, the window is %3 wide")
                            .arg(w->windowTitle()).arg(title + 148).arg(w->width())));
}

// A window of one size has nothing to gain from the whole screen: asked to fill it (Qt's own
// title bar offers the button), it stays as it is.
void TestWindowFamily::fixedWindowsRefuseToMaximise()
{
    WindowFixture f(storePath());
    f.startUp();
    f.window->findChild<QAction *>(QStringLiteral("rintintin"))->trigger();
    for (QWidget *w : {static_cast<QWidget *>(f.window), static_cast<QWidget *>(f.window->family().notePad())}) {
        const QSize size = w->size();
        w->windowHandle()->setWindowStates(Qt::WindowMaximized);
        QTRY_VERIFY(!(w->windowHandle()->windowStates() & Qt::WindowMaximized));
        QVERIFY(!w->isMaximized());
        QCOMPARE(w->size(), size);
    }
}

void TestWindowFamily::besideTheMainWindow_data()
{
    // an 800 x 600 screen, the main window a little off its centre
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("left");
    QTest::addColumn<QPoint>("spot");
    const QRect centred(230, 90, 345, 420);
    QTest::newRow("room at the right") << centred << QSize(200, 300) << false << QPoint(583, 90);
    QTest::newRow("too narrow at the right: the left") << centred << QSize(220, 300) << false << QPoint(2, 90);
    QTest::newRow("the left asked for") << centred << QSize(100, 300) << true << QPoint(122, 90);
    QTest::newRow("the left asked for, too narrow there")
        << QRect(100, 90, 345, 420) << QSize(200, 300) << true << QPoint(453, 90);
    QTest::newRow("no room either side: the wider one, inside the screen")
        << QRect(100, 90, 345, 420) << QSize(400, 300) << false << QPoint(400, 90);
    QTest::newRow("too tall to stand level: lifted inside the screen")
        << QRect(230, 300, 345, 290) << QSize(200, 400) << false << QPoint(583, 200);
}

void TestWindowFamily::besideTheMainWindow()
{
    QFETCH(QRect, frame);
    QFETCH(QSize, size);
    QFETCH(bool, left);
    QFETCH(QPoint, spot);
    QCOMPARE(spotBeside(frame, size, QRect(0, 0, 800, 600), left ? BesideSide::left : BesideSide::right), spot);
}

// On an 800 pixels wide screen every window of the game is inside the screen's available area, and
// the Review stands beside the main window, not over it.
void TestWindowFamily::smallScreenEveryWindowInside()
{
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    if (room.width() > 800)
        QSKIP("the test screen is wider than 800 pixels");
    WindowFixture f(storePath());
    f.startUp();
    f.window->findChild<QAction *>(QStringLiteral("rintintin"))->trigger();
    f.window->family().openChat();
    HelpWindow::openTopic(QStringLiteral("Contents001"));
    f.window->findChild<QAction *>(QStringLiteral("Pes1"))->trigger();
    ReviewWindow *review = f.window->family().reviewWindow();
    QVERIFY(review && review->isVisible());
    QTRY_VERIFY(review->isReady());
    for (QWidget *w : {static_cast<QWidget *>(f.window), static_cast<QWidget *>(f.window->family().notePad()),
                       static_cast<QWidget *>(f.window->family().chatWindow()),
                       static_cast<QWidget *>(HelpWindow::instance()), static_cast<QWidget *>(review)}) {
        QVERIFY2(room.contains(w->frameGeometry()),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5").arg(w->objectName()).arg(w->frameGeometry().x())
                                .arg(w->frameGeometry().y()).arg(w->frameGeometry().width())
                                .arg(w->frameGeometry().height())));
    }
    QVERIFY(!review->frameGeometry().intersects(f.window->frameGeometry()));
    HelpWindow::instance()->close();
}

// Opened, the note pad leaves the keyboard in the guess box; filled from the pad, the guess
// goes with Enter; F6 takes the keyboard in and back. It stays above the main window, but
// not above the Review or the help.
void TestWindowFamily::notePadLeavesTheKeyboardAndCoversNeitherReviewNorHelp()
{
    WindowFixture f(storePath());
    f.startUp();
    QTRY_COMPARE(QApplication::focusWidget(), f.box(1));
    f.window->findChild<QAction *>(QStringLiteral("rintintin"))->trigger();
    Tcetvelform *pad = f.window->family().notePad();
    QVERIFY(QTest::qWaitForWindowExposed(pad));
    QTest::qWait(20);
    QTRY_COMPARE(QApplication::activeWindow(), f.window);
    QCOMPARE(QApplication::focusWidget(), f.box(1));
    QTest::keyClick(f.window->findChild<QWidget *>(QStringLiteral("client")), Qt::Key_F6);
    QTRY_VERIFY(pad->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QTRY_COMPARE(QApplication::focusWidget(), f.box(1));

    // the last digit clicked in the pad (which the click made the active window)
    QApplication::setActiveWindow(pad);
    for (int c = 1; c <= 4; ++c)
        QTest::mouseClick(pad->cellButton(c, c + 1), Qt::RightButton);
    QCOMPARE(f.box(1)->text(), QStringLiteral("2345"));
    QTRY_COMPARE(QApplication::activeWindow(), f.window);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(f.lines(1).size(), 1);

    const auto above = [pad] { return bool(pad->windowHandle()->flags() & Qt::WindowStaysOnTopHint); };
    QVERIFY(above());
    f.window->findChild<QAction *>(QStringLiteral("Pes1"))->trigger();
    QVERIFY(f.window->family().reviewWindow()->isVisible());
    QVERIFY(!above());
    QVERIFY(pad->isVisible());
    f.window->family().reviewWindow()->close();
    QVERIFY(above());
    HelpWindow::openTopic(QStringLiteral("Contents001"));
    QVERIFY(!above());
    HelpWindow::instance()->close();
    QVERIFY(above());
}

void TestWindowFamily::scoreDialogCanBeLeft_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("ends");
    QTest::newRow("Escape") << QStringLiteral("escape") << false;
    QTest::newRow("its close box") << QStringLiteral("close box") << false;
    QTest::newRow("Ctrl+Q") << QStringLiteral("quit") << true;
    QTest::newRow("the main window's close box") << QStringLiteral("main close") << true;
}

// The score dialog of a match scored by hand stands beside the boards, and is left as any
// window is: the match ends unscored (nothing counted, as Cancel on the first dialog leaves
// it), and Quit and the main window's close box end the program.
void TestWindowFamily::scoreDialogCanBeLeft()
{
    QFETCH(QString, how);
    QFETCH(bool, ends);
    WindowFixture f(storePath());
    f.next.autoScoring = false;
    bool besideTheBoards = false;
    bool gone = false;
    f.prompts.scoreAnswerer = [&](const TCode &guess) {
        QTimer::singleShot(0, [&] {
            Tinsanasorform *dialog = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<Tinsanasorform *>(w); d && d->isVisible())
                    dialog = d;
            QVERIFY(dialog);
            besideTheBoards = true;
            for (int i : {1, 2}) {
                const QWidget *board = f.board(i);
                besideTheBoards &= !dialog->frameGeometry().intersects(
                    QRect(board->mapToGlobal(QPoint(0, 0)), board->size()));
            }
            QApplication::setActiveWindow(dialog);
            if (how == QLatin1String("escape"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else if (how == QLatin1String("close box"))
                dialog->windowHandle()->close();
            else if (how == QLatin1String("quit"))
                QTest::keyClick(dialog, Qt::Key_Q, Qt::ControlModifier);
            else
                f.window->windowHandle()->close();
            gone = !dialog->isVisible();
        });
        return runScoreDialog(f.window, guess);
    };
    f.startUp();
    const TStatistics before = f.controller().statistics();
    f.guess(1, QStringLiteral("1023"));
    QVERIFY(gone);
    QVERIFY(besideTheBoards);
    QVERIFY(f.state().matchOver());
    QCOMPARE(f.controller().statistics().wins, before.wins);
    QCOMPARE(f.controller().statistics().losses, before.losses);
    if (ends)
        QTRY_VERIFY(!f.window->isVisible());
    else
        QVERIFY(f.window->isVisible());
}

// Tab goes round the main window's controls; each stop is seen, and the boards and the portrait,
// which draw no focus of their own, get a frame around them.
void TestWindowFamily::tabPassesNoInvisibleStop()
{
    WindowFixture f(storePath());
    f.startUp();
    QTRY_COMPARE(QApplication::focusWidget(), f.box(1));
    auto *frame = f.window->findChild<QFocusFrame *>();
    QVERIFY(frame);
    QSet<QWidget *> seen;
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *stop = QApplication::focusWidget();
        QVERIFY(stop);
        QVERIFY2(stop->isVisible() && stop->width() > 0 && stop->height() > 0, qPrintable(stop->objectName()));
        const bool drawsNoFocus = qobject_cast<BoardView *>(stop) || stop->objectName().startsWith(QLatin1String("resim"));
        if (drawsNoFocus) {
            QVERIFY2(frame->isVisible() && frame->widget() == stop, qPrintable(stop->objectName()));
        }
        seen.insert(stop);
    }
    QVERIFY(seen.contains(f.board(1)));
    // the portrait is reached, and Space on it is seen coming
    QVERIFY(std::any_of(seen.begin(), seen.end(), [](QWidget *w) { return w->objectName().startsWith(QLatin1String("resim")); }));
}

QTEST_MAIN(TestWindowFamily)
#include "tst_window_family.moc"
