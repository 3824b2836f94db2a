/*
 * Drives the new game dialog through its widgets and checks both what they show and what reaches
 * the match state. A Fixture holds a MatchController with test doubles around it, and a Dialog
 * opens the window on that controller and finds its child widgets by object name. A test that
 * needs a certain starting state must write it into `controller.state()` before it makes the
 * Dialog, because the preselection comes from there. Radio button 1 stands for two players at one
 * screen, 2 for the computer and 3 for the internet.
 */
#include "game/match_controller.h"
#include "recording_view.h"
#include "scripted_prompts.h"
#include "setup/new_game_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace kodavci;

namespace {

// `controller` is built from the other members and must stay last: C++ initialises members in the
// order of declaration, whatever the initialiser list says. The fixed seed makes the random codes
// the same in each run.
struct Fixture {
    Fixture() : controller(view, prompts, random, clock, stats, nullptr) {}
    RecordingView view;
    ScriptedPrompts prompts;
    EngineRandom random{2024u};
    FixedClock clock;
    TStatistics stats;
    MatchController controller;
};

// A dialog shown the way the program shows it, without a modal loop.
struct Dialog {
    explicit Dialog(Fixture &f) : dialog(f.controller, f.random)
    {
        // Several tests ask for the focused widget, and a window that is not yet on screen cannot
        // give one, so the constructor waits for it.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
    // Both the type and the object name have to match; otherwise the result is null.
    template <typename T>
    T *get(const char *name) { return dialog.findChild<T *>(QLatin1String(name)); }
    QLineEdit *tut() { return get<QLineEdit>("tut"); }
    QLineEdit *tut2() { return get<QLineEdit>("tut2"); }
    QPushButton *basla() { return get<QPushButton>("basla"); }
    // `mode(2)` looks for "RadioButton2". The temporary byte array lives until the end of the full
    // expression, so the pointer stays valid during the lookup.
    QRadioButton *mode(int i) { return get<QRadioButton>(QStringLiteral("RadioButton%1").arg(i).toLatin1()); }
    Tyenioyunformu dialog;
};

} // namespace

class TestNewGameDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void preselection_data();
    void preselection();
    void typingEnablesStart();
    void hotseatNeedsBothCodes();
    void keyFilterInTheSecretBoxes();
    void scoringByHandNeedsNoCode();
    void randomCodeButtons();
    void modeSwitchesResetTallies();
    void startBeginsTheMatch();
    void internetMode();
};

// The computer is preselected after a computer match and also at a tally of 0; only a two-player
// match with a score brings mode 1 back. "program start" and "after hotseat at 0:0" have equal
// inputs, as the state does not tell them apart. Level 0 selects the same button as level 1.
void TestNewGameDialog::preselection_data()
{
    QTest::addColumn<bool>("vsComputer");
    QTest::addColumn<int>("tally1");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("levelButton");
    QTest::newRow("program start") << false << 0 << 1 << 2 << "akilli";
    QTest::newRow("after averell") << true << 3 << 0 << 2 << "akilli";
    QTest::newRow("after joe") << true << 1 << 3 << 2 << "cokakilli";
    QTest::newRow("after jack") << true << 0 << 2 << 2 << "dahaakilli";
    QTest::newRow("after hotseat with a score") << false << 2 << 1 << 1 << "akilli";
    QTest::newRow("after hotseat at 0:0") << false << 0 << 1 << 2 << "akilli";
}

void TestNewGameDialog::preselection()
{
    QFETCH(bool, vsComputer);
    QFETCH(int, tally1);
    QFETCH(int, level);
    QFETCH(int, mode);
    QFETCH(QString, levelButton);
    Fixture f;
    f.controller.state().isVsComputer = vsComputer;
    f.controller.state().winTally1 = std::uint8_t(tally1);
    f.controller.state().level = TOpponentLevel(level);
    Dialog d(f);
    QVERIFY(d.mode(mode)->isChecked());
    QVERIFY(d.get<QRadioButton>(levelButton.toLatin1())->isChecked());
    QVERIFY(!d.basla()->isEnabled());
    QCOMPARE(QApplication::focusWidget(), d.tut());
    // Against the computer the second code is not the player's to type, so its box holds only a
    // disabled mask.
    if (mode == 2) {
        QCOMPARE(d.tut2()->text(), QStringLiteral("****"));
        QVERIFY(!d.tut2()->isEnabled());
    }
}

