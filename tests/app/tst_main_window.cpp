/*
 * Runs the main window as a player would, with keys, clicks and menu actions, and checks what its
 * widgets, its match state and its stored record then hold. A test builds a WindowFixture on the
 * shared statistics path, fills f.next with the answers for the New Game dialog, and then calls
 * startUp(), which opens that dialog, so the answers have to be set first. After that it plays
 * through f.guess() or real key events and reads widgets by object name. The record file, the
 * installed language and the help window outlive a fixture, so init() and cleanup() reset them
 * around each test function and data row. Tests that need a restart build a second fixture on the
 * same file.
 */
#include "core/rating.h"
#include "net/network_status.h"
#include "ui/notepad_window.h"
#include "ui/score_dialog.h"
#include "ui/statistics_window.h"
#include "ui/status_label.h"
#include "window_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStatusBar>
#include <QTimer>

using namespace kodavci;

namespace {
// a menu caption as it reads, without its mnemonic mark
QString caption(QString text)
{
    // The lookahead spares an ampersand that is followed by another one. "&Game" becomes "Game",
    // while "A && B" loses only the second mark and reads "A & B", as a menu would draw it.
    return text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // Qt Test knows these two slots by name and runs them around every test function and every
    // data row, so they are not tests themselves.
    void init();
    void cleanup();

    void layoutAtStart();
    // A slot ending in _data supplies the rows for the slot of the same name without the ending.
    // The two names have to stay in step, or the QFETCH calls find no data.
    void startUpSaveWaitsForTheDialog_data();
    void startUpSaveWaitsForTheDialog();
    void typeAndSubmit();
    void keyFilterInTheGuessBox();
    void boardsNeverKeepTheFocus();
    void hotseatToEachOutcome_data();
    void hotseatToEachOutcome();
    void scrollingMovesTheHeaders();
    void shortcutsFromTheGuessBox();
    void newGameDialogClosedWithoutStarting();
    void helpOfTheNewGameDialog();
    void wholeMatchAgainstEachLevel_data();
    void wholeMatchAgainstEachLevel();
    void scoreDialogAnsweredByThePlayer();
    void languageSwitchAndRestart();
    void statusBarShowsOneLine();
    void statusKeepsTheSentenceThatMatters_data();
    void statusKeepsTheSentenceThatMatters();
    void statusTurnsOverToWhatItCuts_data();
    void statusTurnsOverToWhatItCuts();
    void recordHasTooltips_data();
    void recordHasTooltips();
    void menusHaveMnemonics_data();
    void menusHaveMnemonics();
    void portraitCycle();
    void notePadFillsTheGuessBox();
    void statisticsReadAgainAndClearedThroughTheMatch();

private:
    // Lives as long as the test object, so every fixture gets the same path. Two fixtures in one
    // test therefore share a record, which the restart checks rely on.
    QTemporaryDir m_dir;
    QString storePath() const { return m_dir.filePath(QStringLiteral("statistics.ini")); }
};

void TestMainWindow::init()
{
    // With no record on disk the window starts as on a first run. Removing a file that does not
    // exist just returns false, so the first test needs no special case.
    QFile::remove(storePath());
    // The language is installed for the whole process, not for a window. A test that stopped while
    // Turkish was installed would otherwise change the captions and messages the next one
    // compares.
    installLanguage(TLanguage::english);
}

void TestMainWindow::cleanup()
{
    // The help window is a single shared instance, and a test may end with it still open. Left
    // visible, it could satisfy the next test's check that F1 opened it.
    HelpWindow::instance()->hide();
}

void TestMainWindow::layoutAtStart()
{
    WindowFixture f(storePath());
    // The New Game dialog is answered by closing it, so the window is examined with no match
    // running.
    f.next.start = false;
    f.startUp();
    // The expected height covers the central widget and the status bar together. The added QSize
    // has width 0, so only the heights are summed and 339 is the central widget's own width.
    QCOMPARE(f.window->centralWidget()->size() + QSize(0, f.window->statusBar()->height()), QSize(339, 368));
    QCOMPARE(f.board(1)->geometry(), QRect(19, 75, 142, 193));
    QCOMPARE(f.board(2)->geometry(), QRect(175, 75, 142, 193));
    QCOMPARE(f.box(1)->geometry(), QRect(56, 277, 40, 22));
    QCOMPARE(f.box(1)->maxLength(), 4);
    QCOMPARE(f.get<QLabel>(QStringLiteral("Labelm1"))->pos(), QPoint(61, 57));
    QCOMPARE(f.label("Labelm2"), QStringLiteral("****"));
    // closed without starting: no match, boxes disabled, F2 offers a new one
    QVERIFY(!f.box(1)->isEnabled());
    QVERIFY(!f.box(2)->isEnabled());
    // The button belongs to a finished match, so it stays hidden while none has been played.
    QVERIFY(!f.get<QPushButton>(QStringLiteral("Button1"))->isVisible());
    QCOMPARE(f.label("ratinglabel"), QStringLiteral("1000"));
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Kodavci v1.10"));
    for (const char *name : {"FileListenItem", "FileConnectItem", "FileDisconnectItem", "ChatItem"})
        QVERIFY(!f.get<QAction>(QLatin1String(name))->isEnabled());
    QVERIFY(f.get<QAction>(QStringLiteral("MyIpAddress1"))->isEnabled());
    // the first start runs in English and stores the record with the portrait step
    QVERIFY(f.get<QAction>(QStringLiteral("english"))->isChecked());
    QVERIFY(QFile::exists(storePath()));
    QVERIFY(f.get<QLabel>(QStringLiteral("resim2"))->isVisible());
    // a long status text is cut, the window keeps its size
    const QSize size = f.window->size();
    // Three copies are far wider than the bar. A label that asked for the full width of its text
    // would push the window wider, and processEvents() gives the layout the chance to do so before
    // the size is compared.
    f.window->setStatusText(QStringLiteral("Listening Mode On. To connect a server please select \"Connect\". ").repeated(3));
    QApplication::processEvents();
    QCOMPARE(f.window->size(), size);
    QCOMPARE(f.window->centralWidget()->width(), 339);
}

void TestMainWindow::startUpSaveWaitsForTheDialog_data()
{
    QTest::addColumn<bool>("drawn");
    QTest::newRow("dialog drawn") << true;
    QTest::newRow("dialog closed before its first frame") << false;
}

// The start-up's disk work and the window icon wait for the first New Game dialog's frame;
// the statistics, portrait and rating are in place before it.
void TestMainWindow::startUpSaveWaitsForTheDialog()
{
    QFETCH(bool, drawn);
    WindowFixture f(storePath());
    // These two start at true, the value that fails the checks after startUp(). If the runner
    // below were never called, the test would fail instead of passing unnoticed.
    bool storedBefore = true;
    bool iconBefore = true;
    bool storedWhileOpen = false;
    // Takes the place of the fixture's own answer and gets the dialog before it is shown. A failed
    // QVERIFY in here leaves only the lambda, so the outcomes are also kept in locals and checked
    // after startUp().
    f.window->setNewGameDialogRunner([&](Tyenioyunformu &dialog) {
        storedBefore = QFile::exists(storePath());
        iconBefore = !f.window->windowIcon().isNull();
        QCOMPARE(f.label("ratinglabel"), QStringLiteral("1000"));
        // The main window does not repaint yet. Updates come back once the dialog is on screen, or
        // at the latest when start-up has finished.
        QVERIFY(!f.window->updatesEnabled());
        if (drawn) {
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            // The save comes from the event loop some time after the frame, not inside show(), so
            // the check has to keep processing events until the file appears.
            QTRY_VERIFY(QFile::exists(storePath()));
            storedWhileOpen = true;
            QVERIFY(f.window->updatesEnabled());
        }
        // In the undrawn row the dialog is rejected without ever being shown. No first frame comes
        // to start the waiting work, so it has to be done by the time startUp() returns.
        dialog.reject();
    });
    f.startUp();
    QVERIFY(!storedBefore);
    QVERIFY(!iconBefore);
    // True only in the drawn row: there the file was written while the dialog was still open, in
    // the other row only after it closed.
    QCOMPARE(storedWhileOpen, drawn);
    QVERIFY(QFile::exists(storePath()));
    QVERIFY(f.window->updatesEnabled());
    QVERIFY(!f.window->windowIcon().isNull());
}

void TestMainWindow::typeAndSubmit()
{
    WindowFixture f(storePath());
    f.startUp();
    QVERIFY(f.box(1)->isEnabled());
    QCOMPARE(QApplication::focusWidget(), f.box(1));
    // Fixes the code to be found, so that the score in the line below is known in advance.
    f.restartAgainst("5678");
    QTest::keyClicks(f.box(1), QStringLiteral("127"));
    // Three digits are not yet a guess, so the focus stays in the box. The fourth moves it to the
    // OK button, where Return or Space submits.
    QVERIFY(QApplication::focusWidget() == f.box(1));
    QTest::keyClicks(f.box(1), QStringLiteral("6"));
    QCOMPARE(QApplication::focusWidget(), f.ok(1));
    QTest::keyClick(f.ok(1), Qt::Key_Return);
    // Against 5678 the guess 1276 has its 7 in the right place and its 6 in a wrong one, hence 1
    // and 1 after the guess. The leading 1 is the number of the guess.
    QCOMPARE(f.lines(1), QStringList{QStringLiteral("1     1276      1   1")});
    // The computer answers within the same key press, so its line is on the second board as soon
    // as keyClick() returns.
    QCOMPARE(f.lines(2).size(), 1);
    QVERIFY(f.box(1)->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), f.box(1));
    // Space submits too
    QTest::keyClicks(f.box(1), QStringLiteral("5679"));
    QTest::keyClick(f.ok(1), Qt::Key_Space);
    QCOMPARE(f.lines(1).size(), 2);
}

