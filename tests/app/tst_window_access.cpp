// What every window offers a player beyond the mouse: frames without a maximise button on
// the windows that cannot grow, Tab landing where a player expects it, and a name for every
// control a screen reader can reach.
#include "window_fixture.h"
#include "ui/about_box.h"
#include "ui/announce.h"
#include "ui/board_view.h"
#include "ui/colour_square.h"
#include "ui/help_window.h"
#include "ui/review_window.h"
#include "ui/score_dialog.h"
#include "ui/statistics_window.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace kodavci;

namespace {

// Every window of the program, built once for the whole test: the main window through the
// composition root (its start-up builds the note pad, the chat and the statistics window),
// the others as the program builds them.
struct AllWindows {
    // The members are built in the order they are declared, so dir exists before game asks it for
    // a path. They go in reverse order, so the windows made here are gone before the fixture and
    // its directory.
    AllWindows() : game(dir.filePath(QStringLiteral("statistics.ini")))
    {
        // This comes first because the scan for top-level windows below finds the note pad and the
        // chat only once start-up has built them.
        game.startUp();
        // topLevelWidgets() returns every parentless or window-type widget of the application, so
        // the two wanted here are picked by object name.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"cetvelform" || w->objectName() == u"chatform")
                byName.insert(w->objectName(), w);
        }
        byName.insert(QStringLiteral("kodavciform"), game.window);
        // The statistics window is looked up by its type among the main window's children. If it
        // were not there, a null pointer would go into the table, and the tests that look it up
        // stop at their own null check.
        byName.insert(QStringLiteral("tarihform"), game.window->findChild<Ttarihform *>());
        // The dialog is given the running game's context and the fixture's random source, so game
        // must be built and started before it.
        newGame = std::make_unique<Tyenioyunformu>(game.game->controller().newGameContext(), game.random);
        byName.insert(QStringLiteral("yenioyunformu"), newGame.get());
        scoreDialog = std::make_unique<Tinsanasorform>(TCode{1, 2, 3, 4});
        byName.insert(QStringLiteral("insanasorform"), scoreDialog.get());
        about = std::make_unique<Thakkindaform>();
        byName.insert(QStringLiteral("hakkindaform"), about.get());
        review = std::make_unique<ReviewWindow>();
        byName.insert(QStringLiteral("review"), review.get());
        // The help window is reached through instance() and kept only as a plain pointer: unlike
        // the windows above, this struct does not delete it.
        byName.insert(QStringLiteral("help"), HelpWindow::instance());
    }

    QTemporaryDir dir;
    WindowFixture game;
    std::unique_ptr<Tyenioyunformu> newGame;
    std::unique_ptr<Tinsanasorform> scoreDialog;
    std::unique_ptr<Thakkindaform> about;
    std::unique_ptr<ReviewWindow> review;
    // Object name, or a short key for the review and help windows, to window. The pointers own
    // nothing; value() gives null for a name that is not in it, which is why callers check first.
    QHash<QString, QWidget *> byName;
};

// A pointer and not a static object, because widgets may be built only once QApplication exists,
// and static objects are built before main() runs. It is set in initTestCase() and null again
// after cleanupTestCase().
AllWindows *g_windows = nullptr;

// The name as assistive technology gets it, which may hold more than the widget's accessibleName
// property, such as a value after the label. A widget without an interface gives an empty string
// and so counts as unnamed.
QString accessibleName(QWidget *w)
{
    // The interface belongs to Qt's accessibility cache and is not deleted here.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// What a window's announcer has said, as a screen reader is given it: a notification that is
// on the screen with the text as its name. (Without a platform bridge, as here, Qt sends no
// accessibility events at all; the game on the real bus is played in a test of its own.)
QString saidIn(QWidget *window)
{
    // Three results are possible: empty while there is no announcer or it is hidden, a fixed
    // marker when the announcer has the wrong role, and otherwise the text. The marker is not
    // empty, so a wrong role shows up in a failed comparison and is not taken for silence.
    Announcer *announcer = Announcer::of(window);
    if (!announcer || !announcer->isVisible())
        return {};
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(announcer);
    if (!iface || iface->role() != QAccessible::Notification)
        return QStringLiteral("(no notification)");
    return iface->text(QAccessible::Name);
}

} // namespace

