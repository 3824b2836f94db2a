// The note pad window driven by real mouse buttons and keys.
#include "ui/notepad_window.h"
#include "ui/pictures.h"

#include <QApplication>
#include <QSignalSpy>
#include <QLineEdit>
#include <QTest>

using namespace kodavci;

namespace {

// Finds a child button by its object name, at whatever depth below the form it sits. The result is
// null when no button has that name, and the tests use it unchecked, so a button renamed in the
// form must be renamed here too.
QPushButton *button(Tcetvelform &form, const char *name)
{
    return form.findChild<QPushButton *>(QLatin1String(name));
}

// Every cell in its place, size and font, captions showing all digits in plain type.
void verifyCells(Tcetvelform &form, int size, int points)
{
    // Positions run across and digits run down, so the two loops visit all 40 cells. A failed
    // check returns from this helper only: the test is marked as failed, but its caller carries
    // on.
    for (int c = 1; c <= 4; ++c) {
        for (int d = 0; d <= 9; ++d) {
            QPushButton *cell = form.findChild<QPushButton *>(QStringLiteral("cell_%1_%2").arg(c).arg(d));
            QVERIFY(cell);
            // A margin of 4 pixels precedes the grid on both axes. With size 17, the cell for
            // position 3 and digit 5 belongs at x = 2 * 17 + 4 = 38 and y = 5 * 17 + 4 = 89.
            QCOMPARE(cell->geometry(), QRect((c - 1) * size + 4, d * size + 4, size, size));
            QCOMPARE(cell->font().family(), installedFamily(QStringLiteral("Verdana")));
            QCOMPARE(cell->font().pointSize(), points);
            QVERIFY(!cell->font().bold());
            QCOMPARE(cell->text(), QString::number(d));
            // Only the 0 of position 1 is hidden. isHidden() works before the window is shown,
            // when isVisible() would be false for the whole grid.
            QCOMPARE(cell->isHidden(), c == 1 && d == 0);
        }
    }
}

// The pad in its drawn size, centred in a window with room beside the caption for a title
// bar that draws an icon and three buttons.
void verifyWindowSize(Tcetvelform &form, QSize pad)
{
    QWidget *inner = form.findChild<QWidget *>(QStringLiteral("pad"));
    QVERIFY(inner);
    QCOMPARE(inner->size(), pad);
    QCOMPARE(form.height(), pad.height());
    // Equal limits fix the size, so the user cannot drag the window larger or smaller.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(form.width() >= pad.width());
    // QRect::right() is x + width - 1, hence the extra 1 for the gap on the right. An odd surplus
    // cannot be split evenly: a window of 101 around a pad of 76 leaves gaps of 12 and 13, which
    // still pass.
    QVERIFY(qAbs(inner->x() - (form.width() - inner->geometry().right() - 1)) <= 1);
    QFont bold = QApplication::font();
    bold.setBold(true);
    QVERIFY(form.width() - QFontMetrics(bold).horizontalAdvance(form.windowTitle()) >= 100);
}

// Needed before any check of the focus, because QApplication::focusWidget() answers for the active
// window only and activation arrives later from the window system.
void showActive(Tcetvelform &form)
{
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

} // namespace

// Each test builds its own form on the stack, so marks, size and focus do not carry over from one
// test to the next. Clicks and keys go in through the widgets, and the results are read back both
// from the model and from what the cells show.
class TestNotePadWindow : public QObject {
    Q_OBJECT
private slots:
    void startsSmallWithClearAboveBig();
    void sizeButtonSwapsLayouts();
    void mouseButtonsStrikeAndChoose();
    void sizeChangeAndClearWipeMarks();
    void fourChoicesComposeTheCode_data();
    void fourChoicesComposeTheCode();
    void keyboardStrikesAndChooses();
    void placesBesideAndToggles();
    void openingLeavesTheKeyboard();
    void struckAndRuledOutLookApart();
};

void TestNotePadWindow::startsSmallWithClearAboveBig()
{
    Tcetvelform form;
    QCOMPARE(form.objectName(), QStringLiteral("cetvelform"));
    QCOMPARE(form.windowTitle(), QStringLiteral("RinTinTin"));
    const Qt::WindowFlags flags = form.windowFlags();
    // The window type is a value within the mask and not a single bit, so it is masked out and
    // compared as a whole. The hints below are separate bits and can be tested one by one.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(form.backgroundRole(), QPalette::Button);
    QVERIFY(form.autoFillBackground());
    QVERIFY(form.isHidden());

    verifyWindowSize(form, QSize(76, 233));
    verifyCells(form, 17, 7);
    // This button has no area and cannot be seen or clicked. It serves as the parking place for
    // the focus, which later tests expect to find here after a mouse click.
    QCOMPARE(button(form, "xxx")->geometry(), QRect(59, 224, 0, 0));
    QCOMPARE(button(form, "Button1")->text(), QStringLiteral("clear"));
    QCOMPARE(button(form, "Button1")->geometry(), QRect(17, 188, 41, 17));
    QCOMPARE(button(form, "Button2")->text(), QStringLiteral("big"));
    QCOMPARE(button(form, "Button2")->geometry(), QRect(17, 209, 41, 17));
}

void TestNotePadWindow::sizeButtonSwapsLayouts()
{
    Tcetvelform form;
    QPushButton *size = button(form, "Button2");
    QPushButton *clear = button(form, "Button1");

    // The window is not shown in this test. QTest delivers the click straight to the button, and
    // the geometry is checked without a visible window.
    QTest::mouseClick(size, Qt::LeftButton);
    QVERIFY(form.model().isBig());
    QCOMPARE(form.windowTitle(), QStringLiteral("RanTanPlan"));
    QCOMPARE(size->text(), QStringLiteral("small"));
    verifyWindowSize(form, QSize(96, 273));
    verifyCells(form, 22, 8);
    // In the big layout the size button is the upper one, at 232 against 255, whereas a new form
    // has "clear" on top.
    QCOMPARE(size->geometry(), QRect(30, 232, 41, 17));
    QCOMPARE(clear->geometry(), QRect(30, 255, 41, 17));

    QTest::mouseClick(size, Qt::LeftButton);
    QVERIFY(!form.model().isBig());
    QCOMPARE(form.windowTitle(), QStringLiteral("RinTinTin"));
    QCOMPARE(size->text(), QStringLiteral("big"));
    verifyWindowSize(form, QSize(76, 233));
    verifyCells(form, 17, 7);
    // back to small, but the size button now stays above "clear"
    QCOMPARE(size->geometry(), QRect(17, 188, 41, 17));
    QCOMPARE(clear->geometry(), QRect(17, 209, 41, 17));
}

void TestNotePadWindow::mouseButtonsStrikeAndChoose()
{
    Tcetvelform form;
    showActive(form);
    QWidget *xxx = button(form, "xxx");
    NotePadCellButton *c13 = form.cellButton(1, 3);
    NotePadCellButton *c23 = form.cellButton(2, 3);

    // A left click strikes the cell: the caption goes, and the accessible name still tells the
    // digit and its state. The focus stays parked, so no cell looks selected after a mouse click.
    QTest::mouseClick(c13, Qt::LeftButton);
    QCOMPARE(c13->text(), QString());
    QCOMPARE(c13->accessibleName(), QStringLiteral("position 1, digit 3, struck"));
    QCOMPARE(QApplication::focusWidget(), xxx);

    QTest::mouseClick(c23, Qt::RightButton);
    QCOMPARE(c23->text(), QStringLiteral("3"));
    QVERIFY(c23->font().bold());
    QCOMPARE(c23->accessibleName(), QStringLiteral("position 2, digit 3, chosen"));
    // A choice rules out the other digits of its own position, here 7 in position 2, and the same
    // digit in the other positions, here 3 in position 4. Position 4, digit 4 shares neither and
    // stays plain.
    QCOMPARE(form.cellButton(2, 7)->text(), QString());
    QCOMPARE(form.cellButton(2, 7)->accessibleName(), QStringLiteral("position 2, digit 7, ruled out"));
    QCOMPARE(form.cellButton(4, 3)->text(), QString());
    QCOMPARE(form.cellButton(4, 4)->text(), QStringLiteral("4"));
    QVERIFY(!form.cellButton(4, 4)->font().bold());
    QCOMPARE(form.cellButton(4, 4)->accessibleName(), QStringLiteral("position 4, digit 4"));
    QCOMPARE(QApplication::focusWidget(), xxx);

    // the middle button chooses as well
    QTest::mouseClick(form.cellButton(3, 5), Qt::MiddleButton);
    QVERIFY(form.model().isChosen(3, 5));
    QVERIFY(form.cellButton(3, 5)->font().bold());
    QCOMPARE(form.cellButton(4, 5)->text(), QString());

    // A second right click takes the choice back. What it ruled out returns, except where another
    // reason still holds: a strike by hand, or the choice of 5 in position 3.
    QTest::mouseClick(c23, Qt::RightButton);
    QVERIFY(!c23->font().bold());
    QCOMPARE(c23->text(), QStringLiteral("3"));
    QCOMPARE(form.cellButton(4, 3)->text(), QStringLiteral("3"));
    QCOMPARE(c13->text(), QString());   // struck before the choice
    QCOMPARE(form.cellButton(2, 5)->text(), QString());   // 5 is still chosen in column 3
    // QCOMPARE wants the same type on both sides, hence the cast. The one choice left is 5 in
    // position 3.
    QCOMPARE(int(form.model().chosenCount()), 1);
}

void TestNotePadWindow::sizeChangeAndClearWipeMarks()
{
    Tcetvelform form;
    showActive(form);
    // The loop starts with "clear", which leaves the pad small, and then uses the size button,
    // which makes it big. One form serves both rounds, so the second also shows that a cleared pad
    // accepts new marks.
    for (const char *name : {"Button1", "Button2"}) {
        QTest::mouseClick(form.cellButton(1, 3), Qt::LeftButton);
        QTest::mouseClick(form.cellButton(2, 0), Qt::RightButton);
        QCOMPARE(form.cellButton(2, 0)->text(), QStringLiteral("0"));
        QTest::mouseClick(button(form, name), Qt::LeftButton);
        QVERIFY2(!form.model().isStruck(1, 3), name);
        QCOMPARE(int(form.model().chosenCount()), 0);
        // This also proves that the choice is gone, since verifyCells() wants every caption
        // present and in plain type, in the layout now in use.
        verifyCells(form, form.model().isBig() ? 22 : 17, form.model().isBig() ? 8 : 7);
    }
    QCOMPARE(QApplication::focusWidget(), button(form, "xxx"));   // after the size button
}

void TestNotePadWindow::fourChoicesComposeTheCode_data()
{
    // With -1 no policy is installed at all, which must behave like one that allows. The other two
    // values become the answer of the installed policy.
    QTest::addColumn<int>("policy");   // -1 none, 0 refuses, 1 allows
    QTest::addColumn<int>("emitted");
    QTest::newRow("no policy") << -1 << 1;
    QTest::newRow("match against the computer") << 1 << 1;
    QTest::newRow("match between two players") << 0 << 0;
}

void TestNotePadWindow::fourChoicesComposeTheCode()
{
    QFETCH(int, policy);
    QFETCH(int, emitted);

    Tcetvelform form;
    int asked = 0;
    if (policy >= 0)
        form.setTargetPolicy([&asked, policy] { ++asked; return policy == 1; });
    QSignalSpy spy(&form, &Tcetvelform::codeComposed);

    // The digits are chosen out of order on purpose. The code is read by position and not by time
    // of choice: 5, 0, 7, 2 gives "5072", zero included.
    QTest::mouseClick(form.cellButton(4, 2), Qt::RightButton);
    QTest::mouseClick(form.cellButton(2, 0), Qt::RightButton);
    QTest::mouseClick(form.cellButton(1, 5), Qt::RightButton);
    QCOMPARE(asked, 0);   // asked only when the fourth digit is chosen
    QCOMPARE(spy.count(), 0);
    QTest::mouseClick(form.cellButton(3, 7), Qt::RightButton);
    // The policy is consulted once, at the fourth choice, and its refusal suppresses the signal.
    QCOMPARE(asked, policy >= 0 ? 1 : 0);
    QCOMPARE(spy.count(), emitted);
    if (emitted)
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("5072"));
}