void TestNewGameDialog::typingEnablesStart()
{
    Fixture f;
    Dialog d(f);
    QTest::keyClicks(d.tut(), QStringLiteral("123"));
    QVERIFY(!d.basla()->isEnabled());
    QTest::keyClicks(d.tut(), QStringLiteral("4"));
    QVERIFY(d.basla()->isEnabled());
    QCOMPARE(QApplication::focusWidget(), d.basla());
    // The fourth digit moved the focus to the start button. The box takes it back before the
    // deletion, which must disable the button and leave the focus where it is.
    d.tut()->setFocus();
    QTest::keyClick(d.tut(), Qt::Key_Backspace);
    QVERIFY(!d.basla()->isEnabled());
    QCOMPARE(QApplication::focusWidget(), d.tut());
}

// With two players a complete first code leads to the second box instead of the start button, and
// starting needs four digits in both.
void TestNewGameDialog::hotseatNeedsBothCodes()
{
    Fixture f;
    Dialog d(f);
    d.mode(1)->setChecked(true);
    QVERIFY(d.tut2()->isEnabled());
    QVERIFY(d.tut2()->text().isEmpty());
    // The players share a screen, so the first code is masked while it is typed.
    QCOMPARE(d.tut()->echoMode(), QLineEdit::Password);
    QTest::keyClicks(d.tut(), QStringLiteral("1234"));
    QVERIFY(!d.basla()->isEnabled());
    QCOMPARE(QApplication::focusWidget(), d.tut2());
    QTest::keyClicks(d.tut2(), QStringLiteral("567"));
    QVERIFY(!d.basla()->isEnabled());
    QTest::keyClicks(d.tut2(), QStringLiteral("8"));
    QVERIFY(d.basla()->isEnabled());
}

void TestNewGameDialog::keyFilterInTheSecretBoxes()
{
    Fixture f;
    Dialog d(f);
    // Traced by key: 1 is taken, "a" refused, the second 1 refused as a repeat, the space refused,
    // 2 taken, "-" refused and the last 2 refused, which leaves "12".
    QTest::keyClicks(d.tut(), QStringLiteral("1a1 2-2"));
    QCOMPARE(d.tut()->text(), QStringLiteral("12"));
    d.tut()->clear();
    // A zero is refused in first place only; the code 1023 is typed in full in another test.
    QTest::keyClicks(d.tut(), QStringLiteral("05"));
    QCOMPARE(d.tut()->text(), QStringLiteral("5"));
    // After the 5, the digits 6, 7 and 8 fill the code, and 9 and 0 find the box full.
    QTest::keyClicks(d.tut(), QStringLiteral("67890"));
    QCOMPARE(d.tut()->text(), QStringLiteral("5678"));
}

// With the box unchecked no code is needed, so the start button is enabled at once and the code
// box and its random button are disabled. Checking it again restores the need for a code.
void TestNewGameDialog::scoringByHandNeedsNoCode()
{
    Fixture f;
    Dialog d(f);
    auto *itimat = d.get<QCheckBox>("itimat");
    QTest::mouseClick(itimat, Qt::LeftButton);
    QVERIFY(!itimat->isChecked());
    QVERIFY(d.basla()->isEnabled());
    QVERIFY(!d.tut()->isEnabled());
    QVERIFY(!d.get<QPushButton>("at1")->isEnabled());
    QTest::mouseClick(itimat, Qt::LeftButton);
    QVERIFY(!d.basla()->isEnabled());
    QVERIFY(d.tut()->isEnabled());

    // switching to two players with the box unchecked still lets player 1 type a code
    QTest::mouseClick(itimat, Qt::LeftButton);
    d.mode(1)->setChecked(true);
    QVERIFY(d.tut()->isEnabled());
    QVERIFY(!d.basla()->isEnabled());
}

