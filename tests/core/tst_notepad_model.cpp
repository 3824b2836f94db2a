// The note pad's marking rules as click sequences and the pad they leave.
#include "core/notepad_model.h"
#include "core/random.h"

#include <QTest>

#include <algorithm>
#include <array>

using namespace kodavci;

namespace {

// One string per column, a character per digit 0..9: the digit when shown plainly,
// 'B' when shown bold, '.' when empty, ' ' for the hidden cell.
QStringList picture(const NotePadModel &m)
{
    // Column c lands at index c - 1 of the list, so picture(m)[2] is column 3. The tests below run
    // in a fixed order: hidden first, then empty, then bold, so a cell without a caption reads '.'
    // whatever its bold flag says.
    QStringList columns;
    for (int c = 1; c <= 4; ++c) {
        QString column;
        for (int d = 0; d <= 9; ++d) {
            if (NotePadModel::isHidden(c, d))
                column += QLatin1Char(' ');
            else if (m.caption(c, d).empty())
                column += QLatin1Char('.');
            else if (m.isBold(c, d))
                column += QLatin1Char('B');
            else
                column += QLatin1Char(char('0' + d));
        }
        columns << column;
    }
    return columns;
}

// Cells as "cd" pairs, column-major.
QString cellsWhere(const NotePadModel &m, bool (NotePadModel::*flag)(int, int) const)
{
    // The flag is a pointer to a const member function, so one walk serves both isStruck and
    // isChosen. The order is fixed by the walk, not by the clicks: "R42 R15" still gives "15 42",
    // and expected strings must be written that way.
    QStringList cells;
    for (int c = 1; c <= 4; ++c) {
        for (int d = 0; d <= 9; ++d) {
            if ((m.*flag)(c, d))
                cells << QStringLiteral("%1%2").arg(c).arg(d);
        }
    }
    return cells.join(QLatin1Char(' '));
}

// "L23" left-clicks column 2, digit 3; "R23" is any other button; "C" clears; "S" is the size button.
// Returns the code the last click composed, if any.
QString play(NotePadModel &m, const QString &clicks)
{
    QString composed;
    const QStringList steps = clicks.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &step : steps) {
        // Emptied before each step, so a code composed by an earlier click does not leak into the
        // result. In "R15 R20 R37 R42 R37" the fourth click yields a code, but the fifth undoes a
        // choice and the function returns an empty string.
        composed.clear();
        const QChar kind = step.at(0);
        if (kind == QLatin1Char('C')) {
            m.clear();
            continue;
        }
        if (kind == QLatin1Char('S')) {
            m.toggleSize();
            continue;
        }
        // Only three-character steps may get here: "C" and "S" have no characters at 1 and 2,
        // which is why both branches above leave with continue.
        const int c = step.at(1).digitValue();
        const int d = step.at(2).digitValue();
        if (kind == QLatin1Char('L')) {
            m.leftClick(c, d);
        } else {
            if (auto code = m.otherClick(c, d))
                composed = QString::fromStdString(*code);
        }
    }
    return composed;
}

// The leading space stands for column 1's hidden zero and keeps every string ten characters long,
// so a character's index equals its digit in all four columns.
const QString fresh1 = QStringLiteral(" 123456789");
const QString freshN = QStringLiteral("0123456789");

} // namespace

class TestNotePadModel : public QObject {
    Q_OBJECT
private slots:
    void clicks_data();
    void clicks();
    void fourChoicesInAnyOrder();
    void undoingTheFourthChoiceAndChoosingAgain();
    void sizeChangeWipesAndSwaps();
    void randomPlayKeepsThePadConsistent();
};

