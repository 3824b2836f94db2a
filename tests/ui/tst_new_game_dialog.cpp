/*
 * Checks the new game dialog together with a real match controller, while the view, the prompts
 * and the clock around them are test doubles. A context, taken from the controller or filled in by
 * hand, decides how the dialog opens; key presses and clicks then shape its result. That result
 * changes nothing until it is applied to the controller, and the tests read the match state after
 * that step. The random source has a fixed seed and serves both the dialog's drawn codes and the
 * computer's secret.
 */
#include "match/match_controller.h"
#include "fixed_clock.h"
#include "match_probe.h"
#include "recording_view.h"
#include "scripted_prompts.h"
#include "ui/new_game_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace kodavci;

namespace {

struct Fixture {
    Fixture() : controller(view, prompts, random, clock, stats, nullptr) {}
    RecordingView view;
    ScriptedPrompts prompts;
    EngineRandom random{2024u};
    FixedClock clock;
    TStatistics stats;
    // Declared last because it is built on the members above: they are constructed before it and
    // destroyed after it.
    MatchController controller;

    // Two-player matches won by one side, so many times: the tallies a dialog is shown.
    void winHotseat(GuessSide winner, int times)
    {
        // The tallies live in the controller and add up over matches, so playing through is how a
        // test gets a score.
        MatchSetup setup;
        setup.mode = TGameMode::humanVsHuman;
        setup.firstSecret = codeFromText("1234");
        setup.secondSecret = codeFromText("5678");
        for (int i = 0; i < times; ++i) {
            controller.startMatch(setup);
            // 5678 is the second player's secret and 1234 the first's, so each side wins by
            // guessing the other's code. 9870 is neither, so it serves as the losing guess.
            if (winner == GuessSide::first)
                controller.submitGuess(GuessSide::first, QStringLiteral("5678"));
            controller.submitGuess(GuessSide::second,
                                   winner == GuessSide::first ? QStringLiteral("9870") : QStringLiteral("1234"));
            // the second player began: the first has its equal last guess
            if (winner == GuessSide::second)
                controller.submitGuess(GuessSide::first, QStringLiteral("9870"));
        }
    }
    // A started dialog applied as the window applies it.
    void apply(const NewGameResult &chosen) { controller.applyNewGame(withComputerSecret(chosen, random)); }
};

// A dialog shown the way the program shows it, without a modal loop.
struct Dialog {
    explicit Dialog(Fixture &f) : Dialog(f.controller.newGameContext(), f.random) {}
    // The context can also be made by hand, which lets a test open the dialog after a game that
    // was never played.
    Dialog(const NewGameContext &context, RandomSource &random) : dialog(context, random)
    {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
    // The result is null when no child has both this name and this type.
    template <typename T>
    T *get(const char *name) { return dialog.findChild<T *>(QLatin1String(name)); }
    QLineEdit *tut() { return get<QLineEdit>("tut"); }
    QLineEdit *tut2() { return get<QLineEdit>("tut2"); }
    QPushButton *basla() { return get<QPushButton>("basla"); }
    // As the tests use them, 1 is two players at one computer, 2 is against the computer and 3 is
    // over the internet. The temporary byte array lives until get() has returned.
    QRadioButton *mode(int i) { return get<QRadioButton>(QStringLiteral("RadioButton%1").arg(i).toLatin1()); }
    Tyenioyunformu dialog;
};

} // namespace

class TestNewGameDialog : public QObject {
    Q_OBJECT
private slots:
    void preselection_data();
    void preselection();
    void typingEnablesStart();
    void hotseatNeedsBothCodes();
    void keyFilterInTheSecretBoxes();
    void scoringByHandNeedsNoCode();
    void randomCodeButtons();
    void modeSwitchesResetTallies();
    void cancelLeavesTheMatchAlone_data();
    void cancelLeavesTheMatchAlone();
    void startBeginsTheMatch();
    void internetMode();
};

void TestNewGameDialog::preselection_data()
{
    QTest::addColumn<bool>("vsComputer");
    QTest::addColumn<int>("tally1");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("levelButton");
    // Two players are preselected only when the last game was not against the computer and has a
    // score; otherwise it is mode 2. Program start and a two-player game at 0:0 give the same
    // context, so they open alike. Levels 0 and 1 both select akilli.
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
    NewGameContext context;
    context.isVsComputer = vsComputer;
    context.winTally1 = std::uint8_t(tally1);
    context.level = TOpponentLevel(level);
    Fixture f;
    Dialog d(context, f.random);
    QVERIFY(d.mode(mode)->isChecked());
    QVERIFY(d.get<QRadioButton>(levelButton.toLatin1())->isChecked());
    QVERIFY(!d.basla()->isEnabled());
    QCOMPARE(QApplication::focusWidget(), d.tut());
    // Against the computer the second box is locked and shows only a mask, as that code is not the
    // player's to type.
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
    // The fourth digit completes the code and moves the focus to the start button, so the focus
    // has to be put back before Backspace can reach the box.
    QCOMPARE(QApplication::focusWidget(), d.basla());
    d.tut()->setFocus();
    QTest::keyClick(d.tut(), Qt::Key_Backspace);
    QVERIFY(!d.basla()->isEnabled());
    QCOMPARE(QApplication::focusWidget(), d.tut());
}

void TestNewGameDialog::hotseatNeedsBothCodes()
{
    Fixture f;
    Dialog d(f);
    // Switching from the computer to two players takes the mask out of the second box and opens it
    // for typing.
    d.mode(1)->setChecked(true);
    QVERIFY(d.tut2()->isEnabled());
    QVERIFY(d.tut2()->text().isEmpty());
    QCOMPARE(d.tut()->echoMode(), QLineEdit::Password);
    QTest::keyClicks(d.tut(), QStringLiteral("1234"));
    QVERIFY(!d.basla()->isEnabled());
    // With one code complete and the other missing, the focus moves to the second box instead of
    // the start button, which stays disabled until both have four digits.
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
    // Letters, spaces and signs are dropped, and so is a digit already in the box: of "1a1 2-2"
    // only the first 1 and the first 2 remain.
    QTest::keyClicks(d.tut(), QStringLiteral("1a1 2-2"));
    QCOMPARE(d.tut()->text(), QStringLiteral("12"));
    d.tut()->clear();
    // A code may not begin with 0, so only the 5 is taken. Four digits are the limit, so 9 and 0
    // no longer fit after 5678.
    QTest::keyClicks(d.tut(), QStringLiteral("05"));
    QCOMPARE(d.tut()->text(), QStringLiteral("5"));
    QTest::keyClicks(d.tut(), QStringLiteral("67890"));
    QCOMPARE(d.tut()->text(), QStringLiteral("5678"));
}

void TestNewGameDialog::scoringByHandNeedsNoCode()
{
    Fixture f;
    Dialog d(f);
    auto *itimat = d.get<QCheckBox>("itimat");
    // The box starts checked, so this click turns automatic scoring off. With the player scoring,
    // the program needs no code, and both the code box and its random button are disabled.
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
    // The unchecked box frees only a game against the computer from needing a code; with two
    // players both codes are required again.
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
    // Drawn codes contain no 0 at all, while typed ones may have it after the first digit, as 1023
    // in other tests.
    QVERIFY(!d.tut()->text().contains(QLatin1Char('0')));
    QVERIFY(!d.basla()->isEnabled());   // the other code is still missing
    const QString first = d.tut()->text();
    QTest::mouseClick(d.get<QPushButton>("at2"), Qt::LeftButton);
    QVERIFY(d.basla()->isEnabled());
    QCOMPARE(QApplication::focusWidget(), d.basla());
    // the drawn codes are what the match starts with
    QTest::mouseClick(d.basla(), Qt::LeftButton);
    // The start part is filled only when the dialog was started, so it is checked before it is
    // read.
    QVERIFY(d.dialog.chosen().start);
    QCOMPARE(d.dialog.chosen().start->firstSecret, codeFromText(first));
    QCOMPARE(d.dialog.chosen().start->secondSecret, codeFromText(d.tut2()->text()));
}

void TestNewGameDialog::modeSwitchesResetTallies()
{
    NewGameContext afterComputer;
    afterComputer.isVsComputer = true;
    afterComputer.winTally1 = 2;
    Fixture f;
    Dialog d(afterComputer, f.random);
    // The tally of 2 was won against the computer and means nothing between two players, so the
    // change of mode clears it.
    d.mode(1)->setChecked(true);
    QVERIFY(d.dialog.chosen().talliesCleared);

    Fixture g;
    g.winHotseat(GuessSide::second, 3);
    QCOMPARE(int(g.controller.state().winTally2), 3);
    Dialog e(g);
    // A score from two-player games opens the dialog in that mode, and opening alone clears
    // nothing; only the switch to mode 2 does.
    QVERIFY(e.mode(1)->isChecked());
    QVERIFY(!e.dialog.chosen().talliesCleared);
    e.mode(2)->setChecked(true);
    QVERIFY(e.dialog.chosen().talliesCleared);
    QTest::keyClicks(e.tut(), QStringLiteral("1023"));
    QTest::mouseClick(e.basla(), Qt::LeftButton);
    // Until this call the controller still holds the three wins; the dialog merely notes that they
    // are to go.
    g.apply(e.dialog.chosen());
    QCOMPARE(int(g.controller.state().winTally2), 0);
}

// What a dialog leaves behind is settled in one place: a started one applies every click
// (level, mode, tallies, drawn codes), a cancelled one none, so the match before goes on.
void TestNewGameDialog::cancelLeavesTheMatchAlone_data()
{
    QTest::addColumn<bool>("start");
    QTest::newRow("closed with the close box") << false;
    QTest::newRow("started") << true;
}

void TestNewGameDialog::cancelLeavesTheMatchAlone()
{
    QFETCH(bool, start);
    Fixture f;
    f.winHotseat(GuessSide::first, 4);
    // The running match is an internet one whose second secret comes from the peer's message.
    // Mode, level, both codes and the four wins can then all show whether a cancelled dialog
    // touched them.
    MatchSetup internet;
    internet.mode = TGameMode::internet;
    internet.level = TOpponentLevel::averell;
    internet.firstSecret = codeFromText("9876");
    f.controller.startMatch(internet);
    f.controller.receive(PeerCode{codeFromText("5432")});
    // This is a copy, so it keeps the old values whatever the controller does afterwards.
    const TMatchState before = f.controller.state();
    QCOMPARE(int(before.winTally1), 4);

    Dialog d(f);
    d.mode(2)->setChecked(true);
    // A plain mouseClick hits the centre of the widget, but a radio button reacts only over its
    // indicator and label. The point near the left edge is sure to count.
    QTest::mouseClick(d.get<QRadioButton>("cokakilli"), Qt::LeftButton, {}, QPoint(8, 11));
    QTest::mouseClick(d.get<QPushButton>("at1"), Qt::LeftButton);
    if (start)
        QTest::mouseClick(d.basla(), Qt::LeftButton);
    else
        d.dialog.reject();
    // The result is applied on both paths, so it is the result of a cancelled dialog itself that
    // must ask for no change.
    f.apply(d.dialog.chosen());

    const TMatchState &s = f.controller.state();
    if (!start) {
        QCOMPARE(s.level, before.level);
        QCOMPARE(s.isInternet(), true);
        QCOMPARE(s.isVsComputer(), false);
        QCOMPARE(int(s.winTally1), 4);
        QCOMPARE(codeOrNone(s.firstSecret), std::string("9876"));
        QCOMPARE(codeOrNone(s.secondSecret), std::string("5432"));
        QCOMPARE(s.matchOver(), before.matchOver());
    } else {
        QCOMPARE(s.level, TOpponentLevel::joe);
        QVERIFY(s.isVsComputer() && !s.isInternet());
        QCOMPARE(int(s.winTally1), 0);
        // The code drawn in the dialog is the one the match uses; nothing is drawn again for the
        // player on the way.
        QCOMPARE(codeOrNone(s.firstSecret), d.tut()->text().toStdString());
    }
}

void TestNewGameDialog::startBeginsTheMatch()
{
    Fixture f;
    Dialog d(f);
    QTest::mouseClick(d.get<QRadioButton>("cokakilli"), Qt::LeftButton, {}, QPoint(8, 11));
    // The result follows each click at once, before the dialog is started.
    QCOMPARE(d.dialog.chosen().level, TOpponentLevel::joe);
    QTest::keyClicks(d.tut(), QStringLiteral("1023"));
    QTest::mouseClick(d.basla(), Qt::LeftButton);
    QVERIFY(!d.dialog.isVisible());
    QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
    // The closed dialog has only collected choices; the match begins with this call, which also
    // picks the computer's secret.
    f.apply(d.dialog.chosen());
    const TMatchState &s = f.controller.state();
    QVERIFY(s.isVsComputer() && !s.isInternet() && s.autoScoring);
    QCOMPARE(codeOrNone(s.firstSecret), std::string("1023"));
    QCOMPARE(s.opponentPrefix, std::string("Joe: "));
    QVERIFY(f.view.lampsVisible);
}

void TestNewGameDialog::internetMode()
{
    Fixture f;
    Dialog d(f);
    d.mode(3)->setChecked(true);
    // The other player's code is unknown here, so the box shows question marks, and normal echo
    // keeps them readable instead of hiding them as a password.
    QCOMPARE(d.tut2()->text(), QStringLiteral("????"));
    QCOMPARE(d.tut2()->echoMode(), QLineEdit::Normal);
    QVERIFY(!d.get<QCheckBox>("itimat")->isEnabled());
    QVERIFY(!d.get<QRadioButton>("akilli")->isEnabled());
    // The player's own code is enough to start. Level and scoring choices are disabled, since they
    // concern only a game against the computer.
    QTest::keyClicks(d.tut(), QStringLiteral("4567"));
    QVERIFY(d.basla()->isEnabled());
}

QTEST_MAIN(TestNewGameDialog)
#include "tst_new_game_dialog.moc"