void TestNotePadWindow::keyboardStrikesAndChooses()
{
    Tcetvelform form;
    showActive(form);
    QWidget *xxx = button(form, "xxx");
    // However often a cell is clicked, the mouse leaves the focus parked, which is the starting
    // point for the Tab below.
    QTest::mouseClick(form.cellButton(4, 9), Qt::LeftButton);
    QTest::mouseClick(form.cellButton(4, 9), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), xxx);

    // Tab from the parked focus enters the grid
    QTest::keyClick(xxx, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.cellButton(1, 1));
    QTest::keyClick(form.cellButton(1, 1), Qt::Key_Up);   // the hidden 0 is no stop
    QCOMPARE(QApplication::focusWidget(), form.cellButton(1, 1));
    // Space strikes like the left button, but a mark made by key keeps the focus on its cell so
    // that the arrows can go on from there.
    QTest::keyClick(form.cellButton(1, 1), Qt::Key_Space);
    QVERIFY(form.model().isStruck(1, 1));
    QCOMPARE(QApplication::focusWidget(), form.cellButton(1, 1));

    QTest::keyClick(form.cellButton(1, 1), Qt::Key_Right);
    QTest::keyClick(form.cellButton(2, 1), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), form.cellButton(2, 0));
    // Return, Shift+Space and Enter all toggle a choice. Here they choose, take back and choose
    // again.
    QTest::keyClick(form.cellButton(2, 0), Qt::Key_Return);
    QVERIFY(form.model().isChosen(2, 0));
    QVERIFY(form.cellButton(2, 0)->font().bold());
    QTest::keyClick(form.cellButton(2, 0), Qt::Key_Space, Qt::ShiftModifier);
    QVERIFY(!form.model().isChosen(2, 0));
    QTest::keyClick(form.cellButton(2, 0), Qt::Key_Enter);
    QVERIFY(form.model().isChosen(2, 0));
    QCOMPARE(QApplication::focusWidget(), form.cellButton(2, 0));

    // one stop for the grid, then the buttons from top to bottom
    QTest::keyClick(form.cellButton(2, 0), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button(form, "Button1"));
    QTest::keyClick(button(form, "Button1"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button(form, "Button2"));
    // The size button works by key too, and it sends the focus back to its parking place.
    QTest::keyClick(button(form, "Button2"), Qt::Key_Space);
    QVERIFY(form.model().isBig());
    QCOMPARE(QApplication::focusWidget(), xxx);
    // The grid remembers the cell that had the focus last, so Tab enters at position 2, digit 0
    // and not at the first cell. The size change does not reset this.
    QTest::keyClick(xxx, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.cellButton(2, 0));
    // The Tab order follows the layout: the size button is now above "clear", so it comes first.
    QTest::keyClick(form.cellButton(2, 0), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button(form, "Button2"));
    QTest::keyClick(button(form, "Button2"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button(form, "Button1"));
}

void TestNotePadWindow::placesBesideAndToggles()
{
    // A pad 76 wide has its left edge at 290 and so its right edge at 366, 34 short of the main
    // window at 400. A window of 120 must start at 290 - 44 = 246 to end at 366 as well.
    Tcetvelform form;
    form.placeBeside(QRect(400, 150, 345, 420));
    // the pad's right edge where that of a pad of its drawn width would be
    QCOMPARE(form.frameGeometry().topLeft(), QPoint(290 - (form.width() - 76), 150));

    QTest::mouseClick(form.cellButton(3, 3), Qt::LeftButton);
    form.toggleVisible();
    QVERIFY(form.isVisible());
    form.toggleVisible();
    QVERIFY(!form.isVisible());
    form.toggleVisible();
    QVERIFY(form.isVisible());
    QVERIFY(form.model().isStruck(3, 3));   // hiding keeps the marks
}

void TestNotePadWindow::openingLeavesTheKeyboard()
{
    QWidget main;
    auto *box = new QLineEdit(&main);
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    box->setFocus();
    // The form has a parent and yet lives on the stack. Being declared after main, it is destroyed
    // first and leaves its parent's child list, so it is not deleted twice.
    Tcetvelform form(&main);
    form.toggleVisible();
    // Waits for exposure and not for activation, because the form must appear without becoming the
    // active window.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // the digits typed next still go where the player was typing
    QTest::qWait(20);
    QTRY_COMPARE(QApplication::activeWindow(), &main);
    QCOMPARE(QApplication::focusWidget(), box);
    // The keys go to whatever holds the focus, not to the box by name, so a pad that grabbed the
    // keyboard would fail here.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
    QCOMPARE(box->text(), QStringLiteral("12"));

    // taken in on purpose (F6 in the main window), the keyboard is on the grid, and back
    // where the arrows left it the next time
    form.takeKeyboard();
    QTRY_COMPARE(QApplication::focusWidget(), form.cellButton(1, 1));
    QTest::keyClick(form.cellButton(1, 1), Qt::Key_Space);
    QVERIFY(form.model().isStruck(1, 1));
    // Moves on to digit 2 without marking it, which gives the grid a place to remember that
    // differs from its first cell.
    QTest::keyClick(form.cellButton(1, 1), Qt::Key_Down);
    main.activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), box);
    form.takeKeyboard();
    QTRY_COMPARE(QApplication::focusWidget(), form.cellButton(1, 2));
}