// Qt Test runs the slots in the order they are declared, and a slot ending in _data supplies the
// rows for the one it is named after. Tests that play rounds or fill boards build a WindowFixture
// of their own; the others share g_windows, so they hide the secondary windows they show and leave
// its match untouched.
class TestWindowAccess : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void fixedWindowsCannotBeMaximised_data();
    void fixedWindowsCannotBeMaximised();
    void everyFocusableControlHasAName_data();
    void everyFocusableControlHasAName();
    void talliesAndRatingAreHeardWithTheirValues();
    void tabEntersARadioGroupAtItsCheckedButton_data();
    void tabEntersARadioGroupAtItsCheckedButton();
    void everyRoundIsSaid_data();
    void everyRoundIsSaid();
    void aChatLineIsSaid();
    void whatComesUnderABoxIsSaidWhenTheWindowIsBack();
    void boardsAreReadLineByLine_data();
    void boardsAreReadLineByLine();
    void keyboardGoesFromTheNewGameDialogStraightToTheGuessBox();
    void newGameDialogNamesEveryChoice();
    void reviewTabsAreNamedAndTabLeavesTheTable();
    void notePadIsAFrameAndEscapePutsItAway();
};

void TestWindowAccess::initTestCase()
{
    // Built once before the first test and not in init(), which would rebuild all the windows for
    // each data row.
    g_windows = new AllWindows;
}

void TestWindowAccess::cleanupTestCase()
{
    // Deleted while QApplication is still alive, as widgets must be.
    delete g_windows;
    g_windows = nullptr;
}