void TestMainWindow::keyFilterInTheGuessBox()
{
    WindowFixture f(storePath());
    f.startUp();
    // Of these six keys two are kept. The letter, the space and the minus are no digits, and the
    // second 1 repeats one already in the box, which leaves "12".
    QTest::keyClicks(f.box(1), QStringLiteral("1a1 -2"));
    QCOMPARE(f.box(1)->text(), QStringLiteral("12"));
    f.box(1)->clear();
    // A zero is refused only as the first digit. The box was just cleared, so the 0 is dropped and
    // the 5 becomes the first digit.
    QTest::keyClicks(f.box(1), QStringLiteral("0"));
    QTest::keyClicks(f.box(1), QStringLiteral("5"));
    QCOMPARE(f.box(1)->text(), QStringLiteral("5"));
    QApplication::clipboard()->setText(QStringLiteral("9999"));
    // A paste would bypass the check made on each key and could bring in repeated digits such as
    // 9999, so it must leave the box unchanged.
    QTest::keyClick(f.box(1), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.box(1)->text(), QStringLiteral("5"));
}

void TestMainWindow::boardsNeverKeepTheFocus()
{
    WindowFixture f(storePath());
    // Mode 1 is two players at one machine. The first code is player 1's own and is what player 2
    // has to find, and the other way round.
    f.next.mode = 1;
    f.next.first = QStringLiteral("1234");
    f.next.second = QStringLiteral("5678");
    f.startUp();
    f.guess(1, QStringLiteral("9870"));
    // player 2 to move: box 1 is disabled, so a click parks the focus
    QTest::mouseClick(f.board(1)->viewport(), Qt::LeftButton);
    // The button xxx takes the focus when the box beside the clicked board cannot accept it.
    QCOMPARE(QApplication::focusWidget(), f.get<QPushButton>(QStringLiteral("xxx")));
    f.guess(2, QStringLiteral("9870"));
    // The click lands on board 2 while player 1 is to move. The focus goes to the box that can be
    // typed in, not to the one beside the clicked board.
    QTest::mouseClick(f.board(2)->viewport(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), f.box(1));
}

