/*
 * Builds small finished games by hand, gives them to the review window and compares what its
 * tables, labels and chart then show. The window tests fill a ReviewInput, call showReview() and
 * wait for isReady() before they read a table, while two tests call the review functions or the
 * chart directly. The interface language is state shared by the tests, so it is set back to
 * English after each one.
 */
#include "match/language.h"
#include "ui/review_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

using namespace kodavci;

namespace {

// The score is worked out from the secret, so entries made against one secret can never contradict
// each other: 1234 against 5678 gives 0+ 0-.
TReviewEntry entry(const char *guess, const char *secret)
{
    const TCode g = codeFromText(guess);
    return {g, scoreGuess(g, codeFromText(secret))};
}

// Takes the score as given, without any secret, which lets a test record wrong or contradictory
// answers.
TReviewEntry answered(const char *guess, int plus, int minus)
{
    return {codeFromText(guess), TScore{std::uint8_t(plus), std::uint8_t(minus)}};
}

// The cell must already hold an item, since item() returns null for an unfilled one and the result
// is used unchecked.
QString cell(QTableWidget *t, int row, int column)
{
    return t->item(row, column)->text();
}

} // namespace

class TestReviewWindow : public QObject {
    Q_OBJECT
private slots:
    // Runs after every data row too, also when a check has failed, so a Turkish row cannot change
    // the texts the next test compares.
    void cleanup() { installLanguage(TLanguage::english); }
    void boardsAgainstTheComputer();
    void handScoredContradiction();
    void idealLineReachesTheCode();
    void noCodeLeftIsNotDrawnAsOne();
    void everyColumnInView_data();
    void everyColumnInView();
    void summaryCountsGuesses_data();
    void summaryCountsGuesses();
};

void TestReviewWindow::boardsAgainstTheComputer()
{
    ReviewInput input;
    // The second guess repeats the first and the third hits the code, so one board holds an
    // ordinary, a useless and a final guess.
    input.record.humanBoard = {entry("1234", "5678"), entry("1234", "5678"), entry("5678", "5678")};
    input.record.computerBoard = {entry("1023", "9876"), entry("4567", "9876")};
    input.record.computerConsidered = {4536, 1440};
    input.firstBoardTarget = codeFromText("5678");
    input.secondBoardTarget = codeFromText("9876");

    ReviewWindow w;
    w.show();
    w.showReview(input);
    // The review may be finished only after showReview() has returned, so the event loop runs
    // until it is ready and only then are cells read.
    QTRY_VERIFY(w.isReady());

    QTableWidget *human = w.table(1);
    QCOMPARE(human->rowCount(), 3);
    QCOMPARE(cell(human, 0, 1), QStringLiteral("1234"));
    QCOMPARE(cell(human, 0, 2), QStringLiteral("0+ 0-"));
    QCOMPARE(cell(human, 0, 3), QStringLiteral("4536"));
    // the same guess again tells nothing new
    QCOMPARE(cell(human, 1, 8), QStringLiteral("wasted"));
    // A repeated guess rules nothing out, so the figures in columns 3 and 4 of its row must be
    // equal.
    QCOMPARE(cell(human, 1, 3), cell(human, 1, 4));
    QVERIFY(human->isColumnHidden(9));

    QTableWidget *computer = w.table(2);
    QCOMPARE(computer->rowCount(), 2);
    // Column 9 shows computerConsidered, one figure per guess: row 1 holds the second, 1440. The
    // human's board has no such figures and hides the column.
    QVERIFY(!computer->isColumnHidden(9));
    QCOMPARE(cell(computer, 1, 9), QStringLiteral("1440"));
    // isHidden() asks about the widget itself; isVisible() would also be false merely because its
    // tab is not the current one.
    QVERIFY(w.findChild<QLabel *>(QStringLiteral("reviewconflict"))->isHidden());
    QVERIFY(w.findChild<QLineEdit *>(QStringLiteral("reviewcode"))->isHidden());
    // Escape puts it away
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The key goes to the table, not to the window, so Escape must also work while a child widget
    // receives the keys.
    QTest::keyClick(human, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

void TestReviewWindow::handScoredContradiction()
{
    ReviewInput input;
    // No target is set for the second board: the code behind hand-given answers is unknown until
    // it is typed into the code box.
    input.handScored = true;
    input.record.humanBoard = {entry("1234", "5678")};
    // 1234 and 1243 cannot both have every digit in place
    input.record.computerBoard = {answered("5678", 0, 0), answered("1234", 4, 0), answered("1243", 4, 0)};
    ReviewWindow w;
    w.show();
    w.showReview(input);
    QTRY_VERIFY(w.isReady());

    auto *conflict = w.findChild<QLabel *>(QStringLiteral("reviewconflict"));
    // the board with the contradiction is the one shown
    QVERIFY(conflict->isVisible());
    // Rows count from 0 but the message counts guesses from 1, so rows 1 and 2 are named as 2 and
    // 3. The first answer fits either of them and is not blamed.
    QCOMPARE(conflict->text(), QStringLiteral("Your answers to guesses 2 and 3 cannot both be right."));

    // the human was hiding 1234: the third answer was wrong
    auto *code = w.findChild<QLineEdit *>(QStringLiteral("reviewcode"));
    // the code box takes what every code box takes: no letters, no digit twice
    QTest::keyClicks(code, QStringLiteral("1a2b11"));
    // Of the six keys only the first 1 and the 2 get in: the letters are refused, and so are the
    // last two 1s because that digit is already there.
    QCOMPARE(code->text(), QStringLiteral("12"));
    code->clear();
    QTest::keyClicks(code, QStringLiteral("1234"));
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("reviewcheck")), Qt::LeftButton);
    // Against 1234, the guess 1243 has 1 and 2 in place and 4 and 3 misplaced, hence 2+ 2-. The
    // row above was answered correctly and gets no arrow.
    QCOMPARE(cell(w.table(2), 2, 2), QStringLiteral("4+ 0- \u2192 2+ 2-"));
    QCOMPARE(cell(w.table(2), 1, 2), QStringLiteral("4+ 0-"));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("reviewcorrections"))->text(),
             QStringLiteral("Guess 3: you answered 4+ 0-, it should have been 2+ 2-."));
    // another language keeps the check and the tab shown
    w.findChild<QTabWidget *>(QStringLiteral("reviewtabs"))->setCurrentIndex(0);
    // The first tab is chosen beforehand because the contradiction had opened the other one; a
    // rebuild that jumped back there would be noticed. sendEvent() returns after the event is
    // handled, so no waiting is needed.
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&w, &change);
    QCOMPARE(cell(w.table(2), 2, 2), QStringLiteral("4+ 0- \u2192 2+ 2-"));
    QCOMPARE(w.findChild<QTabWidget *>(QStringLiteral("reviewtabs"))->currentIndex(), 0);
}