void TestNewGameDialog::randomCodeButtons()
{
    Fixture f;
    Dialog d(f);
    d.mode(1)->setChecked(true);
    QTest::mouseClick(d.get<QPushButton>("at1"), Qt::LeftButton);
    QCOMPARE(d.tut()->text().size(), 4);
    // Random codes are drawn without zeros, although a typed code may contain one after the first
    // digit.
    QVERIFY(!d.tut()->text().contains(QLatin1Char('0')));
    QVERIFY(!d.basla()->isEnabled());   // the other code is still missing
    // The drawn code is in the match state at once, before the start button is pressed.
    QCOMPARE(codeToText(f.controller.state().firstSecret), d.tut()->text().toStdString());
    QTest::mouseClick(d.get<QPushButton>("at2"), Qt::LeftButton);
    QVERIFY(d.basla()->isEnabled());
    QCOMPARE(QApplication::focusWidget(), d.basla());
}

// Tallies belong to one kind of match. Opening the dialog keeps them, and changing the mode clears
// them, in either direction.
void TestNewGameDialog::modeSwitchesResetTallies()
{
    Fixture f;
    f.controller.state().isVsComputer = true;
    f.controller.state().winTally1 = 2;
    Dialog d(f);
    d.mode(1)->setChecked(true);
    QCOMPARE(int(f.controller.state().winTally1), 0);

    Fixture g;
    // The second player's tally alone is enough to preselect two players, just as the first
    // player's is.
    g.controller.state().winTally2 = 3;
    Dialog e(g);
    QVERIFY(e.mode(1)->isChecked());
    QCOMPARE(int(g.controller.state().winTally2), 3);
    e.mode(2)->setChecked(true);
    QCOMPARE(int(g.controller.state().winTally2), 0);
}

void TestNewGameDialog::startBeginsTheMatch()
{
    Fixture f;
    Dialog d(f);
    // The click goes near the left edge, because a radio button reacts only over its indicator and
    // label, which the middle of a wide widget can miss.
    QTest::mouseClick(d.get<QRadioButton>("cokakilli"), Qt::LeftButton, {}, QPoint(8, 11));
    // The level is stored on the click, not only when the match starts.
    QCOMPARE(f.controller.state().level, TOpponentLevel::joe);
    QTest::keyClicks(d.tut(), QStringLiteral("1023"));
    QTest::mouseClick(d.basla(), Qt::LeftButton);
    QVERIFY(!d.dialog.isVisible());
    QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
    const TMatchState &s = f.controller.state();
    QVERIFY(s.isVsComputer && !s.isInternet && s.autoScoring);
    QCOMPARE(codeToText(s.firstSecret), std::string("1023"));
    QCOMPARE(s.opponentPrefix, std::string("Joe: "));
    QVERIFY(f.view.lampsVisible);
}

void TestNewGameDialog::internetMode()
{
    Fixture f;
    Dialog d(f);
    d.mode(3)->setChecked(true);
    // The other code is unknown on this side, so the box shows readable question marks, and the
    // player's own four digits are enough to start.
    QCOMPARE(d.tut2()->text(), QStringLiteral("????"));
    QCOMPARE(d.tut2()->echoMode(), QLineEdit::Normal);
    QVERIFY(!d.get<QCheckBox>("itimat")->isEnabled());
    QVERIFY(!d.get<QRadioButton>("akilli")->isEnabled());
    QTest::keyClicks(d.tut(), QStringLiteral("4567"));
    QVERIFY(d.basla()->isEnabled());
}

QTEST_MAIN(TestNewGameDialog)
#include "tst_new_game_dialog.moc"