void TestMainWindow::hotseatToEachOutcome_data()
{
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QString>("message");
    // A round is complete only when both have guessed. Here player 1 finds 5678 in round two, and
    // player 2 still has a reply, 2130, which misses. In the draw row that reply hits 1234 in the
    // same round.
    QTest::newRow("player 1 wins") << "1:5670 2:4320 1:5678 2:2130" << "First player won! Congratulations!";
    QTest::newRow("player 2 wins") << "1:5670 2:1234" << "Second player won. Congratulations!";
    QTest::newRow("draw") << "1:5678 2:1234" << "Draw.";
}

void TestMainWindow::hotseatToEachOutcome()
{
    QFETCH(QString, moves);
    QFETCH(QString, message);
    WindowFixture f(storePath());
    f.next.mode = 1;
    f.next.first = QStringLiteral("1234");
    f.next.second = QStringLiteral("5678");
    f.startUp();
    QVERIFY(f.box(2)->isVisible());
    QVERIFY(f.get<QLabel>(QStringLiteral("Image2"))->isVisible());
    QVERIFY(!f.get<QLabel>(QStringLiteral("ampul1"))->isVisible());
    // A move is the player's digit, a colon and the guess: "2:4320" gives player 2 from its first
    // character and "4320" from the third on.
    for (const QString &move : moves.split(QLatin1Char(' ')))
        f.guess(move.at(0).digitValue(), move.mid(2));
    // Comparing the whole list also shows that nothing was announced before the match ended.
    QCOMPARE(f.messages(), QStringList{message});
    auto *button = f.get<QPushButton>(QStringLiteral("Button1"));
    QVERIFY(button->isVisible());
    QCOMPARE(QApplication::focusWidget(), button);
    // At the end each label shows the code that was sought on its side: player 2's code 5678 in
    // Labelm1 and player 1's code 1234 in Labelm2.
    QCOMPARE(f.label("Labelm1"), QStringLiteral("5678"));
    QCOMPARE(f.label("Labelm2"), QStringLiteral("1234"));
    QVERIFY(!f.box(1)->isEnabled());
    // the button offers the next match; Cancel leaves the finished match as it was
    f.next.start = false;
    QTest::keyClick(button, Qt::Key_Return);
    // The count is 2 because the dialog at start-up was the first. The menu item below makes it 3.
    QCOMPARE(f.dialogsShown, 2);
    QVERIFY(button->isVisible());
    QCOMPARE(QApplication::focusWidget(), button);
    QVERIFY(!f.box(1)->isEnabled());
    f.get<QAction>(QStringLiteral("yenioyunmenuitem"))->trigger();
    QCOMPARE(f.dialogsShown, 3);
    QVERIFY(button->isVisible());
    // a started match hides it
    f.next.start = true;
    QTest::keyClick(button, Qt::Key_Return);
    QVERIFY(!button->isVisible());
    QVERIFY(f.box(1)->isEnabled());
}