void TestReviewWindow::idealLineReachesTheCode()
{
    TBoardReview board = reviewBoard({entry("1234", "9876"), entry("9876", "9876")});
    const ReviewLines lines = reviewLines(board, codeFromText("9876"));
    // The played line has one point more than the board has guesses: the count at the start, then
    // the count after each guess. The last guess hits, so the line ends at 1.
    QCOMPARE(lines.played, (std::vector<int>{4536, int(board.rows[0].remainingAfter), 1}));
    QVERIFY(lines.ideal.size() >= 3);
    QCOMPARE(lines.ideal.front(), 4536);
    QCOMPARE(lines.ideal.back(), 1);
    // without the code there is no line to draw
    QVERIFY(reviewLines(board, std::nullopt).ideal.empty());
}

void TestReviewWindow::noCodeLeftIsNotDrawnAsOne()
{
    // after a contradiction no code is left: that is not the one code of a found board
    auto drawn = [](int last) {
        // The chart is drawn without being shown. Both pictures have the size of the hint and
        // share their first two points, so only the last point can make them differ.
        ReviewChart chart;
        chart.resize(chart.sizeHint());
        ReviewLines lines;
        lines.played = {4536, 40, last};
        chart.setLines(lines);
        return chart.grab().toImage();
    };
    const QImage none = drawn(0);
    const QImage one = drawn(1);
    QVERIFY(none != one);
    // 0 lies below 1
    const auto lowestLine = [](const QImage &image) {
        // Reads one pixel column from the bottom up and returns the first clearly blue pixel, or
        // -1 if there is none. Greys have equal red and blue, so text and grid lines in grey are
        // passed over.
        const int x = image.width() - 12;   // just left of the last point
        for (int y = image.height() - 1; y >= 0; --y) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > c.red() + 60)
                return y;
        }
        return -1;
    };
    // y grows downwards in an image, so the lower line has the larger value. The margin of 5
    // pixels keeps a mere difference in edge smoothing from passing.
    QVERIFY2(lowestLine(none) > lowestLine(one) + 5,
             qPrintable(QStringLiteral("%1 vs %2").arg(lowestLine(none)).arg(lowestLine(one))));
}

void TestReviewWindow::everyColumnInView_data()
{
    QTest::addColumn<bool>("turkish");
    QTest::addColumn<bool>("checked");
    QTest::newRow("English") << false << false;
    QTest::newRow("Turkish") << true << false;
    // a checked answer is longer ("4+ 0- \u2192 2+ 2-")
    QTest::newRow("English, answers checked") << false << true;
    QTest::newRow("Turkish, answers checked") << true << true;
}