void TestWindowAccess::fixedWindowsCannotBeMaximised_data()
{
    QTest::addColumn<QString>("window");
    // The review and help windows are left out here, though they are in the list for the names
    // below: this test is only for windows of fixed size.
    for (const char *name : {"kodavciform", "yenioyunformu", "insanasorform", "tarihform", "cetvelform",
                             "hakkindaform", "chatform"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestWindowAccess::fixedWindowsCannotBeMaximised()
{
    QFETCH(QString, window);
    QWidget *w = g_windows->byName.value(window);
    QVERIFY2(w, qPrintable(window));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // A minimum size equal to the maximum leaves the user no other size to drag to, so a maximise
    // button would have nothing to do.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    const Qt::WindowFlags flags = w->windowFlags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowFullscreenButtonHint));
    // Once window hints are set by hand, the title bar and the close button have to be asked for
    // too. These two checks catch a change that drops them along with the maximise button.
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // The windows are shared, and notePadIsAFrameAndEscapePutsItAway() needs the note pad hidden
    // when it toggles it.
    w->hide();
}

void TestWindowAccess::everyFocusableControlHasAName_data()
{
    QTest::addColumn<QString>("window");
    for (const char *name : {"kodavciform", "yenioyunformu", "insanasorform", "tarihform", "cetvelform",
                             "hakkindaform", "chatform", "review", "help"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestWindowAccess::everyFocusableControlHasAName()
{
    QFETCH(QString, window);
    QWidget *w = g_windows->byName.value(window);
    QVERIFY2(w, qPrintable(window));
    // controls of windows whose names are still to be added
    QStringList unnamed;
    // findChildren() searches the whole tree, so controls inside group boxes and tab pages are
    // covered too. The window need not be shown for this.
    for (QWidget *child : w->findChildren<QWidget *>()) {
        // A control without a focus policy cannot be reached by keyboard, and one with a focus
        // proxy hands the focus on, so it is the proxy that needs the name.
        if (child->focusPolicy() == Qt::NoFocus || child->focusProxy())
            continue;
        // A name made only of spaces counts as none. Failures are gathered and not reported one at
        // a time, so a single run lists every unnamed control of the window with its class.
        if (accessibleName(child).trimmed().isEmpty())
            unnamed << QStringLiteral("%1 (%2)").arg(child->objectName(),
                                                      QString::fromLatin1(child->metaObject()->className()));
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

// This relies on the shared game having finished no match: its statistics file lies in a new
// temporary directory, so both tallies are still 0.
void TestWindowAccess::talliesAndRatingAreHeardWithTheirValues()
{
    Tkodavciform *main = g_windows->game.window;
    for (const char *name : {"PaintBox1", "PaintBox2"}) {
        QWidget *box = main->findChild<QWidget *>(QLatin1String(name));
        // The property holds the label alone, while the interface gives the label followed by the
        // value. Checking the start and the end shows that neither replaces the other.
        QVERIFY(accessibleName(box).startsWith(box->accessibleName()));
        QVERIFY2(accessibleName(box).endsWith(u": 0"), qPrintable(accessibleName(box)));
    }
    auto *square = main->findChild<ColourSquare *>(QStringLiteral("ratingshape"));
    // The square shows its value only as a colour, so the colour's name has to be part of what is
    // heard.
    QCOMPARE(accessibleName(square), square->accessibleName() + QStringLiteral(": ") + square->colourName());
    auto *rating = main->findChild<QLabel *>(QStringLiteral("ratinglabel"));
    // Checked first because every string contains the empty string: with an empty label the next
    // check would pass and prove nothing.
    QVERIFY(!rating->text().isEmpty());
    QVERIFY2(accessibleName(rating).contains(rating->text()), qPrintable(accessibleName(rating)));
}

// In each row the focus starts on "from", one Tab or Shift+Tab is pressed, and "lands" is the
// object name expected to have the focus.
void TestWindowAccess::tabEntersARadioGroupAtItsCheckedButton_data()
{
    QTest::addColumn<QString>("visited");   // a button that had the focus before, or none
    QTest::addColumn<QString>("choose");    // a picture or a level clicked, or none
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QString>("lands");
    // A plain focus chain lands on a group's first button going forward, on its last going
    // back, or on the button that had the focus last.
    QTest::newRow("forward into the modes as offered") << "" << "" << "sifirla" << false << "RadioButton2";
    QTest::newRow("back into the modes as offered") << "" << "" << "tut" << true << "RadioButton2";
    QTest::newRow("forward into the levels as offered") << "" << "" << "at1" << false << "akilli";
    QTest::newRow("back into the levels as offered") << "" << "" << "itimat" << true << "akilli";
    // RadioButton1 has had the focus, but clicking Image2 checks RadioButton3. Shift+Tab from
    // "tut" must follow the checked button and not the one last visited.
    QTest::newRow("mode chosen by its picture") << "RadioButton1" << "Image2" << "tut" << true << "RadioButton3";
    QTest::newRow("level clicked") << "" << "cokakilli" << "at1" << false << "cokakilli";
    // Starting on the checked button itself, a single Tab must leave the group without stopping at
    // its other buttons.
    QTest::newRow("out of the modes at once") << "" << "" << "RadioButton2" << false << "tut";
    QTest::newRow("out of the levels at once") << "" << "" << "akilli" << false << "itimat";
}

void TestWindowAccess::tabEntersARadioGroupAtItsCheckedButton()
{
    QFETCH(QString, visited);
    QFETCH(QString, choose);
    QFETCH(QString, from);
    QFETCH(bool, back);
    QFETCH(QString, lands);

    // A new dialog for each row, so that a choice or a focus left by an earlier row cannot decide
    // where Tab lands.
    Tyenioyunformu dialog(g_windows->game.game->controller().newGameContext(), g_windows->game.random);
    dialog.show();
    // Keyboard focus exists only in the active window; without this wait focusWidget() could still
    // be null or belong to another window.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    const auto get = [&dialog](const QString &name) { return dialog.findChild<QWidget *>(name); };
    if (!visited.isEmpty())
        get(visited)->setFocus(Qt::TabFocusReason);
    // A radio button takes clicks only on its indicator and text, which begin at the left. The
    // default position for mouseClick() is the widget's centre, which may lie beyond them.
    if (!choose.isEmpty())
        QTest::mouseClick(get(choose), Qt::LeftButton, {}, QPoint(8, 11));
    get(from)->setFocus(Qt::TabFocusReason);
    // Confirms the starting point, so that a wrong landing below can only come from the key press.
    QCOMPARE(QApplication::focusWidget(), get(from));
    QTest::keyClick(get(from), back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), lands);
}

void TestWindowAccess::everyRoundIsSaid_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("turkish");
    // The first character is the box and the rest is the code: "21024" is 1024 typed into box 2.
    QTest::addColumn<QStringList>("guesses");  // box number and code, one round each
    QTest::addColumn<QStringList>("said");     // patterns, one round each
    // The computer's guess and the scores are not fixed in these rows, so the patterns leave their
    // digits open and pin down the wording, the player's own code and whose turn follows.
    QTest::newRow("against the computer")
        << 2 << false << QStringList{"11234", "15678"}
        << QStringList{R"(^1234: \d plus, \d minus\. william guessed \d{4}: \d plus, \d minus\. Your turn\.$)",
                       R"(^5678: \d plus, \d minus\. william guessed \d{4}: \d plus, \d minus\. Your turn\.$)"};
    QTest::newRow("against the computer, in Turkish")
        << 2 << true << QStringList{"11234"}
        << QStringList{R"(^1234: \d artı, \d eksi\. william tahmin etti: \d{4}, \d artı, \d eksi\. Sıra sizde\.$)"};
    // the first player holds 1023, the second 5678
    QTest::newRow("two players")
        << 1 << false << QStringList{"15679", "21024", "15678", "21025"}
        << QStringList{R"(^5679: 3 plus, 0 minus\. Second player's turn\.$)",
                       R"(^1024: 3 plus, 0 minus\. First player's turn\.$)",
                       // found, but the second player still has the move that may draw
                       R"(^5678: 4 plus, 0 minus\. Second player's turn\.$)",
                       R"(^1025: 3 plus, 0 minus\. The match is over\.$)"};
}

void TestWindowAccess::everyRoundIsSaid()
{
    QFETCH(int, mode);
    QFETCH(bool, turkish);
    QFETCH(QStringList, guesses);
    QFETCH(QStringList, said);
    QTemporaryDir dir;
    WindowFixture f(dir.filePath(QStringLiteral("statistics.ini")));
    // The fixture's next holds the answers for the new game dialog, so it must be filled before
    // startUp() asks for them.
    f.next.mode = mode;
    f.next.second = QStringLiteral("5678");
    f.startUp();
    if (turkish)
        f.get<QAction>(QStringLiteral("turkce"))->trigger();
    QString before;
    for (int round = 0; round < guesses.size(); ++round) {
        const int box = guesses[round].left(1).toInt();
        f.guess(box, guesses[round].mid(1));
        // The announcement comes later through the event loop, so the test waits until the text
        // differs from the last one. That works because each round guesses a different code, and
        // no two texts are the same.
        QTRY_VERIFY_WITH_TIMEOUT(saidIn(f.window) != before, 10000);
        const QString text = before = saidIn(f.window);
        QVERIFY2(QRegularExpression(said[round]).match(text).hasMatch(), qPrintable(text));
        // what is said is what the boards show
        const QStringList first = f.lines(box == 1 ? 1 : 2);
        // A board line reads number, code, plus, minus, so with the spaces dropped index 1 is the
        // code. For box 1 that is the first board, for box 2 the second.
        QVERIFY2(text.startsWith(first.last().split(QLatin1Char(' '), Qt::SkipEmptyParts).at(1)),
                 qPrintable(first.last()));
        // Against the computer one announcement covers both moves, so the code on the computer's
        // board must be in the same text.
        if (mode == 2) {
            const QStringList computer = f.lines(2);
            QVERIFY(text.contains(computer.last().split(QLatin1Char(' '), Qt::SkipEmptyParts).at(1)));
        }
    }
    // The language holds for the whole process, and later tests compare English texts in the
    // shared windows.
    if (turkish)
        f.get<QAction>(QStringLiteral("english"))->trigger();
}

// The same kind of line is said by the main window while the chat is hidden, and by the chat
// window once that is the active one.
void TestWindowAccess::aChatLineIsSaid()
{
    Tkodavciform *main = g_windows->game.window;
    main->show();
    QApplication::setActiveWindow(main);
    // The main window has to be active, since what it announces while another window is in front
    // is held back.
    QVERIFY(QTest::qWaitForWindowActive(main));
    main->family().chatWindow()->queuePeerLine(QStringLiteral("well played"));
    // The line is queued and not said at once, hence the wait.
    QTRY_COMPARE_WITH_TIMEOUT(saidIn(main), QStringLiteral("The opponent wrote: well played"), 10000);
    // in the chat window, when the player is there
    Tchatform *chat = main->family().chatWindow();
    chat->show();
    QApplication::setActiveWindow(chat);
    QVERIFY(QTest::qWaitForWindowActive(chat));
    chat->queuePeerLine(QStringLiteral("your turn"));
    QTRY_COMPARE_WITH_TIMEOUT(saidIn(chat), QStringLiteral("The opponent wrote: your turn"), 10000);
    chat->hide();
}

void TestWindowAccess::whatComesUnderABoxIsSaidWhenTheWindowIsBack()
{
    Tkodavciform *main = g_windows->game.window;
    main->show();
    QApplication::setActiveWindow(main);
    QVERIFY(QTest::qWaitForWindowActive(main));
    // The announcer may still hold the text of an earlier test, so silence is judged by this text
    // staying as it is and not by an empty one.
    const QString before = saidIn(main);
    // a box over the window has the keyboard: said now, it would be cut short by the window's return
    QWidget *box = g_windows->byName.value(QStringLiteral("hakkindaform"));
    box->show();
    QApplication::setActiveWindow(box);
    QVERIFY(QTest::qWaitForWindowActive(box));
    main->announce(QStringLiteral("first"));
    main->announce(QStringLiteral("second"));
    // Gives the event loop time to say something too early. Without it the next comparison would
    // hold simply because nothing had run yet.
    QTest::qWait(50);
    QCOMPARE(saidIn(main), before);
    box->hide();
    QApplication::setActiveWindow(main);
    // Both held texts are said together, in the order they came and with a space between them, so
    // the second does not push out the first.
    QTRY_COMPARE_WITH_TIMEOUT(saidIn(main), QStringLiteral("first second"), 10000);
}

void TestWindowAccess::boardsAreReadLineByLine_data()
{
    QTest::addColumn<bool>("turkish");
    QTest::addColumn<QString>("third");
    QTest::newRow("english") << false << "guess 3: 1243, 2 plus, 2 minus";
    QTest::newRow("turkish") << true << "tahmin 3: 1243, 2 artı, 2 eksi";
}

void TestWindowAccess::boardsAreReadLineByLine()
{
    QFETCH(bool, turkish);
    QFETCH(QString, third);
    QTemporaryDir dir;
    // The board is filled by hand below, which is why it needs a window whose match no other test
    // uses.
    WindowFixture f(dir.filePath(QStringLiteral("statistics.ini")));
    f.startUp();
    if (turkish)
        f.get<QAction>(QStringLiteral("turkce"))->trigger();
    auto *board = f.get<BoardView>(QStringLiteral("m1"));
    // guess 13 is written with its last digit only; it is read with its number
    for (const char *line : {"1     5678      0   1", "2     9012      1   0", "3     1243      2   2",
                             "4     1234      2   2", "5     1324      0   4", "6     3124      1   3",
                             "7     1342      1   3", "8     4213      0   4", "9     2143      2   2",
                             "0     2134      1   3", "1     2314      0   4", "2     2341      0   4",
                             "3     3412      0   4"})
        f.window->appendBoardLine(GuessSide::first, QString::fromLatin1(line));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(board);
    QCOMPARE(list->role(), QAccessible::List);
    // One list item for each line. Children count from 0, so child(2) is guess 3 and child(12) is
    // guess 13, whose line begins with "3" just as the third does: the number heard has to come
    // from the position.
    QCOMPARE(list->childCount(), 13);
    QCOMPARE(list->child(2)->role(), QAccessible::ListItem);
    QCOMPARE(list->child(2)->text(QAccessible::Name), third);
    QVERIFY2(list->child(12)->text(QAccessible::Name).startsWith(turkish ? u"tahmin 13: 3412" : u"guess 13: 3412"),
             qPrintable(list->child(12)->text(QAccessible::Name)));
    // A screen reader walks the tree both ways, so a child must lead back to its index and to its
    // parent.
    QCOMPARE(list->indexOfChild(list->child(12)), 12);
    QCOMPARE(list->child(12)->parent(), list);

    // a Tab stop: it arrives on the newest line, the arrow keys move from line to line
    f.get<QPushButton>(QStringLiteral("analizbutonu"))->show();
    // A hidden widget does not receive the focus, so the button is shown first. It is the Tab stop
    // just before the board.
    f.get<QPushButton>(QStringLiteral("analizbutonu"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), board);
    QCOMPARE(board->currentLine(), 12);
    // The list reports its current line as the focused child; that is how a screen reader learns
    // which line to read.
    QCOMPARE(list->focusChild(), list->child(12));
    // Asks again at each call, as the focused child changes with every key. Without one it gives
    // an empty text, which fails the checks below and does not crash them.
    const auto currentRead = [list] { return list->focusChild() ? list->focusChild()->text(QAccessible::Name) : QString(); };
    QTest::keyClick(board, Qt::Key_Up);
    QVERIFY(currentRead().startsWith(turkish ? u"tahmin 12: 2341" : u"guess 12: 2341"));
    QTest::keyClick(board, Qt::Key_Home);
    QVERIFY(currentRead().startsWith(turkish ? u"tahmin 1: 5678" : u"guess 1: 5678"));
    QTest::keyClick(board, Qt::Key_Up);  // stays on the first line
    QCOMPARE(board->currentLine(), 0);
    // Only the current line may report itself as focused, or a reader could not tell where it is.
    QVERIFY(list->child(0)->state().focused);
    QVERIFY(!list->child(1)->state().focused);
    // the text is never changed from the keyboard
    QTest::keyClicks(board, QStringLiteral("99"));
    // The first line is the current one after Home and Up, so this is where the typed 99 would
    // have shown.
    QCOMPARE(f.lines(1).first(), QStringLiteral("1     5678      0   1"));
    // Tab goes on; it is not held by the lines
    QTest::keyClick(board, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("m2"));
    // a new match empties the board
    f.window->showMatchStart(TGameMode::humanVsComputer);
    QCOMPARE(list->childCount(), 0);
    // With no lines left there is no current line, and -1 stands for that.
    QCOMPARE(board->currentLine(), -1);
    if (turkish)
        f.get<QAction>(QStringLiteral("english"))->trigger();
}

void TestWindowAccess::keyboardGoesFromTheNewGameDialogStraightToTheGuessBox()
{
    QTemporaryDir dir;
    WindowFixture f(dir.filePath(QStringLiteral("statistics.ini")));
    f.startUp();
    // Giving up ends the match, which brings the new game button into view with the focus on it.
    // The rest of the test starts from there.
    f.controller().giveUp();
    auto *newGame = f.get<QPushButton>(QStringLiteral("Button1"));
    QVERIFY(newGame->isVisible());
    QCOMPARE(QApplication::focusWidget(), newGame);
    // every widget of the main window that gets the keyboard is read out as it does
    QStringList onTheWay;
    // Records every stop and not just the last one, because a control that has the focus for a
    // moment is already read aloud. A null widget, when the focus leaves the application, and
    // widgets outside the main window are not counted.
    QObject::connect(qApp, &QApplication::focusChanged, f.window, [&](QWidget *, QWidget *now) {
        if (now && f.window->isAncestorOf(now))
            onTheWay << now->objectName();
    });
    QTest::keyClick(newGame, Qt::Key_Space);
    QApplication::setActiveWindow(f.window);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), f.box(1), 10000);
    // Lets focus changes that are still waiting arrive before the list is compared, so that a late
    // detour is recorded too.
    QCoreApplication::processEvents();
    // not the review button, not the portrait: straight to the guess box
    onTheWay.removeDuplicates();
    // The guess box may receive the focus more than once, which repeats are dropped for. Any other
    // widget on the way would stay in the list and fail the comparison.
    QCOMPARE(onTheWay, QStringList{QStringLiteral("tahminkutusu1")});
}

void TestWindowAccess::newGameDialogNamesEveryChoice()
{
    QWidget *dialog = g_windows->byName.value(QStringLiteral("yenioyunformu"));
    const auto get = [dialog](const char *name) { return dialog->findChild<QWidget *>(QLatin1String(name)); };
    // the two random-code buttons show the same "?": their names say whose code they draw
    const QString at1 = accessibleName(get("at1"));
    const QString at2 = accessibleName(get("at2"));
    QVERIFY(at1 != at2);
    QVERIFY2(at1.contains(u"first"), qPrintable(at1));
    QVERIFY2(at2.contains(u"second"), qPrintable(at2));
    // each radio button is heard within its named group
    const QHash<QString, QStringList> groups{
        {QStringLiteral("difficulty level"), {"avarel", "akilli", "dahaakilli", "cokakilli"}},
        {QStringLiteral("game style"), {"RadioButton1", "RadioButton2", "RadioButton3"}}};
    // For each button the parent in the accessibility tree must be a grouping that bears the key
    // as its name: "akilli" is heard within "difficulty level", "RadioButton2" within "game
    // style".
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        for (const QString &name : it.value()) {
            QAccessibleInterface *radio = QAccessible::queryAccessibleInterface(dialog->findChild<QWidget *>(name));
            QVERIFY2(radio->parent() && radio->parent()->role() == QAccessible::Grouping, qPrintable(name));
            QCOMPARE(radio->parent()->text(QAccessible::Name), it.key());
        }
    }
    // the pictures are named, the about box's icon too
    for (const char *name : {"Image6", "Image7"})
        QVERIFY2(!accessibleName(get(name)).isEmpty(), name);
    QWidget *about = g_windows->byName.value(QStringLiteral("hakkindaform"));
    QVERIFY(!accessibleName(about->findChild<QWidget *>(QStringLiteral("aboutpicture"))).isEmpty());
}

void TestWindowAccess::reviewTabsAreNamedAndTabLeavesTheTable()
{
    // The cast holds because the entry under "review" was stored from a ReviewWindow.
    auto *review = static_cast<ReviewWindow *>(g_windows->byName.value(QStringLiteral("review")));
    auto *tabs = review->findChild<QTabWidget *>(QStringLiteral("reviewtabs"));
    QVERIFY(!accessibleName(tabs).isEmpty());
    review->show();
    QApplication::setActiveWindow(review);
    QVERIFY(QTest::qWaitForWindowActive(review));
    QTableWidget *table = review->table(1);
    // A QTableWidget by default uses Tab to go from cell to cell. Rows are added so that there are
    // cells to move through; an empty table could not show that Tab gets out.
    table->setRowCount(3);
    table->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), table);
    QTest::keyClick(table, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != table);
    table->setFocus(Qt::TabFocusReason);
    // Backwards is tried on its own, as a table could let go of Tab and still hold on to
    // Shift+Tab.
    QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(QApplication::focusWidget() != table);
    review->hide();
}

void TestWindowAccess::notePadIsAFrameAndEscapePutsItAway()
{
    QWidget *pad = g_windows->byName.value(QStringLiteral("cetvelform"));
    QCOMPARE(QAccessible::queryAccessibleInterface(pad)->role(), QAccessible::Window);
    // This shows the pad only because it is hidden at this point; on a visible pad the same call
    // would put it away and the wait below would fail.
    static_cast<Tcetvelform *>(pad)->toggleVisible();
    QVERIFY(QTest::qWaitForWindowActive(pad));
    QVERIFY(pad->isAncestorOf(QApplication::focusWidget()));
    // The key goes to the focused control inside the pad and not to the pad itself, as it does for
    // a player, so Escape has to work from there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!pad->isVisible());
}

// Makes the main() that creates QApplication before running the slots, which the widgets need. The
// .moc include follows because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestWindowAccess)
#include "tst_window_access.moc"