void TestMainWindow::scrollingMovesTheHeaders()
{
    WindowFixture f(storePath());
    f.next.mode = 1;
    f.next.first = QStringLiteral("1234");
    f.next.second = QStringLiteral("5678");
    f.startUp();
    auto *labelPlus2 = f.get<QLabel>(QStringLiteral("Labeld2"));
    for (int i = 0; i < 12; ++i) {
        // 9870 is neither code, so the same guess can be repeated for as many rounds as the boards
        // need without ending the match.
        f.guess(1, QStringLiteral("9870"));
        f.guess(2, QStringLiteral("9870"));
    }
    QCOMPARE(labelPlus2->x(), 273);
    QCOMPARE(f.board(1)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // twelve lines fit without scrolling
    QCOMPARE(f.board(1)->verticalScrollBar()->maximum(), 0);
    f.guess(1, QStringLiteral("9870"));
    // The thirteenth line no longer fits, so the scroll bar appears and the headers move 7 pixels
    // left, from 273 to 266, to stay above their columns.
    QCOMPARE(labelPlus2->x(), 266);
    QCOMPARE(f.get<QLabel>(QStringLiteral("Labeln1"))->x(), 26);
    // Board 2 still has twelve lines, which fit, yet it gets a scroll bar as well: both boards
    // change together.
    QCOMPARE(f.board(2)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Starts the next match straight through the controller, without the dialog, to show that the
    // reset itself takes the bars away and puts the headers back.
    f.controller().newGameReset();
    MatchSetup again;
    again.mode = TGameMode::humanVsHuman;
    again.firstSecret = codeFromText("1234");
    again.secondSecret = codeFromText("5678");
    f.controller().startMatch(again);
    QCOMPARE(labelPlus2->x(), 273);
    QCOMPARE(f.board(1)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void TestMainWindow::shortcutsFromTheGuessBox()
{
    WindowFixture f(storePath());
    f.startUp();
    f.guess(1, QStringLiteral("5678"));
    f.box(1)->setFocus();
    // A half-typed guess stays in the box, so the shortcuts are tried while the key filter of the
    // box is at work.
    QTest::keyClicks(f.box(1), QStringLiteral("12"));

    QTest::keyClick(f.box(1), Qt::Key_F1);
    QVERIFY(HelpWindow::instance()->isVisible());
    QCOMPARE(HelpWindow::instance()->currentUrl(), QStringLiteral("qrc:/help/help_en.html#Contents001"));
    HelpWindow::instance()->hide();
    // The help window may have become the active one. Shortcuts belong to the active window, so
    // the main window has to be active again before the next key.
    QApplication::setActiveWindow(f.window);

    // F2 in the middle of a match, then the dialog is closed: the match goes on as it was
    f.next.start = false;
    f.box(1)->setFocus();
    QTest::keyClick(f.box(1), Qt::Key_F2);
    QCOMPARE(f.dialogsShown, 2);
    // The dialog was opened and closed, but the guess made before it still counts and its line is
    // still on the board.
    QCOMPARE(f.state().guessCount1, std::uint8_t(1));
    QCOMPARE(f.lines(1).size(), 1);

    bool statisticsShown = false;
    // The statistics window is modal, so the F3 key press below does not return until it closes.
    // The timer is queued first and fires inside that window's own event loop, where it notes the
    // window's name and closes it. If no modal window opened, statisticsShown stays false.
    QTimer::singleShot(0, [&] {
        if (auto *w = QApplication::activeModalWidget()) {
            statisticsShown = w->objectName() == QLatin1String("tarihform");
            w->close();
        }
    });
    f.box(1)->setFocus();
    QTest::keyClick(f.box(1), Qt::Key_F3);
    QVERIFY(statisticsShown);

    QApplication::setActiveWindow(f.window);
    f.box(1)->setFocus();
    // Comes last because it closes the window the other shortcuts need.
    QTest::keyClick(f.box(1), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!f.window->isVisible());
}

void TestMainWindow::newGameDialogClosedWithoutStarting()
{
    WindowFixture f(storePath());
    f.startUp();
    f.guess(1, QStringLiteral("5678"));
    const std::optional<TCode> secret = f.state().secondSecret;
    // The number of codes the computer still holds possible. It narrows with each score, so it
    // tells a match that goes on from one that began again.
    const int pool = int(f.window->controller().computer().pool().count);
    // 4536 is 9 * 9 * 8 * 7, the number of four-digit codes with no repeated digit and no leading
    // zero. After one scored guess fewer than that must remain.
    QVERIFY(pool < 4536);
    f.next.start = false;
    f.window->yenioyunmenuitemClick();
    QCOMPARE(f.state().computerGuessCount, std::uint8_t(1));
    QCOMPARE(int(f.window->controller().computer().pool().count), pool);
    // A new match would have set a new code. The same one shows that opening the dialog changed
    // nothing until it was accepted.
    QVERIFY(f.state().secondSecret == secret);
    // the next guess is numbered 2: the match goes on
    if (!f.state().matchOver()) {
        // The code is not fixed here, so the first guess of either side may happen to end the
        // match. Only a match still running can take a second guess.
        f.guess(1, QStringLiteral("5679"));
        QVERIFY(f.lines(1).last().startsWith(QLatin1Char('2')));
    }
}

void TestMainWindow::helpOfTheNewGameDialog()
{
    WindowFixture f(storePath());
    QString url;
    f.window->setNewGameDialogRunner([&url](Tyenioyunformu &dialog) {
        dialog.show();
        // The key has to reach the dialog as the active window, so that F1 opens its own help
        // section and not the one the main window asks for.
        QApplication::setActiveWindow(&dialog);
        QTest::keyClick(&dialog, Qt::Key_F1);
        // Read while the dialog is still open, because the dialog ends with the next line.
        url = HelpWindow::instance()->currentUrl();
        dialog.reject();
    });
    f.startUp();
    QCOMPARE(url, QStringLiteral("qrc:/help/help_en.html#context4"));
    // The help window does not belong to the dialog, so it stays open after the dialog has closed.
    QVERIFY(HelpWindow::instance()->isVisible());
}

void TestMainWindow::wholeMatchAgainstEachLevel_data()
{
    QTest::addColumn<QString>("level");
    // The level is the value passed to the dialog, and the prefix is what the match state must
    // then hold for the opponent.
    QTest::addColumn<QString>("prefix");
    QTest::newRow("averell") << "avarel" << "Avarel: ";
    QTest::newRow("william") << "akilli" << "William: ";
    QTest::newRow("jack") << "dahaakilli" << "Jack: ";
    QTest::newRow("joe") << "cokakilli" << "Joe: ";
}

void TestMainWindow::wholeMatchAgainstEachLevel()
{
    QFETCH(QString, level);
    QFETCH(QString, prefix);
    WindowFixture f(storePath());
    f.next.level = level;
    // The player's own code, which the computer has to find. It is checked again at the end, when
    // Labelm2 shows it.
    f.next.first = QStringLiteral("4071");
    f.startUp();
    QVERIFY(f.get<QLabel>(QStringLiteral("ampul1"))->isVisible());
    QCOMPARE(QString::fromStdString(f.state().opponentPrefix), prefix);
    // 1023 is the smallest four-digit number without a repeated digit. The player simply counts
    // upwards from it, so no guess is made twice and the match is not steered towards either
    // result.
    int value = 1023;
    while (!f.state().matchOver()) {
        // Skips numbers that are no valid code: after 1029 come 1030 and 1031, which repeat the 0
        // and the 1, so the next guess is 1032.
        while (!isAdmissible(codeFromValue(value)))
            ++value;
        f.guess(1, QString::number(value++));
        // The computer has replied to each guess, the last one included, so both boards have
        // equally many lines after every round.
        QCOMPARE(f.lines(1).size(), f.lines(2).size());
    }
    QCOMPARE(f.messages().size(), 1);
    const QString message = f.messages().first();
    // Wins and losses are counted per level, so the level of the match is the index of the tally
    // that must have gone up.
    const int li = int(f.state().level);
    if (message == QLatin1String("You won! Congratulations!"))
        QCOMPARE(f.controller().statistics().wins[li], 1);
    else if (message.startsWith(QLatin1String("You lost")))
        QCOMPARE(f.controller().statistics().losses[li], 1);
    else
        QCOMPARE(message, QStringLiteral("Draw."));
    QCOMPARE(f.label("Labelm2"), QStringLiteral("4071"));
    // the result is in the store at once
    StatisticsStore again(storePath());
    TStatistics loaded;
    // A separate store reads the file while the window is still open. That proves the result was
    // saved when the match ended and not when the window closes.
    again.reloadStatistics(loaded);
    QCOMPARE(loaded.wins, f.controller().statistics().wins);
    QCOMPARE(loaded.losses, f.controller().statistics().losses);
}

void TestMainWindow::scoreDialogAnsweredByThePlayer()
{
    WindowFixture f(storePath());
    f.next.autoScoring = false;
    // each guess of the computer opens the real score dialog, answered for the secret 4071
    int dialogs = 0;
    // Called for each guess of the computer. The dialog is modal and blocks in runScoreDialog(),
    // so the timer that fills it in has to be queued beforehand.
    f.prompts.scoreAnswerer = [&dialogs](const TCode &guess) {
        // The honest answer for 4071. A guess of 1076 would score 2 plus, for the 0 and the 7 in
        // place, and 1 minus, for the 1 out of place.
        const TScore answer = scoreGuess(guess, codeFromText("4071"));
        // The answer is captured by value because the lambda runs from a later event loop. The
        // counter is captured by reference, since it adds up over the whole match.
        QTimer::singleShot(0, [answer, &dialogs] {
            Tinsanasorform *dialog = nullptr;
            // runScoreDialog() makes the dialog itself and hands out no pointer, so the visible
            // one is looked up among the top-level windows.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<Tinsanasorform *>(w); d && d->isVisible())
                    dialog = d;
            if (!dialog)
                return;
            // Counted only once a dialog has been found, so the number stands for dialogs really
            // answered.
            ++dialogs;
            QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("Edit1")), QString::number(answer.plus));
            QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("Edit2")), QString::number(answer.minus));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("tamam")), Qt::LeftButton);
        });
        return runScoreDialog(nullptr, guess);
    };
    f.startUp();
    QCOMPARE(f.messages().first(), QStringLiteral("Game is starting, please take your code."));
    QVERIFY(!f.state().autoScoring);
    int value = 1023;
    while (!f.state().matchOver()) {
        while (!isAdmissible(codeFromValue(value)))
            ++value;
        f.guess(1, QString::number(value++));
        // One line on the computer's board for each answered dialog: no guess was scored without
        // asking, and none was asked about twice.
        QCOMPARE(f.lines(2).size(), dialogs);
    }
    QVERIFY(dialogs > 0);
    // The computer gives up when no code fits the answers. All of these were worked out from one
    // real code, so that must not happen.
    QVERIFY(!f.state().computerGaveUp);
    if (f.messages().last().startsWith(QLatin1String("You lost")))
        QCOMPARE(f.label("Labelm2"), QStringLiteral("4071"));
}