void TestNotePadModel::clicks_data()
{
    // The order of these columns must match the order of the << values in each row and the names
    // must match the QFETCH calls in clicks(); both are checked only when the test runs.
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("struck");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("chosenCount");
    QTest::addColumn<QString>("composed");

    const QStringList freshPad{fresh1, freshN, freshN, freshN};

    QTest::newRow("nothing clicked") << "" << freshPad << "" << "" << 0 << "";
    QTest::newRow("left click strikes")
        << "L23" << QStringList{fresh1, "012.456789", freshN, freshN} << "23" << "" << 0 << "";
    QTest::newRow("second left click unstrikes") << "L23 L23" << freshPad << "" << "" << 0 << "";
    // Choosing blanks the rest of column 2 and the digit 3 in the other three columns. The struck
    // list stays empty, because a cell blanked by a choice is not a struck cell.
    QTest::newRow("right click 3 in column 2 chooses it")
        << "R23" << QStringList{" 12.456789", "...B......", "012.456789", "012.456789"} << "" << "23"
        << 1 << "";
    QTest::newRow("undoing the choice restores all")
        << "R23 R23" << freshPad << "" << "" << 0 << "";
    // The four strikes use three different reasons to be blank under R23: 13 and 33 share its
    // digit, 25 shares its column, and 47 shares neither. Undoing the choice must restore the
    // other cells without touching these marks.
    QTest::newRow("cells struck before a choice stay empty after it is undone")
        << "L13 L25 L33 L47 R23 R23"
        << QStringList{" 12.456789", "01234.6789", "012.456789", "0123456.89"} << "13 25 33 47" << ""
        << 0 << "";
    QTest::newRow("struck cells blanked by a choice keep their strike")
        << "L13 L25 R23" << QStringList{" 12.456789", "...B......", "012.456789", "012.456789"}
        << "13 25" << "23" << 1 << "";
    // Undoing 23 cannot simply refill column 2 and row 3: 25 is still ruled out by the 5 in column
    // 4, and 43 by column 4 having a choice. Both must stay empty.
    QTest::newRow("undo leaves what another choice rules out")
        << "R23 R45 R23"
        << QStringList{" 1234.6789", "01234.6789", "01234.6789", ".....B...."} << "" << "45" << 1 << "";
    // Cells 25 and 33 are each ruled out twice, once by a column and once by a digit. They may
    // come back only when the second choice goes as well.
    QTest::newRow("undo in a row crossed by two choices")
        << "R23 R35 R23 R35" << freshPad << "" << "" << 0 << "";
    QTest::newRow("left click in a chosen column does nothing")
        << "R23 L27" << QStringList{" 12.456789", "...B......", "012.456789", "012.456789"} << ""
        << "23" << 1 << "";
    QTest::newRow("left click on a digit chosen elsewhere does nothing")
        << "R23 L13" << QStringList{" 12.456789", "...B......", "012.456789", "012.456789"} << ""
        << "23" << 1 << "";
    QTest::newRow("left click on the chosen cell does nothing")
        << "R23 L23" << QStringList{" 12.456789", "...B......", "012.456789", "012.456789"} << ""
        << "23" << 1 << "";
    // A strike has to be removed by another left click before the cell can be chosen, so no cell
    // is both struck and chosen.
    QTest::newRow("right click on a struck cell does nothing")
        << "L23 R23" << QStringList{fresh1, "012.456789", freshN, freshN} << "23" << "" << 0 << "";
    QTest::newRow("no second choice in a column")
        << "R23 R24" << QStringList{" 12.456789", "...B......", "012.456789", "012.456789"} << ""
        << "23" << 1 << "";
    QTest::newRow("no second choice of a digit")
        << "R23 R33" << QStringList{" 12.456789", "...B......", "012.456789", "012.456789"} << ""
        << "23" << 1 << "";
    QTest::newRow("the hidden column-1 zero takes no click")
        << "L10 R10" << freshPad << "" << "" << 0 << "";
    // A choice of 0 blanks that digit in the other columns and its undo brings it back, but the
    // hidden cell in column 1 must not appear in the process.
    QTest::newRow("choosing 0 elsewhere and undoing it")
        << "R20 R20" << freshPad << "" << "" << 0 << "";
    // The code is read by column, not by digit: 5, 0, 7 and 2 from columns 1 to 4 give "5072". A
    // zero is allowed from column 2 onwards.
    QTest::newRow("four choices compose the code")
        << "R15 R20 R37 R42" << QStringList{" ....B....", "B.........", ".......B..", "..B......."} << ""
        << "15 20 37 42" << 4 << "5072";
    QTest::newRow("clear wipes strikes and choices")
        << "L13 L28 R45 R31 C" << freshPad << "" << "" << 0 << "";
    QTest::newRow("size change wipes strikes and choices")
        << "L13 L28 R45 R31 S" << freshPad << "" << "" << 0 << "";
}

void TestNotePadModel::clicks()
{
    QFETCH(QString, clicks);
    QFETCH(QStringList, expected);
    QFETCH(QString, struck);
    QFETCH(QString, chosen);
    QFETCH(int, chosenCount);
    QFETCH(QString, composed);

    NotePadModel m;
    // The clicks must be played before anything is compared, since the later lines look at the pad
    // this call leaves behind.
    QCOMPARE(play(m, clicks), composed);
    QCOMPARE(picture(m), expected);
    QCOMPARE(cellsWhere(m, &NotePadModel::isStruck), struck);
    QCOMPARE(cellsWhere(m, &NotePadModel::isChosen), chosen);
    QCOMPARE(int(m.chosenCount()), chosenCount);
    // A composed code exists exactly when all four columns have a choice; with three or fewer the
    // optional is empty.
    QCOMPARE(m.composedCode().has_value(), chosenCount == 4);
}

