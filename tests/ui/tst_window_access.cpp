// What every window offers a player beyond the mouse: frames without a maximise button on
// the windows that cannot grow, Tab landing where a player expects it, and a name for every
// control a screen reader can reach.
#include "../app/window_fixture.h"
#include "ui/about_box.h"
#include "ui/colour_square.h"
#include "ui/help_window.h"
#include "ui/review_window.h"
#include "ui/score_dialog.h"
#include "ui/statistics_window.h"

#include <QAccessible>
#include <QApplication>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace kodavci;

namespace {

// Every window of the program, built once for the whole test: the main window through the
// composition root (its start-up builds the note pad, the chat and the statistics window),
// the others as the program builds them.
struct AllWindows {
    AllWindows() : game(dir.filePath(QStringLiteral("statistics.ini")))
    {
        game.startUp();
        // startUp() has to come first, since it creates the two windows looked up here. They are
        // found by object name among the top-level widgets.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"cetvelform" || w->objectName() == u"chatform")
                byName.insert(w->objectName(), w);
        }
        byName.insert(QStringLiteral("kodavciform"), game.window);
        // The statistics window is a descendant of the main window, which owns it; the map only
        // points to it.
        byName.insert(QStringLiteral("tarihform"), game.window->findChild<Ttarihform *>());
        newGame = std::make_unique<Tyenioyunformu>(game.game->controller().newGameContext(), game.random);
        byName.insert(QStringLiteral("yenioyunformu"), newGame.get());
        scoreDialog = std::make_unique<Tinsanasorform>(TCode{1, 2, 3, 4});
        byName.insert(QStringLiteral("insanasorform"), scoreDialog.get());
        about = std::make_unique<Thakkindaform>();
        byName.insert(QStringLiteral("hakkindaform"), about.get());
        review = std::make_unique<ReviewWindow>();
        byName.insert(QStringLiteral("review"), review.get());
        // Comes from instance() and is not held by a unique_ptr, so this struct does not delete
        // it.
        byName.insert(QStringLiteral("help"), HelpWindow::instance());
    }

    // Must stay above game: members are built in this order, and the constructor asks dir for the
    // path that game receives. In reverse, the directory is removed only after game is gone.
    QTemporaryDir dir;
    WindowFixture game;
    std::unique_ptr<Tyenioyunformu> newGame;
    std::unique_ptr<Tinsanasorform> scoreDialog;
    std::unique_ptr<Thakkindaform> about;
    std::unique_ptr<ReviewWindow> review;
    QHash<QString, QWidget *> byName;
};

// A pointer filled in initTestCase(), because widgets cannot be built before QApplication exists,
// and a global object would be constructed before main().
AllWindows *g_windows = nullptr;

// Asks the accessibility interface, which gives what a screen reader hears.
// QWidget::accessibleName() returns only the text that was set, without a value added to it.
QString accessibleName(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace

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
};

void TestWindowAccess::initTestCase()
{
    g_windows = new AllWindows;
}

// Deletes the windows while QApplication is still alive, which widgets need.
void TestWindowAccess::cleanupTestCase()
{
    delete g_windows;
    g_windows = nullptr;
}

// Lists only the windows of fixed size; review and help appear in the list for the name test
// alone.
void TestWindowAccess::fixedWindowsCannotBeMaximised_data()
{
    QTest::addColumn<QString>("window");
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
    // Equal minimum and maximum sizes are what fixes the window; the flags below only take the
    // buttons off its frame.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    const Qt::WindowFlags flags = w->windowFlags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowFullscreenButtonHint));
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // The windows are shared by all rows, so each one is put away again for the next.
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
    // Searches all levels below the window. For kodavciform this takes in the statistics window
    // too, as it is a descendant of the main window.
    for (QWidget *child : w->findChildren<QWidget *>()) {
        // A control with a focus proxy hands the focus on, so it is the proxy that needs the name.
        if (child->focusPolicy() == Qt::NoFocus || child->focusProxy())
            continue;
        if (accessibleName(child).trimmed().isEmpty())
            unnamed << QStringLiteral("%1 (%2)").arg(child->objectName(),
                                                      QString::fromLatin1(child->metaObject()->className()));
    }
    // The names are collected first, so one failure lists all the controls concerned and not just
    // the first.
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

void TestWindowAccess::talliesAndRatingAreHeardWithTheirValues()
{
    Tkodavciform *main = g_windows->game.window;
    for (const char *name : {"PaintBox1", "PaintBox2"}) {
        QWidget *box = main->findChild<QWidget *>(QLatin1String(name));
        QVERIFY(accessibleName(box).startsWith(box->accessibleName()));
        // No game has been won in this fixture, so both tallies must end in 0.
        QVERIFY2(accessibleName(box).endsWith(u": 0"), qPrintable(accessibleName(box)));
    }
    auto *square = main->findChild<ColourSquare *>(QStringLiteral("ratingshape"));
    QCOMPARE(accessibleName(square), square->accessibleName() + QStringLiteral(": ") + square->colourName());
    auto *rating = main->findChild<QLabel *>(QStringLiteral("ratinglabel"));
    QVERIFY(!rating->text().isEmpty());
    QVERIFY2(accessibleName(rating).contains(rating->text()), qPrintable(accessibleName(rating)));
}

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
    // RadioButton1 had the focus last, but the picture checks RadioButton3. Landing there shows
    // that the checked button counts, not the one visited before.
    QTest::newRow("mode chosen by its picture") << "RadioButton1" << "Image2" << "tut" << true << "RadioButton3";
    QTest::newRow("level clicked") << "" << "cokakilli" << "at1" << false << "cokakilli";
    // The last two rows start on the checked button: one Tab must leave the whole group and not
    // step to its next button.
    QTest::newRow("out of the modes at once") << "" << "" << "RadioButton2" << false << "tut";
    QTest::newRow("out of the levels at once") << "" << "" << "akilli" << false << "itimat";
}

// Plays the row in a set order: visit a button, choose, move the focus to the start, press the key
// once. Moving to the start must come last, because the earlier steps may shift the focus.
void TestWindowAccess::tabEntersARadioGroupAtItsCheckedButton()
{
    QFETCH(QString, visited);
    QFETCH(QString, choose);
    QFETCH(QString, from);
    QFETCH(bool, back);
    QFETCH(QString, lands);

    // A new dialog for each row, since a choice made in one row would change which button is
    // checked in the next.
    Tyenioyunformu dialog(g_windows->game.game->controller().newGameContext(), g_windows->game.random);
    dialog.show();
    // QApplication::focusWidget() reports a focus in the active window only, so the dialog has to
    // be active before the focus is read.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    const auto get = [&dialog](const QString &name) { return dialog.findChild<QWidget *>(name); };
    if (!visited.isEmpty())
        get(visited)->setFocus(Qt::TabFocusReason);
    if (!choose.isEmpty())
        QTest::mouseClick(get(choose), Qt::LeftButton, {}, QPoint(8, 11));
    get(from)->setFocus(Qt::TabFocusReason);
    // Makes sure the start really took the focus; otherwise the landing place would say nothing
    // about Tab.
    QCOMPARE(QApplication::focusWidget(), get(from));
    // Qt reports Shift+Tab as its own key, Key_Backtab, with the Shift modifier still set.
    QTest::keyClick(get(from), back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), lands);
}

QTEST_MAIN(TestWindowAccess)
#include "tst_window_access.moc"