// Struck by hand and ruled out by a choice: both without a caption, but not alike.
void TestNotePadWindow::struckAndRuledOutLookApart()
{
    Tcetvelform form;
    showActive(form);
    using Look = NotePadCellButton::Look;
    NotePadCellButton *struck = form.cellButton(1, 4);
    NotePadCellButton *ruledOut = form.cellButton(2, 4);
    NotePadCellButton *alsoRuledOut = form.cellButton(3, 4);
    QTest::mouseClick(struck, Qt::LeftButton);
    QTest::mouseClick(form.cellButton(4, 4), Qt::RightButton);   // rules 4 out of columns 1 to 3
    QCOMPARE(struck->text(), QString());
    QCOMPARE(ruledOut->text(), QString());
    // The choice of 4 covers position 1 as well, yet the strike made there earlier takes
    // precedence over being ruled out.
    QCOMPARE(struck->look(), Look::struck);
    QCOMPARE(ruledOut->look(), Look::ruledOut);
    QCOMPARE(form.cellButton(4, 4)->look(), Look::chosen);
    QCOMPARE(form.cellButton(3, 5)->look(), Look::plain);

    // look() only reports a state. The grabbed pixels prove that the painting differs too, which
    // the captions cannot show because both are empty.
    const QImage struckImage = struck->grab().toImage();
    const QImage ruledOutImage = ruledOut->grab().toImage();
    QVERIFY(struckImage != ruledOutImage);
    QVERIFY(ruledOutImage != form.cellButton(3, 5)->grab().toImage());
    // every cell a choice rules out looks the same; the one struck before keeps its stroke
    QVERIFY(alsoRuledOut->grab().toImage() == ruledOutImage);
    QTest::mouseClick(form.cellButton(4, 4), Qt::RightButton);
    QCOMPARE(struck->look(), Look::struck);
    QCOMPARE(ruledOut->look(), Look::plain);
    QVERIFY(ruledOut->grab().toImage() != struckImage);
}

// Supplies main() with a QApplication. The include below is needed because a class with Q_OBJECT
// is defined in this source file and not in a header.
QTEST_MAIN(TestNotePadWindow)
#include "tst_notepad_window.moc"