void TestMainWindow::statusBarShowsOneLine()
{
    WindowFixture f(storePath());
    f.next.start = false;
    f.startUp();
    const QString text = QStringLiteral("Listening Mode On. Your Ip Address is: 192.168.10.20\r\n"
                                        "10.0.0.5\r\n172.16.31.200\r\nfe80::1\r\n");
    // The text mixes one sentence with several addresses on lines of their own, more than one line
    // of the bar can hold.
    f.window->setStatusText(text);
    auto *panel = f.get<QLabel>(QStringLiteral("statuspanel"));
    const QString shown = panel->text();
    QVERIFY(!shown.contains(QLatin1Char('\n')) && !shown.contains(QLatin1Char('\r')));
    QVERIFY(shown.startsWith(QStringLiteral("Listening Mode On. Your Ip Address is:")));
    // Measured with the label's own font against the width inside its frame, so the test does not
    // depend on which font is installed.
    QVERIFY2(panel->fontMetrics().horizontalAdvance(shown) <= panel->contentsRect().width(), qPrintable(shown));
    QVERIFY(shown.endsWith(QChar(0x2026)));
    // The bar shows a shortened line, but the tooltip, the accessible description and statusText()
    // keep the full text with its line breaks.
    QCOMPARE(panel->toolTip(), text);
    QCOMPARE(panel->accessibleDescription(), text);
    QCOMPARE(f.window->statusText(), text);
    // line breaks become separators
    f.window->setStatusText(QStringLiteral("one\r\ntwo\n"));
    // The carriage return and line feed together make one separator, and the break at the end
    // makes none, so the line does not finish on a dot.
    QCOMPARE(panel->text(), QStringLiteral("one  \u00b7  two"));
    // a short text needs no tooltip
    f.window->setStatusText(QStringLiteral("Welcome."));
    QCOMPARE(panel->text(), QStringLiteral("Welcome."));
    QVERIFY(panel->toolTip().isEmpty());
}

void TestMainWindow::statusKeepsTheSentenceThatMatters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::newRow("listening: what to do next")
        << QStringLiteral("Listening Mode On. To connect a server please select \"Connect\".")
        << QStringLiteral(" To connect a server please select \"Connect\".");
    QTest::newRow("Turkish: whose turn")
        << QString::fromUtf8("Rakibin tahmini 1234: 2 artı, 1 eksi; bu tur için uzun bir yorum da geldi. Şimdi sıra sizde.")
        << QString::fromUtf8(" Şimdi sıra sizde.");
}

// A line too long for the bar keeps its last sentence whole and the first letters of its
// start; what is cut is the middle.
void TestMainWindow::statusKeepsTheSentenceThatMatters()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    WindowFixture f(storePath());
    f.next.start = false;
    f.startUp();
    auto *panel = f.get<QLabel>(QStringLiteral("statuspanel"));
    f.window->setStatusText(text);
    // The case needs a text that is too wide. With a narrow font it might fit, and the checks
    // below would then show nothing, so the test fails here with its reason.
    QVERIFY2(panel->fontMetrics().horizontalAdvance(text) > panel->contentsRect().width(), "the text fits: no case");
    QVERIFY2(panel->text().endsWith(kept), qPrintable(panel->text()));
    // Four characters are enough to show that the start was kept: in the English row "List" comes
    // before the cut.
    QVERIFY2(panel->text().startsWith(text.left(4)), qPrintable(panel->text()));
    QVERIFY(panel->fontMetrics().horizontalAdvance(panel->text()) <= panel->contentsRect().width());
}

void TestMainWindow::statusTurnsOverToWhatItCuts_data()
{
    QTest::addColumn<bool>("turkish");
    QTest::addColumn<bool>("mapped");
    QTest::newRow("English, mapped") << false << true;
    QTest::newRow("English, no router") << false << false;
    QTest::newRow("Turkish, mapped") << true << true;
    QTest::newRow("Turkish, no router") << true << false;
}