void TestReviewWindow::everyColumnInView()
{
    // the computer's board has the most columns; its headers are longest in Turkish
    QFETCH(bool, turkish);
    QFETCH(bool, checked);
    installLanguage(turkish ? TLanguage::turkish : TLanguage::english);
    ReviewInput input;
    input.handScored = checked;
    for (const char *g : {"1234", "5678", "1357", "2468", "9012"})
        input.record.humanBoard.push_back(entry(g, "9876"));
    for (const char *g : {"1023", "4567", "8901", "2345", "6789", "1098", "7654", "3210", "9876"}) {
        // In the checked rows every guess claims 4+ 0-, which is wrong for all but 9876, so the
        // check makes nearly every answer longer.
        input.record.computerBoard.push_back(checked ? answered(g, 4, 0) : entry(g, "9876"));
        input.record.computerConsidered.push_back(4536);
    }
    input.firstBoardTarget = codeFromText("9876");
    input.secondBoardTarget = codeFromText("9876");
    ReviewWindow w;
    w.show();
    w.showReview(input);
    QTRY_VERIFY(w.isReady());
    w.findChild<QTabWidget *>(QStringLiteral("reviewtabs"))->setCurrentIndex(1);
    QTableWidget *t = w.table(2);
    QVERIFY(!t->isColumnHidden(9));
    if (checked) {
        // the window as narrow as the review needed before the check
        QTRY_VERIFY(w.neededWidth() > 0);
        w.resize(w.neededWidth(), w.height());
        QTRY_COMPARE(w.width(), w.neededWidth());
        // Everything fits before the check, so a scroll bar found afterwards can only come from
        // the longer answers.
        QTRY_COMPARE(t->horizontalScrollBar()->maximum(), 0);
        w.findChild<QLineEdit *>(QStringLiteral("reviewcode"))->setText(QStringLiteral("9876"));
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("reviewcheck")), Qt::LeftButton);
        QVERIFY(cell(t, 0, 2).contains(u'\u2192'));
    }
    // nothing hidden behind a scroll bar, and the window still on the screen
    QTRY_VERIFY(t->viewport()->width() > 0);
    QTRY_COMPARE(t->horizontalScrollBar()->maximum(), 0);
    const int last = t->columnViewportPosition(9) + t->columnWidth(9);
    QVERIFY2(last <= t->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(last).arg(t->viewport()->width())));
    QVERIFY(w.width() <= w.screen()->availableGeometry().width());
    // and no header cut short: each column as wide as its header's longest line
    for (int c = 0; c < t->columnCount(); ++c) {
        // A hidden column has width 0 and would fail the comparison below.
        if (t->isColumnHidden(c))
            continue;
        // Headers are broken by hand with newlines, so a column needs room for the longest line,
        // not for the whole text.
        const QStringList lines = t->horizontalHeaderItem(c)->text().split(QLatin1Char('\n'));
        int widest = 0;
        for (const QString &line : lines)
            widest = std::max(widest, t->horizontalHeader()->fontMetrics().horizontalAdvance(line));
        QVERIFY2(t->columnWidth(c) >= widest,
                 qPrintable(QStringLiteral("column %1: %2 < %3").arg(c).arg(t->columnWidth(c)).arg(widest)));
    }
}

void TestReviewWindow::summaryCountsGuesses_data()
{
    QTest::addColumn<bool>("turkish");
    QTest::addColumn<int>("guesses");
    QTest::addColumn<QString>("start");
    QTest::newRow("one guess") << false << 1 << "1 guess: ";
    QTest::newRow("two guesses") << false << 2 << "2 guesses: ";
    QTest::newRow("Turkish, one") << true << 1 << "1 tahmin: ";
    QTest::newRow("Turkish, two") << true << 2 << "2 tahmin: ";
}

void TestReviewWindow::summaryCountsGuesses()
{
    QFETCH(bool, turkish);
    QFETCH(int, guesses);
    QFETCH(QString, start);
    installLanguage(turkish ? TLanguage::turkish : TLanguage::english);
    ReviewInput input;
    input.mode = TGameMode::humanVsHuman;
    // The second guess is the secret itself, so the rows cover both an unfinished board and a
    // found one.
    const char *played[2] = {"1234", "5678"};
    for (int i = 0; i < guesses; ++i)
        input.record.humanBoard.push_back(entry(played[i], "5678"));
    ReviewWindow w;
    w.showReview(input);
    QTRY_VERIFY(w.isReady());
    // The label is looked up without a name, so the summary has to be the first label findChild()
    // meets on the page that holds the table.
    QLabel *summary = w.table(1)->parentWidget()->findChild<QLabel *>();
    QVERIFY(summary);
    QVERIFY2(summary->text().startsWith(start), qPrintable(summary->text()));
}

QTEST_MAIN(TestReviewWindow)
#include "tst_review_window.moc"