void TestNotePadModel::fourChoicesInAnyOrder()
{
    std::array<QString, 4> choices{"R15", "R20", "R37", "R42"};
    // next_permutation visits every order only when it starts from the sorted one. It returns
    // false on wrapping round, after 4! = 24 passes, and the counter below confirms that none was
    // left out.
    std::sort(choices.begin(), choices.end());
    int orders = 0;
    do {
        NotePadModel m;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(play(m, choices[i]), QString());
        QCOMPARE(play(m, choices[3]), QStringLiteral("5072"));
        QCOMPARE(m.composedCode(), std::optional<std::string>("5072"));
        ++orders;
    } while (std::next_permutation(choices.begin(), choices.end()));
    QCOMPARE(orders, 24);
}

void TestNotePadModel::undoingTheFourthChoiceAndChoosingAgain()
{
    NotePadModel m;
    // The second R37 lands on a chosen cell and so takes the choice back, leaving columns 1, 2 and
    // 4 filled. Choosing 3 in column 3 then completes the code again, now as 5032.
    play(m, "R15 R20 R37 R42 R37");
    QCOMPARE(int(m.chosenCount()), 3);
    QVERIFY(!m.composedCode());
    QCOMPARE(picture(m)[2], QStringLiteral(".1.34.6789"));   // 0, 2 and 5 are chosen elsewhere
    QCOMPARE(play(m, "R33"), QStringLiteral("5032"));
}

void TestNotePadModel::sizeChangeWipesAndSwaps()
{
    NotePadModel m;
    QVERIFY(!m.isBig());
    m.toggleSize();
    QVERIFY(m.isBig());
    play(m, "R23 C");
    QVERIFY(m.isBig());   // clear keeps the size
    m.toggleSize();
    QVERIFY(!m.isBig());
}

// Whatever the player clicks, every cell shows what its marks say: a chosen cell in bold,
// a struck cell empty, any other cell its digit unless its column or its digit is chosen.
void TestNotePadModel::randomPlayKeepsThePadConsistent()
{
    // The fixed seed makes each run play the same games, so the game and step named in a failure
    // can be reached again.
    EngineRandom random(20240601u);
    for (int game = 0; game < 300; ++game) {
        NotePadModel m;
        for (int step = 0; step < 60; ++step) {
            const int c = 1 + random.below(4);
            const int d = random.below(10);
            // Of the twenty values, 0 clears, 1 to 8 left-click and 9 to 19 use the other button.
            // Clearing is rare so that marks can pile up, and the coordinates include the hidden
            // cell, which must ignore its clicks.
            const int kind = random.below(20);
            if (kind == 0)
                m.clear();
            else if (kind < 9)
                m.leftClick(c, d);
            else
                m.otherClick(c, d);

            // Recounted from the cells after every step and compared with chosenCount(), so a
            // counter that drifts from the marks is caught at the step where it happens.
            int chosen = 0;
            for (int i = 1; i <= 4; ++i) {
                for (int k = 0; k <= 9; ++k) {
                    const TNotePadCell &cell = m.cell(i, k);
                    chosen += cell.chosen;
                    if (NotePadModel::isHidden(i, k)) {
                        QVERIFY(!cell.struck && !cell.chosen);
                        continue;
                    }
                    // A chosen cell is never free itself, as its own column has a choice, hence
                    // the separate cell.chosen in the next line. With 3 chosen in column 2, cells
                    // 25 and 43 are not free, while 44 is.
                    const bool free = !m.columnHasChoice(i) && !m.digitChosenSomewhere(k);
                    const bool shown = !cell.struck && (cell.chosen || free);
                    if (cell.shown != shown || cell.bold != cell.chosen || (cell.struck && cell.chosen))
                        QFAIL(qPrintable(QStringLiteral("game %1 step %2: cell %3%4 is wrong")
                                             .arg(game).arg(step).arg(i).arg(k)));
                }
            }
            QCOMPARE(int(m.chosenCount()), chosen);
            // The next two loops check the rule a valid code rests on: at most one choice per
            // column and at most one column per digit.
            for (int i = 1; i <= 4; ++i) {
                int inColumn = 0;
                for (int k = 0; k <= 9; ++k)
                    inColumn += m.isChosen(i, k);
                QVERIFY(inColumn <= 1);
            }
            for (int k = 0; k <= 9; ++k) {
                int ofDigit = 0;
                for (int i = 1; i <= 4; ++i)
                    ofDigit += m.isChosen(i, k);
                QVERIFY(ofDigit <= 1);
            }
        }
    }
}

QTEST_APPLESS_MAIN(TestNotePadModel)
#include "tst_notepad_model.moc"