// A router line too long for the bar is read whole in turn, without pointing at it: the line
// turns over to what its first line cut, one line at a time, each within the bar, every word
// in its order (the address to give a friend among them), and back to the first line.
void TestMainWindow::statusTurnsOverToWhatItCuts()
{
    QFETCH(bool, turkish);
    QFETCH(bool, mapped);
    WindowFixture f(storePath());
    f.next.start = false;
    f.startUp();
    // The language is switched before the text is composed, because listeningText() words its
    // sentences in the language installed at that moment.
    f.get<QAction>(turkish ? QStringLiteral("turkce") : QStringLiteral("english"))->trigger();
    // The facts are filled in by hand, so the wording can be checked without a router or a
    // listening socket.
    ListeningFacts facts;
    facts.listening = true;
    facts.listenPort = 1024;
    facts.addresses = {QStringLiteral("192.168.1.23"), QStringLiteral("10.8.0.2")};
    PortMapping mapping;
    mapping.port = 1024;
    mapping.lanAddress = QStringLiteral("192.168.1.23");
    if (mapped) {
        mapping.failure = MappingFailure::None;
        mapping.publicAddress = QStringLiteral("203.0.113.45");
        mapping.publicPort = 40123;
        mapping.permanent = true;
        // A mapping that worked goes in the third place of the snapshot, with this machine's
        // address last. In the other branch the same structure, with its failure left at the
        // default, goes in the fifth place.
        facts.router = RouterSnapshot{1024, false, mapping, {}, {}, QStringLiteral("192.168.1.23")};
    } else {
        facts.router = RouterSnapshot{1024, false, {}, {}, mapping, {}};
    }
    const QString text = NetworkStatus::listeningText(facts);
    // The public port 40123 differs from the listening port 1024, so a text that joined the public
    // address to the wrong port would not pass. Without a mapping the local address is the one
    // that counts.
    const QString key = mapped ? QStringLiteral("203.0.113.45:40123") : QStringLiteral("192.168.1.23");
    QVERIFY2(text.contains(key), qPrintable(text));

    auto *panel = f.get<StatusLabel>(QStringLiteral("statuspanel"));
    // Short times let all pages come round within the wait that QTRY_COMPARE allows.
    panel->setPageTimes(40, 20);
    f.window->setStatusText(text);
    const QStringList pages = panel->pages();
    QVERIFY2(pages.size() > 1, qPrintable(text));
    QCOMPARE(panel->toolTip(), text);
    // each line in turn, then the first again
    for (int i = 0; i <= pages.size(); ++i) {
        // The loop runs one step past the last page, and the remainder brings that step back to
        // page 0: with three pages the order is 0, 1, 2, 0.
        const QString page = pages.at(i % pages.size());
        QTRY_COMPARE(panel->text(), page);
        QVERIFY2(panel->fontMetrics().horizontalAdvance(page) <= panel->contentsRect().width(), qPrintable(page));
    }
    // the lines hold every word of the text, once the cut marks are taken out, and the
    // address that matters whole on one line
    QString read;
    // Joins the pages with spaces and turns each cut mark into a space, so a word next to a mark
    // is still found as a word of its own. replace() changes its string in place, hence the copy
    // of the page.
    for (const QString &page : pages)
        read += QLatin1Char(' ') + QString(page).replace(QChar(0x2026), QLatin1Char(' '));
    const QStringList got = read.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        QVERIFY2(got.contains(word), qPrintable(word + QStringLiteral(" missing from: ") + pages.join(QLatin1Char('|'))));
    QVERIFY2(std::any_of(pages.begin(), pages.end(), [&](const QString &p) { return p.contains(key); }),
             qPrintable(pages.join(QLatin1Char('|'))));
    // the window never grows for it
    QCOMPARE(f.window->centralWidget()->size() + QSize(0, f.window->statusBar()->height()), QSize(339, 368));
    // A failed check above leaves the function before this line. init() then puts English back for
    // the next row.
    installLanguage(TLanguage::english);
}

void TestMainWindow::recordHasTooltips_data()
{
    QTest::addColumn<bool>("turkish");
    QTest::newRow("English") << false;
    QTest::newRow("Turkish") << true;
}

// The rating, its colour, the tallies and the portrait say what they are when pointed at; the
// portrait says that a click changes it.
void TestMainWindow::recordHasTooltips()
{
    QFETCH(bool, turkish);
    WindowFixture f(storePath());
    f.next.start = false;
    f.startUp();
    f.get<QAction>(turkish ? QStringLiteral("turkce") : QStringLiteral("english"))->trigger();
    // The name serves twice, to find the widget and as the message if its tooltip is empty.
    for (const char *name : {"ratinglabel", "ratingshape", "PaintBox1", "PaintBox2"})
        QVERIFY2(!f.get<QWidget>(QLatin1String(name))->toolTip().isEmpty(), name);
    // The two tallies must not share one text, or the tooltip would not tell them apart.
    QVERIFY(f.get<QWidget>(QStringLiteral("PaintBox1"))->toolTip() != f.get<QWidget>(QStringLiteral("PaintBox2"))->toolTip());
    for (int i = 1; i <= 9; ++i) {
        const QString tip = f.get<QWidget>(QStringLiteral("resim%1").arg(i))->toolTip();
        // The word looked for depends on the row, so a tooltip that kept its English text after
        // the switch to Turkish would be caught. All nine portraits are checked, not just the one
        // on show.
        QVERIFY2(tip.contains(turkish ? QString::fromUtf8("tıklayın") : QStringLiteral("click")), qPrintable(tip));
    }
    installLanguage(TLanguage::english);
}

void TestMainWindow::menusHaveMnemonics_data()
{
    QTest::addColumn<bool>("turkish");
    QTest::newRow("English") << false;
    QTest::newRow("Turkish") << true;
}

void TestMainWindow::menusHaveMnemonics()
{
    QFETCH(bool, turkish);
    WindowFixture f(storePath());
    f.next.start = false;
    f.startUp();
    f.get<QAction>(turkish ? QStringLiteral("turkce") : QStringLiteral("english"))->trigger();
    auto mnemonic = [](const QString &text) {
        // Takes the letter after the mark in lower case, since Alt with a letter ignores case:
        // "&Game" gives "g". A caption without a mark gives a null string, which equals an empty
        // one in the checks below.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("&([^&])")).match(text);
        return m.hasMatch() ? m.captured(1).toLower() : QString();
    };
    // The search goes down through all levels, so submenus are in the list as well and are checked
    // like the menus of the bar.
    QList<QMenu *> menus{f.window->menuBar()->findChildren<QMenu *>()};
    QStringList bar;
    for (QAction *a : f.window->menuBar()->actions())
        bar << mnemonic(a->text());
    QVERIFY2(!bar.contains(QString()), qPrintable(bar.join(QLatin1Char(','))));
    // A set drops duplicates, so its size falls below that of the list as soon as two menus share
    // a letter: g, i, g would give 2 against 3.
    QCOMPARE(QSet<QString>(bar.begin(), bar.end()).size(), bar.size());
    for (QMenu *menu : menus) {
        QStringList keys;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                continue;
            const QString key = mnemonic(a->text());
            QVERIFY2(!key.isEmpty(), qPrintable(a->text()));
            // A letter has to be unique only within its own menu, which is why the list of keys
            // starts empty for each one.
            QVERIFY2(!keys.contains(key), qPrintable(menu->objectName() + QLatin1Char(' ') + a->text()));
            keys << key;
        }
    }
    installLanguage(TLanguage::english);
}

void TestMainWindow::languageSwitchAndRestart()
{
    {
        // This block ends the life of the first window before the second is built, so the second
        // can learn the language only from the file.
        WindowFixture f(storePath());
        f.startUp();
        f.guess(1, QStringLiteral("5678"));
        const QString status = f.window->statusText();
        f.get<QAction>(QStringLiteral("turkce"))->trigger();
        QCOMPARE(caption(f.get<QMenu>(QStringLiteral("Oyun1"))->title()), QStringLiteral("Oyun"));
        QCOMPARE(caption(f.get<QAction>(QStringLiteral("yenioyunmenuitem"))->text()), QStringLiteral("Yeni Oyun"));
        QCOMPARE(caption(f.get<QAction>(QStringLiteral("cikis"))->text()), QStringLiteral("Çıkış"));
        QCOMPARE(f.get<QPushButton>(QStringLiteral("Button1"))->text(), QStringLiteral("Yeni Oyun"));
        QCOMPARE(f.box(1)->toolTip(), QStringLiteral("Tahmininizi buraya yazınız."));
        QCOMPARE(f.get<QLabel>(QStringLiteral("Labeld1"))->toolTip(), QStringLiteral("doğru basamaktaki rakam miktarı"));
        QCOMPARE(caption(f.get<QMenu>(QStringLiteral("internetmenu"))->title()), QStringLiteral("Internet"));
        QVERIFY(f.get<QAction>(QStringLiteral("turkce"))->isChecked());
        // what is already on screen keeps its wording
        QCOMPARE(f.window->statusText(), status);
        // Switching back and forth shows that the captions follow each change and not just the
        // first. Turkish is chosen last, so it is the language to be stored.
        f.get<QAction>(QStringLiteral("english"))->trigger();
        QCOMPARE(caption(f.get<QMenu>(QStringLiteral("Oyun1"))->title()), QStringLiteral("Game"));
        f.get<QAction>(QStringLiteral("turkce"))->trigger();
        f.window->close();
    }
    // Takes away what the first window left installed. If the restarted window is Turkish, that
    // can only come from the stored record.
    installLanguage(TLanguage::english);
    WindowFixture restarted(storePath());
    restarted.next.start = false;
    restarted.startUp();
    QCOMPARE(restarted.state().language, TLanguage::turkish);
    QVERIFY(restarted.get<QAction>(QStringLiteral("turkce"))->isChecked());
    QCOMPARE(caption(restarted.get<QMenu>(QStringLiteral("yardim"))->title()), QStringLiteral("Yardım"));
    QCOMPARE(caption(restarted.get<QAction>(QStringLiteral("Tarih1"))->text()), QStringLiteral("Tarih"));
    restarted.window->yardm1Click();
    // The page must follow the stored language too: help_tr.html, not the English page that was
    // installed a moment before.
    QCOMPARE(HelpWindow::instance()->currentUrl(), QStringLiteral("qrc:/help/help_tr.html#Contents011"));
    installLanguage(TLanguage::english);
}

void TestMainWindow::portraitCycle()
{
    {
        WindowFixture f(storePath());
        f.next.start = false;
        f.startUp();
        auto portrait = [&f](int i) { return f.get<QLabel>(QStringLiteral("resim%1").arg(i)); };
        QVERIFY(portrait(2)->isVisible());
        int shown = 2;
        for (int click = 0; click < 9; ++click) {
            QTest::mouseClick(portrait(shown), Qt::LeftButton);
            QVERIFY(!portrait(shown)->isVisible());
            // Steps through 1 to 9 and round again: 2 gives 3, 8 gives 9, and 9 gives 1. Nine
            // clicks therefore end on picture 2, where they began.
            shown = shown % 9 + 1;
            QVERIFY(portrait(shown)->isVisible());
        }
        QCOMPARE(shown, 2);
        // The stored number is that of the portrait clicked last, one behind the picture on show:
        // picture 2 goes with 1, and picture 1 goes with 9.
        QCOMPARE(int(f.controller().statistics().portrait), 1);
        // stop on picture 1: resim9 was clicked last
        for (int click = 0; click < 8; ++click) {
            QTest::mouseClick(portrait(shown), Qt::LeftButton);
            shown = shown % 9 + 1;
        }
        QCOMPARE(shown, 1);
        QCOMPARE(int(f.controller().statistics().portrait), 9);
        // the keyboard reaches the portrait shown, and Space shows the next one
        QVERIFY(portrait(1)->focusPolicy() & Qt::TabFocus);
        portrait(1)->setFocus();
        QTest::keyClick(portrait(1), Qt::Key_Space);
        QVERIFY(portrait(2)->isVisible() && !portrait(1)->isVisible());
        // The focus has to move on with the picture. If it stayed on the portrait that was just
        // hidden, the next key press would not reach the new one.
        QVERIFY(portrait(2)->hasFocus());
        QTest::keyClick(portrait(2), Qt::Key_Return);
        QVERIFY(portrait(3)->isVisible());
        QCOMPARE(int(f.controller().statistics().portrait), 2);
        // back to picture 1 for the restart below
        for (int click = 0; click < 7; ++click)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // From picture 3 the seven presses run through 4 to 9 and then reach 1.
        QVERIFY(portrait(1)->isVisible());
    }
    WindowFixture again(storePath());
    again.next.start = false;
    again.startUp();
    // The record holds 9 at this point, and the restarted window shows the picture after it, which
    // is 1 and not the 2 of a first start.
    QVERIFY(again.get<QLabel>(QStringLiteral("resim1"))->isVisible());
}

void TestMainWindow::notePadFillsTheGuessBox()
{
    for (int mode : {2, 1}) {
        WindowFixture f(storePath());
        f.next.mode = mode;
        f.next.first = QStringLiteral("1234");
        f.next.second = QStringLiteral("5678");
        f.startUp();
        // The pad already exists when the match starts and is merely hidden, so the menu action
        // shows and hides the same window.
        Tcetvelform *pad = f.window->family().notePad();
        QVERIFY(pad);
        QVERIFY(!pad->isVisible());
        f.get<QAction>(QStringLiteral("rintintin"))->trigger();
        QVERIFY(pad->isVisible());
        const int digits[4] = {5, 0, 7, 2};
        // Columns count from 1 and the array from 0. Column 1 gets the 5, column 2 the 0, and so
        // on, which makes 5072.
        for (int c = 1; c <= 4; ++c)
            QTest::mouseClick(pad->cellButton(c, digits[c - 1]), Qt::RightButton);
        // The pad writes into the guess box only in mode 2. With two players at one machine the
        // same clicks leave the box empty.
        QCOMPARE(f.box(1)->text(), mode == 2 ? QStringLiteral("5072") : QString());
        f.get<QAction>(QStringLiteral("rintintin"))->trigger();
        QVERIFY(!pad->isVisible());
    }
}

// The Statistics item reads the store again; the window shows the match's rating, the same
// number as the main window, and its "clear" is saved the one way every save goes, so what
// that save finds (here a damaged file, set aside) is told at once.
void TestMainWindow::statisticsReadAgainAndClearedThroughTheMatch()
{
    WindowFixture f(storePath());
    f.startUp();
    // The save of the start-up has to be over before the file is replaced, or it could write over
    // the damaged bytes below.
    QTRY_VERIFY(QFile::exists(storePath()));
    {
        QFile file(storePath()); // another program's bytes around a record's first value
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Among the broken lines one value can still be read, A=3 under Kodavci, and it must turn
        // up as three wins on the first level. The file is closed at the end of the block, so the
        // bytes are on disk before the window reads them.
        file.write("\x01\x02 garbage [[[\n=\n[SOFTWARE]\nKodavci\\A=3\n");
    }
    // Says yes to the question that comes before the record is cleared.
    f.prompts.confirmAnswers = {true};
    QString ratingShown, ratingInMain, winsShown, ratingAfterClear, mainAfterClear;
    // Stays at -1 if the timer's code never gets as far as counting, which is then told apart from
    // a window that reported no error.
    int toldWhileOpen = -1;
    // tarih1Click() blocks while its window is open, so everything done in that window has to be
    // queued before the call. The values are collected here and compared after it returns.
    QTimer::singleShot(0, f.window, [&] {
        auto *window = qobject_cast<Ttarihform *>(QApplication::activeModalWidget());
        QVERIFY(window);
        const auto text = [window](const char *name) {
            return window->findChild<QLabel *>(QLatin1String(name))->text();
        };
        winsShown = text("av");
        ratingShown = text("ratinglabel");
        ratingInMain = f.label("ratinglabel");
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Button2")), Qt::LeftButton);
        ratingAfterClear = text("ratinglabel");
        mainAfterClear = f.label("ratinglabel");
        // The save reports the damaged file from the event loop and not within the click, so the
        // check waits for it while the window is still open.
        QTRY_COMPARE(f.prompts.texts(QStringLiteral("error")).size(), 1);
        toldWhileOpen = int(f.prompts.texts(QStringLiteral("error")).size());
        window->accept();
    });
    f.window->tarih1Click();

    QCOMPARE(winsShown, QStringLiteral("3"));
    TStatistics three;
    three.wins[0] = 3;
    // The expected rating comes from the same function applied to three wins on the first level,
    // so the test holds even if the formula changes.
    QCOMPARE(ratingShown, QString::number(computeRating(three)));
    QCOMPARE(ratingInMain, ratingShown);
    // 1000 is the rating of an empty record, the same number a first start shows.
    QCOMPARE(ratingAfterClear, QStringLiteral("1000"));
    QCOMPARE(mainAfterClear, QStringLiteral("1000"));
    QCOMPARE(toldWhileOpen, 1);
    QVERIFY(QFile::exists(storePath() + QStringLiteral(".damaged")));
    TStatistics stored;
    StatisticsStore(storePath()).reloadStatistics(stored);
    // An array with empty braces is all zeros. The file is read again by a store of its own and
    // the running match is checked as well, so neither may keep the three wins.
    QCOMPARE(stored.wins, (std::array<std::int32_t, 4>{}));
    QCOMPARE(f.controller().statistics().wins, (std::array<std::int32_t, 4>{}));
}

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// meta-object code, required here because the Q_OBJECT class is defined in a source file and not
// in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
