/*
 * Plays matches through MatchController with no window, dialog or socket, and checks what the
 * players would see and what the match state holds. A Side joins one controller to a recording
 * view, scripted prompts, scripted draws, a fixed clock and a fake peer; a test types guesses into
 * it and then reads the board, the status line, the boxes and the tallies. A Link joins two Sides
 * by queues, and since a message stays queued until pump() runs, a test decides whether guesses
 * cross or arrive in turn. An internet match needs both sides started and both codes exchanged
 * before the first guess. Prompts can run a callback while a box is open, which stands for
 * messages or a lost connection arriving in that moment.
 */
#include "core/match_start.h"
#include "scripted_random.h"
#include "fixed_clock.h"
#include "match/language.h"
#include "match/match_controller.h"
#include "match_probe.h"
#include "recording_view.h"
#include "scripted_prompts.h"

#include <QSignalSpy>
#include <QTest>
#include <deque>
#include <set>

using namespace kodavci;

namespace {

// One side of a match: a controller with a recording screen and scripted dialogs.
struct Side {
    // An empty list of draws is what most tests use; the computer then takes the first code of its
    // pool, 1023, as its first guess. Tests that need a particular drawn code pass the draws
    // themselves.
    explicit Side(std::vector<int> draws = {})
        : random(std::move(draws)),
          controller(view, prompts, random, clock, stats, nullptr)
    {
        LocalTime t;
        t.year = 2026;
        t.month = 6;
        t.day = 10;
        t.hour = 12; // no hour rule applies at noon on a Wednesday
        t.dayOfWeek = 3;
        clock.set(t);
        // Captured after the clock is set, since the start date decides the greeting. A test that
        // moves the clock has to capture again before it starts a match.
        controller.captureStartClock();
        controller.setPeerPort(&peer);
    }

    // The codes as the dialog's boxes hold them; the computer's is drawn as a new game draws it.
    void start(TGameMode mode, const QString &first, const QString &second = QString(),
               bool autoScoring = true)
    {
        MatchSetup setup;
        setup.mode = mode;
        setup.autoScoring = autoScoring;
        // An empty text leaves the code unset. That is how a player who keeps the code in mind is
        // set up, and it differs from a code of zeros.
        if (!first.isEmpty())
            setup.firstSecret = codeFromText(first);
        if (mode == TGameMode::humanVsHuman)
            setup.secondSecret = codeFromText(second);
        start(withComputerSecret(setup, random));
    }
    // A match against the computer whose code is known.
    void startAgainst(TOpponentLevel level, const QString &first, bool autoScoring = true)
    {
        // The computer's code is fixed at 5678 and goes straight to start(setup), past
        // withComputerSecret. No draw is spent on the code, so the scripted draws are all left for
        // the computer's guesses.
        MatchSetup setup;
        setup.level = level;
        setup.autoScoring = autoScoring;
        if (!first.isEmpty())
            setup.firstSecret = codeFromText(first);
        setup.secondSecret = codeFromText("5678");
        start(setup);
    }
    void start(const MatchSetup &setup)
    {
        // The reset comes first so that one Side can play many matches in a row. The two calls
        // together empty the boards and mask the codes but keep the win tallies, which the tally
        // test relies on over 101 matches.
        controller.newGameReset();
        controller.startMatch(setup);
    }

    void guess1(const QString &text)
    {
        // The text is put into the box and submitted from there, as a click on OK would do. This
        // lets a test check afterwards that the controller has emptied the box of an accepted
        // guess.
        view.guess[1] = text;
        controller.submitGuess(GuessSide::first, view.guess[1]);
    }
    void guess2(const QString &text)
    {
        view.guess[2] = text;
        controller.submitGuess(GuessSide::second, view.guess[2]);
    }
    const TMatchState &state() const { return controller.state(); }
    // Message boxes alone, in the order they were shown. The score questions are recorded under
    // their own kind, "score", and so do not disturb the counts of messages.
    QStringList messages() const { return prompts.texts(QStringLiteral("message")); }

    RecordingView view;
    ScriptedPrompts prompts;
    ScriptedRandom random;
    FixedClock clock;
    TStatistics stats;
    FakePeer peer;
    // Declared last because it is built on the members above and keeps using them: they must exist
    // before it and outlive it, and members are destroyed in reverse order.
    MatchController controller;
};

// Two internet sides whose messages wait in a queue until the test delivers them.
struct Link {
    // What one side sends is appended to the other's queue and goes no further. The lambdas hold
    // this Link's address, so a Link must not be copied or moved once it is built.
    Link()
    {
        a.peer.deliver = [this](const QString &m) { toB.push_back(m); };
        b.peer.deliver = [this](const QString &m) { toA.push_back(m); };
    }
    void start(const QString &codeA, const QString &codeB)
    {
        // Both matches are started before either code is sent, so neither code can reach a side
        // that has no internet match yet. After pump() each side knows the other's code and its
        // guess box is open.
        a.start(TGameMode::internet, codeA, QStringLiteral("????"));
        b.start(TGameMode::internet, codeB, QStringLiteral("????"));
        // both ends send their code when the connection is made
        a.controller.sendOwnCode();
        b.controller.sendOwnCode();
        pump();
    }
    void pump()
    {
        // Delivers one message to each side in turn until both queues are empty. The outer loop is
        // needed because a delivery can cause a reply, such as the own code sent after a restart,
        // which lands in the other queue.
        while (!toA.empty() || !toB.empty()) {
            if (!toA.empty()) {
                // Copied and taken out before it is delivered, so the queue no longer holds the
                // message while its handler runs.
                const QString m = toA.front();
                toA.pop_front();
                receiveText(a.controller, m);
            }
            if (!toB.empty()) {
                const QString m = toB.front();
                toB.pop_front();
                receiveText(b.controller, m);
            }
        }
    }
    Side a;
    Side b;
    std::deque<QString> toA;
    std::deque<QString> toB;
};

} // namespace

// Qt Test runs the private slots in the order declared here and takes the rows of a test from the
// slot of the same name with _data added. Each test builds its own Side or Link, so the installed
// language is the one thing a test could leave to the next.
class TestMatch : public QObject {
    Q_OBJECT
private slots:
    void hotseatOutcomes_data();
    void hotseatOutcomes();
    void hotseatTurnsAndFocus();
    void hotseatStatusSaysTheTurn_data();
    void hotseatStatusSaysTheTurn();
    void ignoredGuesses();
    void scrollingFollowsPlayerOne();
    void hotseatGuessLimit();
    void talliesWrapWhereAWinIsCounted();
    void startResetsTheWindow();
    void greetingAndNewYear();

    void vsComputerOutcomes_data();
    void vsComputerOutcomes();
    void vsComputerWholeMatchesAtEveryLevel_data();
    void vsComputerWholeMatchesAtEveryLevel();
    void manualScoringRevealsTheFoundCode();
    void contradictoryScoresEndTheComputersSide();
    void lastCandidateMissedSaysWhy();
    void unansweredScoreIsNoAnswer();
    void lampsFollowThePool();
    void cancelledNewGameLeavesTheMatch();
    void newGameDrawsTheComputersCode();
    void giveUpSaysSoAndShowsTheCode();

    void internetStartAndTurnRule();
    void internetOutcomes_data();
    void internetOutcomes();
    void internetOpponentAheadFindsFirst();
    void internetEachCopyReadsItsOwnResult_data();
    void internetEachCopyReadsItsOwnResult();
    void internetStaleAheadDoesNotHang();
    void internetCodeBeforeSecret();
    void internetRestartAfterReconnect();
    void peerLeavingEndsTheMatch();
    void peerLeavingWhileABoxIsOpen();
    void restartQuestionFoldsLaterRestarts_data();
    void restartQuestionFoldsLaterRestarts();
    void restartStormAsksOnceInAWhile();
    void peerWaitsForTheOutcomeBox_data();
    void peerWaitsForTheOutcomeBox();
    void internetShortAndStrayMessages();
    void peerTextsReadAsCodes_data();
    void peerTextsReadAsCodes();
    void chatLinesLeaveTheMatchAlone();
    void turkishMessages();
};

// In the first row 5671 has three digits of 5678 in place and misses, and 4321 has all digits of
// 1234 but none in place. Then 5678 finds, which gives player 2 one answer in the same round; 2134
// has two in place and two misplaced, so player 1 wins.
void TestMatch::hotseatOutcomes_data()
{
    QTest::addColumn<QString>("moves");   // "1:xxxx" is player 1, "2:xxxx" player 2
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("tally1");
    QTest::addColumn<int>("tally2");
    // player 1 holds 1234 and searches 5678
    QTest::newRow("player 1 finds, player 2 misses the answer")
        << "1:5671 2:4321 1:5678 2:2134" << "First player won! Congratulations!" << 1 << 0;
    // Player 1 has already used its guess of this round when player 2 finds, so nobody is owed an
    // answer and the match ends at once.
    QTest::newRow("player 2 finds first") << "1:5671 2:1234" << "Second player won. Congratulations!" << 0 << 1;
    QTest::newRow("both in the same round") << "1:5678 2:1234" << "Draw." << 0 << 0;
    // whoever begins and finds leaves the other the equal last guess
    QTest::newRow("player 2 takes the first guess and finds")
        << "2:1234 1:9870" << "Second player won. Congratulations!" << 0 << 1;
    QTest::newRow("player 2 begins and finds, player 1 finds too") << "2:1234 1:5678" << "Draw." << 0 << 0;
    // Player 2 began, so player 1's find in round 2 comes as the answer and completes the round.
    // No last guess is left and the win stands.
    QTest::newRow("player 2 begins, player 1 finds first")
        << "2:9870 1:5671 2:4321 1:5678" << "First player won! Congratulations!" << 1 << 0;
}

void TestMatch::hotseatOutcomes()
{
    QFETCH(QString, moves);
    QFETCH(QString, message);
    QFETCH(int, tally1);
    QFETCH(int, tally2);
    Side side;
    side.start(TGameMode::humanVsHuman, QStringLiteral("1234"), QStringLiteral("5678"));
    QVERIFY(side.view.secondControls);
    QVERIFY(!side.view.lampsVisible);
    // A move such as "1:5671" names the player in its first character, and mid(2) drops that and
    // the colon.
    for (const QString &move : moves.split(QLatin1Char(' '))) {
        if (move.startsWith(QLatin1Char('1')))
            side.guess1(move.mid(2));
        else
            side.guess2(move.mid(2));
    }
    // The comparison takes the whole list: the outcome is announced once, and the misses before it
    // opened no box.
    QCOMPARE(side.messages(), QStringList{message});
    QCOMPARE(int(side.state().winTally1), tally1);
    QCOMPARE(int(side.state().winTally2), tally2);
    QVERIFY(side.state().matchOver());
    QVERIFY(side.view.newGameButton);
    // The left label shows the code that player 1 was searching for, the right one player 1's own.
    // Both stay masked until the match is over.
    QCOMPARE(side.view.secretLeft, QStringLiteral("5678"));
    QCOMPARE(side.view.secretRight, QStringLiteral("1234"));
    // The statistics count matches against the computer. A match of two players moves the tallies
    // of the window and leaves these as they were.
    QCOMPARE(side.stats.wins, TStatistics{}.wins);
    // the ended match ignores both players
    const int lines = side.view.board[1].size() + side.view.board[2].size();
    side.guess1(QStringLiteral("5678"));
    side.guess2(QStringLiteral("1234"));
    QCOMPARE(side.view.board[1].size() + side.view.board[2].size(), lines);
}

void TestMatch::hotseatTurnsAndFocus()
{
    Side side;
    side.start(TGameMode::humanVsHuman, QStringLiteral("1234"), QStringLiteral("5678"));
    // Both boxes are open at the start, since either player may begin. The first accepted guess
    // settles the turn.
    QVERIFY(side.view.boxEnabled[1] && side.view.boxEnabled[2]);
    side.guess1(QStringLiteral("1243"));
    // A board line holds the number of the guess, the code, the digits in place and the misplaced
    // ones. 1243 shares no digit with 5678, hence 0 and 0.
    QCOMPARE(side.view.board[1], QStringList{QStringLiteral("1     1243      0   0")});
    QVERIFY(!side.view.boxEnabled[1]);
    QVERIFY(side.view.boxEnabled[2]);
    QCOMPARE(side.view.focusedBox, 2);
    QVERIFY(side.view.guess[1].isEmpty());
    side.guess2(QStringLiteral("1243"));
    // The same guess against 1234: 1 and 2 are in place, 4 and 3 have changed places, hence 2 and
    // 2.
    QCOMPARE(side.view.board[2], QStringList{QStringLiteral("1     1243      2   2")});
    QVERIFY(side.view.boxEnabled[1]);
    QVERIFY(!side.view.boxEnabled[2]);
    QCOMPARE(side.view.focusedBox, 1);
}

void TestMatch::hotseatStatusSaysTheTurn_data()
{
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QStringList>("status");   // after each move
    const QString first = QStringLiteral("First player's turn.");
    const QString second = QStringLiteral("Second player's turn.");
    // Two texts are needed for a last guess because either player can be the one who began. They
    // replace the plain turn message after a find that still has to be answered.
    const QString secondLast = QStringLiteral("The first player has found the code: the second player has one last guess.");
    const QString firstLast = QStringLiteral("The second player has found the code: the first player has one last guess.");
    // player 1 holds 1234 and searches 5678
    QTest::newRow("player 1 begins") << "1:9870 2:9870 1:9871" << QStringList{second, first, second};
    QTest::newRow("player 2 begins") << "2:9870 1:9870 2:9871" << QStringList{first, second, first};
    // After 5678 the status grants player 2 a last guess. The miss 9870 ends the match, and the
    // status then repeats the text of the outcome box.
    QTest::newRow("player 1 finds, player 2's last guess")
        << "1:5678 2:9870" << QStringList{secondLast, QStringLiteral("First player won! Congratulations!")};
    QTest::newRow("player 2 finds, player 1's last guess")
        << "2:1234 1:5678" << QStringList{firstLast, QStringLiteral("Draw.")};
}

void TestMatch::hotseatStatusSaysTheTurn()
{
    QFETCH(QString, moves);
    QFETCH(QStringList, status);
    Side side;
    side.start(TGameMode::humanVsHuman, QStringLiteral("1234"), QStringLiteral("5678"));
    // The status is gathered after each move and compared as one list, so a message that comes one
    // move too early or too late shows up as well.
    QStringList seen;
    for (const QString &move : moves.split(QLatin1Char(' '))) {
        if (move.startsWith(QLatin1Char('1')))
            side.guess1(move.mid(2));
        else
            side.guess2(move.mid(2));
        seen << side.view.status;
    }
    QCOMPARE(seen, status);
}

void TestMatch::ignoredGuesses()
{
    Side side;
    side.start(TGameMode::humanVsHuman, QStringLiteral("1234"), QStringLiteral("5678"));
    // Neither text has four digits. Such a guess is dropped before it counts, so no number is used
    // up and no line is written.
    side.guess1(QStringLiteral("123"));
    side.guess2(QStringLiteral("12"));
    QCOMPARE(side.state().guessCount1, std::uint8_t(0));
    QCOMPARE(side.state().guessCount2, std::uint8_t(0));
    QVERIFY(side.view.board[1].isEmpty() && side.view.board[2].isEmpty());
}

void TestMatch::scrollingFollowsPlayerOne()
{
    Side side;
    side.start(TGameMode::humanVsHuman, QStringLiteral("1234"), QStringLiteral("5678"));
    // Thirteen lines on player 2's board do not turn scrolling on. The guesses are submitted
    // directly, without waiting for the other player, so this length is reached with nothing on
    // player 1's board.
    for (int i = 0; i < 13; ++i)
        side.guess2(QStringLiteral("9870"));
    QVERIFY(!side.view.scrolling);
    for (int i = 0; i < 12; ++i)
        side.guess1(QStringLiteral("9870"));
    QVERIFY(!side.view.scrolling);
    // Player 1's thirteenth guess is the one that switches: twelve lines are still shown without
    // scrolling.
    side.guess1(QStringLiteral("9870"));
    QVERIFY(side.view.scrolling);
    // The switches are counted because the view should be told once, when the state changes. The
    // fourteenth guess must not switch it on a second time.
    QCOMPARE(side.view.scrollSwitches, 1);
    side.guess1(QStringLiteral("9870"));
    QCOMPARE(side.view.scrollSwitches, 1);
    // the next match undoes it
    side.start(TGameMode::humanVsHuman, QStringLiteral("1234"), QStringLiteral("5678"));
    QVERIFY(!side.view.scrolling);
    QCOMPARE(side.view.scrollSwitches, 2);
}

void TestMatch::hotseatGuessLimit()
{
    Side side;
    side.start(TGameMode::humanVsHuman, QStringLiteral("1234"), QStringLiteral("5678"));
    // 9870 matches neither 1234 nor 5678, so 250 full rounds pass without a find and without a
    // message.
    for (int i = 0; i < 250; ++i) {
        side.guess1(QStringLiteral("9870"));
        side.guess2(QStringLiteral("9870"));
    }
    QVERIFY(!side.state().matchOver());
    QVERIFY(side.messages().isEmpty());
    side.guess1(QStringLiteral("9870"));
    // Guess 251 is still counted and drawn before the match is closed, so the board has one line
    // more than the limit in the message. The count is held in eight bits and would wrap after
    // 255, so the limit also keeps it in range.
    QCOMPARE(side.state().guessCount1, std::uint8_t(251));
    QCOMPARE(side.view.board[1].size(), 251);
    QCOMPARE(side.messages(),
             QStringList{QStringLiteral("You can take maximum 250 guesses in a game. Press F2 to start a new game.")});
    QVERIFY(side.state().matchOver());
    QVERIFY(!side.view.boxEnabled[1] && !side.view.boxEnabled[2]);
    QVERIFY(side.view.newGameButton);
    // Running into the limit is no win for either side, so both tallies stay at 0.
    QCOMPARE(int(side.state().winTally1 + side.state().winTally2), 0);
}

void TestMatch::talliesWrapWhereAWinIsCounted()
{
    // player 1 wins once, then player 2 99 times: the 100th win of a side sets both to 0,
    // in the match and on the screen, without anything being drawn
    Side side;
    side.start(TGameMode::humanVsHuman, QStringLiteral("1234"), QStringLiteral("5678"));
    side.guess1(QStringLiteral("5678"));
    side.guess2(QStringLiteral("9870"));
    // In each of these matches player 2 begins and finds, and player 1 misses its last guess. Each
    // match therefore gives player 2 exactly one win, from 0 to 99, while player 1 keeps the
    // single win from before.
    for (int i = 0; i < 99; ++i) {
        side.start(TGameMode::humanVsHuman, QStringLiteral("1234"), QStringLiteral("5678"));
        side.guess2(QStringLiteral("1234"));
        side.guess1(QStringLiteral("9870"));
    }
    QCOMPARE(int(side.state().winTally1), 1);
    QCOMPARE(int(side.state().winTally2), 99);
    QCOMPARE(side.view.tally[2], 99);
    // This win would bring player 2 to 100. Both tallies go to 0 instead, including player 1's,
    // which stood at 1.
    side.start(TGameMode::humanVsHuman, QStringLiteral("1234"), QStringLiteral("5678"));
    side.guess2(QStringLiteral("1234"));
    side.guess1(QStringLiteral("9870"));
    QCOMPARE(int(side.state().winTally1), 0);
    QCOMPARE(int(side.state().winTally2), 0);
    QCOMPARE(side.view.tally[1], 0);
    QCOMPARE(side.view.tally[2], 0);
    // The next new game dialog is filled from this context, so it has to carry the wrapped value
    // as well.
    QCOMPARE(side.controller.newGameContext().winTally2, std::uint8_t(0));
}

void TestMatch::startResetsTheWindow()
{
    Side side;
    side.start(TGameMode::humanVsHuman, QStringLiteral("1234"), QStringLiteral("5678"));
    side.guess1(QStringLiteral("5678"));
    side.guess2(QStringLiteral("9870"));
    QVERIFY(side.state().matchOver());
    // The match that just ended was one of two players. Starting against the computer now shows
    // that the second player's controls and the old codes go and the lamps come, with nothing left
    // over from the mode before.
    side.start(TGameMode::humanVsComputer, QStringLiteral("1234"));
    QCOMPARE(side.view.secretLeft, QStringLiteral("****"));
    QCOMPARE(side.view.secretRight, QStringLiteral("****"));
    QVERIFY(side.view.board[1].isEmpty() && side.view.board[2].isEmpty());
    QVERIFY(!side.view.newGameButton);
    QVERIFY(!side.view.secondControls);
    QVERIFY(!side.view.secondPortrait);
    QVERIFY(side.view.lampsVisible);
    QVERIFY(!side.view.internetItems);
    QVERIFY(!side.state().matchOver() && !side.state().found1());
    // No code was given for the computer, so withComputerSecret had to draw one. Its value does
    // not matter here, but it must be a code the rules allow.
    QVERIFY(side.state().secondSecret && isAdmissible(*side.state().secondSecret));
    QCOMPARE(codeOrNone(side.state().firstSecret), std::string("1234"));
    // The setup names no level, so this prefix belongs to the default one.
    QCOMPARE(side.state().opponentPrefix, std::string("William: "));
    // The win of the match before survives the start: tallies belong to the session, not to a
    // single match.
    QCOMPARE(side.state().winTally1, std::uint8_t(1));
}

void TestMatch::greetingAndNewYear()
{
    Side side;
    LocalTime t = side.clock.now();
    t.month = 12;
    t.day = 31;
    side.clock.set(t);
    // The constructor captured a day in June. Without a second capture the start would still greet
    // for that day.
    side.controller.captureStartClock();
    side.start(TGameMode::humanVsHuman, QStringLiteral("1234"), QStringLiteral("5678"));
    QCOMPARE(side.view.status, QStringLiteral("Programmer wishes to you a happy new year! :)"));
    // The date is still 31 December, yet the listening message is shown: in an internet match the
    // player needs to know how to connect, and that comes before the greeting.
    side.start(TGameMode::internet, QStringLiteral("1234"), QStringLiteral("????"));
    QCOMPARE(side.view.status,
             QStringLiteral("Listening Mode On. To connect a server please select \"Connect\"."));
    // One start of the port so far: the two-player match before it opened none.
    QCOMPARE(side.peer.starts, 1);
    // a port that could not be opened: the start does not claim to listen
    side.peer.listening = false;
    side.start(TGameMode::internet, QStringLiteral("1234"), QStringLiteral("????"));
    QVERIFY(!side.view.status.startsWith(QStringLiteral("Listening Mode On")));
    side.peer.listening = true;

    // A fresh Side has the constructor's date and hour, where no special greeting applies, so this
    // is the ordinary one.
    Side plain;
    plain.start(TGameMode::humanVsHuman, QStringLiteral("1234"), QStringLiteral("5678"));
    QCOMPARE(plain.view.status, QStringLiteral("Welcome."));
}

void TestMatch::vsComputerOutcomes_data()
{
    // the computer's code is 5678; with every draw 0 it guesses the first code of its pool, 1023
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("code");      // the player's
    QTest::addColumn<QString>("guess");     // the player's one guess
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("tally1");
    QTest::addColumn<int>("tally2");
    QTest::addColumn<bool>("lampsLit");
    QTest::addColumn<QString>("statusStart");
    QTest::addColumn<int>("rating");
    // The computer's 1023 misses 1234, so finding 5678 wins. The rating column is the value after
    // one match from fresh statistics: 1021 after this win, 1000 after the draw below and 996
    // after the loss.
    QTest::newRow("player wins") << 2 << "1234" << "5678" << "You won! Congratulations!" << 1 << 0
                                 << false << "Jack: " << 1021;
    // The player's code is the computer's first guess, 1023, so both find in round 1 and neither
    // tally moves.
    QTest::newRow("both in the same round") << 1 << "1023" << "5678" << "Draw." << 0 << 0 << false
                                            << "" << 1000;
    // Here 9876 misses and 1023 is found. This is the one row in which all three lamps are lit at
    // the end.
    QTest::newRow("computer wins") << 3 << "1023" << "9876" << "You lost...\n\nPress F2 to start a new game."
                                   << 0 << 1 << true << "" << 996;
}

void TestMatch::vsComputerOutcomes()
{
    QFETCH(int, level);
    QFETCH(QString, code);
    QFETCH(QString, guess);
    QFETCH(QString, message);
    QFETCH(int, tally1);
    QFETCH(int, tally2);
    QFETCH(bool, lampsLit);
    QFETCH(QString, statusStart);
    QFETCH(int, rating);
    Side side;
    side.startAgainst(TOpponentLevel(level), code);
    side.guess1(guess);
    // the computer still made its first guess in the same click
    const TCode first = codeFromText("1023");
    // The expected line is worked out by the same scoring and formatting functions as the board.
    // In the first row 1023 against 1234 has the 1 in place and 2 and 3 misplaced, so 1 and 2; in
    // the other two rows it is 4 and 0.
    const TScore score = scoreGuess(first, codeFromText(code.toStdString()));
    QCOMPARE(side.view.board[2], QStringList{QString::fromLatin1(boardLine(1, first, score.plus, score.minus))});
    QCOMPARE(side.messages(), QStringList{message});
    // The whole arrays are compared, not just one level's entry, so a result counted under a wrong
    // level fails as well.
    TStatistics counted;
    counted.wins[std::size_t(level)] = tally1;
    counted.losses[std::size_t(level)] = tally2;
    QCOMPARE(side.stats.wins, counted.wins);
    QCOMPARE(side.stats.losses, counted.losses);
    QCOMPARE(int(side.state().winTally1), tally1);
    QCOMPARE(int(side.state().winTally2), tally2);
    QVERIFY(side.state().matchOver());
    QVERIFY(side.view.newGameButton);
    QVERIFY(!side.view.boxEnabled[1]);
    QCOMPARE(side.view.secretLeft, QStringLiteral("5678"));
    QCOMPARE(side.view.secretRight, code);
    QCOMPARE(side.view.lampLit[1] && side.view.lampLit[2] && side.view.lampLit[3], lampsLit);
    QVERIFY2(side.view.status.startsWith(statusStart), qPrintable(side.view.status));
    QCOMPARE(side.view.rating, rating);
}

void TestMatch::vsComputerWholeMatchesAtEveryLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("averell") << 0;
    QTest::newRow("william") << 1;
    QTest::newRow("jack") << 2;
    QTest::newRow("joe") << 3;
}

// Plays 20 matches at each level against a simple human, to check what must hold in a match of
// whatever length: one outcome box, no repeated guess by the computer, and boards that agree with
// the counts.
void TestMatch::vsComputerWholeMatchesAtEveryLevel()
{
    QFETCH(int, level);
    Side side;
    // The seed is fixed for each level, so a failing match can be played again exactly.
    EngineRandom engine(std::uint32_t(99 + level));
    // A second controller that takes its draws from a real generator but shares the Side's view,
    // prompts, clock and statistics. It lives through all 20 matches, so its tallies add up as the
    // statistics do.
    MatchController controller(side.view, side.prompts, engine, side.clock, side.stats, nullptr);
    for (int match = 0; match < 20; ++match) {
        controller.newGameReset();
        MatchSetup setup;
        setup.level = TOpponentLevel(level);
        setup.firstSecret = drawComputerSecret(engine);
        controller.startMatch(withComputerSecret(setup, engine));
        // Emptied after the start, so that the single message expected at the end belongs to this
        // match and not to the one before.
        side.prompts.asked.clear();
        // the human walks through the codes in order, so every match ends
        std::set<int> computerGuesses;
        // 1023 is the smallest allowed code. Counting up from here must at some point reach the
        // computer's code.
        int value = 1023;
        while (!controller.state().matchOver()) {
            // Values with a repeated digit are not codes and are passed over: after 1029 come 1030
            // and 1031, both skipped, and then 1032.
            while (!isAdmissible(codeFromValue(value)))
                ++value;
            side.view.guess[1] = QString::number(value++);
            controller.submitGuess(GuessSide::first, side.view.guess[1]);
            // Before the computer's first guess computerGuess holds nothing worth recording, so
            // the count is asked first.
            if (controller.state().computerGuessCount > 0)
                computerGuesses.insert(codeValue(controller.state().computerGuess));
            // A set keeps equal values once. If the computer repeated a guess, the set would fall
            // behind the count.
            QCOMPARE(int(computerGuesses.size()), int(controller.state().computerGuessCount));
            QVERIFY(controller.state().guessCount1 <= 250);
        }
        QCOMPARE(side.prompts.texts(QStringLiteral("message")).size(), 1);
        // scored automatically, the computer's answers are never contradictory
        QVERIFY(!controller.state().computerGaveUp);
        QCOMPARE(side.view.board[1].size(), int(controller.state().guessCount1));
        QCOMPARE(side.view.board[2].size(), int(controller.state().computerGuessCount));
    }
    // A draw goes into neither array, so the sum may be less than the number of matches.
    QVERIFY(side.stats.wins[level] + side.stats.losses[level] <= 20);
    // The tallies can be compared with the statistics directly because 20 matches stay well below
    // the wrap at 100.
    QCOMPARE(int(controller.state().winTally1), side.stats.wins[level]);
    QCOMPARE(int(controller.state().winTally2), side.stats.losses[level]);
}

void TestMatch::manualScoringRevealsTheFoundCode()
{
    Side side;
    // Without a code of the player's and without automatic scoring, the program cannot score the
    // computer's guesses. It has to ask for each one, and the scripted answers stand for the
    // dialog.
    side.startAgainst(TOpponentLevel::william, QString(), false);
    QCOMPARE(side.messages(), QStringList{QStringLiteral("Game is starting, please take your code.")});
    // the player keeps the code in mind: the match holds none
    QVERIFY(!side.state().firstSecret);
    side.prompts.scoreAnswers.push_back(TScore{4, 0});
    side.guess1(QStringLiteral("9876"));
    // The question shows the code to be scored, here the computer's first guess.
    QCOMPARE(side.prompts.texts(QStringLiteral("score")), QStringList{QStringLiteral("1023")});
    QCOMPARE(side.messages().last(), QStringLiteral("You lost...\n\nPress F2 to start a new game."));
    // The match holds no code of the player's, but four digits in place prove that the guess was
    // the code, so it can be shown.
    QCOMPARE(side.view.secretRight, QStringLiteral("1023"));

    // a player who wins while the computer missed: its last guess is not the player's code
    Side winner;
    winner.startAgainst(TOpponentLevel::william, QString(), false);
    // A possible answer that is not a find. The match then ends by the player's own guess, and the
    // right label has to stay masked because the code is still unknown.
    winner.prompts.scoreAnswers.push_back(TScore{1, 1});
    winner.guess1(QStringLiteral("5678"));
    QCOMPARE(winner.messages().last(), QStringLiteral("You won! Congratulations!"));
    QCOMPARE(winner.view.secretRight, QStringLiteral("****"));
}

void TestMatch::contradictoryScoresEndTheComputersSide()
{
    Side side;
    side.startAgainst(TOpponentLevel::joe, QString(), false);
    // 3 plus and 1 minus fits no code at all
    side.prompts.scoreAnswers.push_back(TScore{3, 1});
    side.guess1(QStringLiteral("9876"));
    // The impossible answer is not noticed in the turn that gave it. An answer narrows the pool
    // when the computer looks for its next guess, so the contradiction comes out with the next
    // click.
    QVERIFY(!side.state().matchOver());
    side.guess1(QStringLiteral("9875"));
    // Message 0 is the request to take a code, shown at the start, so the contradiction box is at
    // 1 and the loss at 2.
    QCOMPARE(side.messages().at(1),
             QStringLiteral("There is not any proper number with your comparisons !?\n\nThey might be wrong.\n"));
    QVERIFY(side.state().computerGaveUp);
    // the box before has said why: the loss does not say it again, only where the answers
    // that cannot all be right are named
    QCOMPARE(side.messages().last(),
             QStringLiteral("You lost...\n\nThe Review (Game > Review) names the answers that "
                            "cannot all be right.\n\nPress F2 to start a new game."));
    QCOMPARE(side.messages().size(), 3);
    QCOMPARE(side.stats.losses[3], 1);
    QVERIFY(side.view.reviewAvailable);
    // The second turn found no candidate, so the computer made no guess and its board keeps the
    // one line from before.
    QCOMPARE(side.view.board[2].size(), 1);
    QCOMPARE(side.view.secretRight, QStringLiteral("****"));
}

void TestMatch::lastCandidateMissedSaysWhy()
{
    // The answers fit 9876 alone; when the computer guesses it, its last candidate, the
    // human answers a miss. The next turn has nothing to guess: no box comes from the
    // pool, and the loss itself gives the reason.
    Side side;
    side.startAgainst(TOpponentLevel::joe, QString(), false);
    // A reference to the live opponent, so the answerer sees the pool as it is at the moment of
    // the question.
    const ComputerOpponent &computer = side.controller.computer();
    bool lied = false;
    // Answers truthfully for 9876 until the pool is empty. The guess being asked has then already
    // been taken out as the last candidate, so it must be 9876, and the answer 0 and 0 leaves
    // nothing that fits.
    side.prompts.scoreAnswerer = [&](const TCode &guess) {
        if (computer.poolEmpty()) {
            lied = true;
            return TScore{0, 0};
        }
        return scoreGuess(guess, codeFromText("9876"));
    };
    // The player repeats 1234, which is not the computer's 5678, so the player cannot win first.
    // The bound of 40 turns makes a match that does not end a failure and not an endless loop.
    for (int i = 0; i < 40 && !side.state().matchOver(); ++i)
        side.guess1(QStringLiteral("1234"));
    // Makes sure that the last candidate was really reached; without it the checks below could
    // pass for some other ending.
    QVERIFY(lied);
    QVERIFY(side.state().computerGaveUp);
    QVERIFY(!side.messages().join(QLatin1Char('\n')).contains(QStringLiteral("There is not any proper number")));
    QVERIFY(side.messages().last().startsWith(
        QStringLiteral("You lost: your answers to my guesses contradict each other")));
    QCOMPARE(side.stats.losses[3], 1);
}

void TestMatch::unansweredScoreIsNoAnswer()
{
    // the score dialog gave nothing back (torn down unanswered): not 0 and 0
    Side side;
    side.startAgainst(TOpponentLevel::joe, QString(), false);
    // The first entry is a dialog closed without an answer. The second must stay unused: it would
    // be taken if the match went on to another question.
    side.prompts.scoreAnswers = {std::nullopt, TScore{1, 0}};
    side.guess1(QStringLiteral("9876"));
    QCOMPARE(side.prompts.texts(QStringLiteral("score")).size(), 1);
    // Without a score there is no line to write, so the guess does not appear on the board.
    QVERIFY(side.view.board[2].isEmpty());
    QVERIFY(side.state().matchOver());
    QVERIFY(!side.state().computerGaveUp);
    QVERIFY(!side.view.boxEnabled[1]);
    QVERIFY(side.view.newGameButton);
    // no verdict, nothing counted, no contradiction later
    QCOMPARE(side.messages(), QStringList{QStringLiteral("Game is starting, please take your code.")});
    QCOMPARE(side.stats.losses, TStatistics{}.losses);
    QCOMPARE(int(side.state().winTally1 + side.state().winTally2), 0);
    // the status line is left with a word of what happened
    QCOMPARE(side.view.status, QStringLiteral("Match left unscored, nothing counted: press F2 to start a new one."));
    // The match is over, so this click brings no second question and the count below stays at 1.
    side.guess1(QStringLiteral("9875"));
    QCOMPARE(side.prompts.texts(QStringLiteral("score")).size(), 1);
}

void TestMatch::lampsFollowThePool()
{
    Side side;
    side.startAgainst(TOpponentLevel::joe, QString(), false);
    // With no digit of 1023 in the code, four different digits remain to be chosen from the six
    // from 4 to 9: 6 x 5 x 4 x 3 = 360 codes.
    side.prompts.scoreAnswers = {TScore{0, 0}, TScore{0, 0}};
    side.guess1(QStringLiteral("9876"));
    QVERIFY(!side.view.lampLit[1]);
    // 1023 scored 0/0 leaves the 360 codes of 4..9, minus the second guess
    side.guess1(QStringLiteral("9875"));
    // The second answer is not in this number yet. It is applied when the next guess is looked
    // for, which is why the pool holds 359 codes although two answers of 0 and 0 have been given.
    QCOMPARE(int(side.controller.computer().pool().count), 359);
    QVERIFY(side.view.lampLit[1] && side.view.lampLit[2]);
    QVERIFY(!side.view.lampLit[3]);
}

void TestMatch::cancelledNewGameLeavesTheMatch()
{
    Side side;
    side.startAgainst(TOpponentLevel::joe, QStringLiteral("5432"));
    side.guess1(QStringLiteral("9876"));
    side.guess1(QStringLiteral("9875"));
    // The pool size and the first guess are noted before the dialog, so that the checks after it
    // can tell an untouched opponent from one that was reset and happens to look alike.
    const int pool = side.controller.computer().pool().count;
    const TScoredGuess first = side.controller.computer().historyEntry(1);

    // A result as the dialog begins with, with no setup in start. That is what a cancelled dialog
    // hands back.
    NewGameResult cancelled = initialNewGameResult(side.controller.newGameContext());
    side.controller.applyNewGame(cancelled);
    QCOMPARE(side.state().guessCount1, std::uint8_t(2));
    QCOMPARE(side.state().computerGuessCount, std::uint8_t(2));
    QCOMPARE(int(side.controller.computer().guessCount()), 2);
    QCOMPARE(int(side.controller.computer().pool().count), pool);
    QVERIFY(side.controller.computer().historyEntry(1).code == first.code);
    side.guess1(QStringLiteral("9874"));
    // The line begins with the guess number. A 3 on both boards shows that the numbering went on.
    QVERIFY(side.view.board[1].last().startsWith(QLatin1Char('3')));
    QVERIFY(side.view.board[2].last().startsWith(QLatin1Char('3')));
    // joe still knows his answers: his third guess gives each earlier guess the score it got
    const TScoredGuess third = side.controller.computer().historyEntry(3);
    // The score of two codes is the same whichever is called the guess. A guess that respects the
    // answers must therefore score against each earlier one what that one got: 1023 against the
    // player's 5432 had 0 in place and 2 misplaced, so the third guess must give the same against
    // 1023.
    for (int n = 1; n <= 2; ++n) {
        const TScoredGuess earlier = side.controller.computer().historyEntry(n);
        const TScore fits = scoreGuess(third.code, earlier.code);
        QCOMPARE(int(fits.plus), int(earlier.plus));
        QCOMPARE(int(fits.minus), int(earlier.minus));
    }

    // a started dialog drops the old match: a full pool, no history
    NewGameResult started = cancelled;
    // Filling start is what turns the cancelled result into an accepted one.
    started.start = MatchSetup{};
    started.start->firstSecret = codeFromText("1023");
    started.start->secondSecret = codeFromText("5678");
    side.controller.applyNewGame(started);
    // All codes of four different digits that do not begin with 0: 9 x 9 x 8 x 7 = 4536. The old
    // match's answers no longer cut the pool.
    QCOMPARE(int(side.controller.computer().pool().count), 4536);
    QCOMPARE(int(side.controller.computer().guessCount()), 0);
    QCOMPARE(side.state().guessCount1, std::uint8_t(0));
    QVERIFY(!side.state().matchOver());
}

void TestMatch::newGameDrawsTheComputersCode()
{
    // a dialog's result brings no code of the computer's: the match draws it before the greeting
    Side side({5, 2, 7, 1});
    NewGameResult started = initialNewGameResult(side.controller.newGameContext());
    started.start = MatchSetup{};
    started.start->firstSecret = codeFromText("9876");
    side.controller.applyNewGame(started);
    // A second source with the same draws gives the code the match must hold. The two agree only
    // if the match takes its code first: any draw spent earlier, such as one for a remark, would
    // shift the sequence.
    ScriptedRandom same({5, 2, 7, 1});
    const TCode drawn = drawComputerSecret(same);
    QVERIFY(isAdmissible(drawn));
    QCOMPARE(codeOrNone(side.state().secondSecret), codeToText(drawn));
    // Playing the code proves that it is the one guesses are scored against, not just a value kept
    // in the state.
    side.guess1(QString::fromStdString(codeToText(drawn)));
    QCOMPARE(side.messages().last(), QStringLiteral("You won! Congratulations!"));
    QCOMPARE(side.view.secretLeft, QString::fromStdString(codeToText(drawn)));

    // one the setup brings is the one played; two players and the internet get none drawn
    started.start->secondSecret = codeFromText("5678");
    side.controller.applyNewGame(started);
    QCOMPARE(codeOrNone(side.state().secondSecret), std::string("5678"));
    started.start->mode = TGameMode::internet;
    // Cleared so that the internet match starts with no opponent's code. It must then wait for the
    // peer's and not draw one of its own.
    started.start->secondSecret.reset();
    side.controller.applyNewGame(started);
    QVERIFY(!side.state().secondSecret);
    QVERIFY(side.state().phase == TMatchPhase::awaitingCode);
}

void TestMatch::internetStartAndTurnRule()
{
    Link link;
    // Started by hand, not with link.start(), so that the state between the start and the arrival
    // of the peer's code can be checked.
    link.a.start(TGameMode::internet, QStringLiteral("1234"), QStringLiteral("????"));
    QVERIFY(!link.a.view.boxEnabled[1]);
    QVERIFY(!link.a.view.okEnabled[1]);
    QVERIFY(link.a.view.internetItems);
    QVERIFY(!link.a.controller.notePadWritesGuess());  // the note pad's code waits for our turn
    link.b.start(TGameMode::internet, QStringLiteral("5678"), QStringLiteral("????"));
    link.a.controller.sendOwnCode();
    link.b.controller.sendOwnCode();
    // On the wire a code is marked by a leading exclamation mark, while a guess goes as bare
    // digits.
    QCOMPARE(link.toB.front(), QStringLiteral("!1234"));
    link.pump();
    QVERIFY(link.a.view.boxEnabled[1] && link.a.view.okEnabled[1]);
    QVERIFY(link.a.controller.notePadWritesGuess());
    QCOMPARE(link.a.view.status, QStringLiteral("Game is started, you can make your first guess."));

    // both take their first guess before either arrives
    link.a.guess1(QStringLiteral("1567"));
    link.b.guess1(QStringLiteral("2345"));
    // The guess has left, but b's is still in the queue. Both players get one guess a round, so
    // the box closes until the opponent's guess of the same round has come.
    QCOMPARE(link.a.view.status, QStringLiteral("Waiting for 1. guess of the opponent."));
    QVERIFY(!link.a.view.boxEnabled[1]);
    QVERIFY(!link.a.controller.notePadWritesGuess());
    link.a.view.guess[1] = QStringLiteral("1568");
    link.a.controller.submitGuess(GuessSide::first, link.a.view.guess[1]);   // a second guess waits for the opponent's first
    QCOMPARE(link.a.state().guessCount1, std::uint8_t(1));
    // The codes were delivered by the pump before, so the one message waiting here is the first
    // guess. The refused second guess was not sent either.
    QCOMPARE(link.toB.size(), std::size_t(1));
    link.pump();
    // 2, 3 and 4 are all in 1234 but each one place off, hence 0 and 3.
    QCOMPARE(link.a.view.board[2], QStringList{QStringLiteral("1     2345      0   3")});
    QCOMPARE(link.a.view.status, QStringLiteral("1. guess of the opponent is received. Your turn."));
    QVERIFY(link.a.controller.notePadWritesGuess());
    link.a.guess1(QStringLiteral("1568"));
    QCOMPARE(link.a.state().guessCount1, std::uint8_t(2));
}

void TestMatch::internetOutcomes_data()
{
    QTest::addColumn<QString>("rounds");   // "a b" guesses per round, a sends first
    QTest::addColumn<QString>("messageA");
    QTest::addColumn<QString>("messageB");
    // a holds 1234, b holds 5678
    QTest::newRow("a finds in round 2") << "1567,2345 5678,2346" << "First player won! Congratulations!"
                                        << "Our opponent has found out our code. We lost. How sad.";
    // Each copy calls its own player the first player. The winner b therefore reads that the first
    // player won, and a reads that its code was found.
    QTest::newRow("b finds in round 1") << "1567,1234" << "Our opponent has found out our code. We lost. How sad."
                                        << "First player won! Congratulations!";
    QTest::newRow("both in round 2") << "1567,2345 5678,1234" << "Draw." << "Draw.";
}

void TestMatch::internetOutcomes()
{
    QFETCH(QString, rounds);
    QFETCH(QString, messageA);
    QFETCH(QString, messageB);
    Link link;
    link.start(QStringLiteral("1234"), QStringLiteral("5678"));
    // Both guesses of a round are made before the pump, so they cross on the way and each side
    // decides when the other's guess arrives.
    for (const QString &round : rounds.split(QLatin1Char(' '))) {
        const QStringList pair = round.split(QLatin1Char(','));
        link.a.guess1(pair[0]);
        link.b.guess1(pair[1]);
        link.pump();
    }
    QCOMPARE(link.a.messages(), QStringList{messageA});
    QCOMPARE(link.b.messages(), QStringList{messageB});
    QVERIFY(link.a.state().matchOver() && link.b.state().matchOver());
    // Each side reveals the code it was searching for, which is the other side's own.
    QCOMPARE(link.a.view.secretLeft, QStringLiteral("5678"));
    QCOMPARE(link.b.view.secretLeft, QStringLiteral("1234"));
    // nothing of an internet match reaches the statistics
    QCOMPARE(link.a.stats.wins, TStatistics{}.wins);
    if (messageA == QLatin1String("Draw."))
        QVERIFY(link.a.view.status.endsWith(QStringLiteral("Berabere kaldık...   :")));
}

// The peer guesses first and finds. The round is not complete until this side has answered, so the
// same start must be able to end as a draw or as a loss, and both copies have to agree.
void TestMatch::internetOpponentAheadFindsFirst()
{
    for (bool aFindsToo : {true, false}) {
        Link link;
        link.start(QStringLiteral("1234"), QStringLiteral("5678"));
        link.b.guess1(QStringLiteral("1234"));
        link.pump();
        // a has not guessed this round yet: the decision waits for it
        QVERIFY(link.a.state().opponentAhead);
        // a has received the find but has to keep its box open, since one guess is still due to
        // it.
        QVERIFY(!link.a.state().matchOver());
        QVERIFY(link.a.view.boxEnabled[1]);
        link.a.guess1(aFindsToo ? QStringLiteral("5678") : QStringLiteral("5679"));
        link.pump();
        const QString expected = aFindsToo ? QStringLiteral("Draw.")
                                           : QStringLiteral("Our opponent has found out our code. We lost. How sad.");
        QCOMPARE(link.a.messages(), QStringList{expected});
        QCOMPARE(link.b.messages(), QStringList{aFindsToo ? QStringLiteral("Draw.")
                                                          : QStringLiteral("First player won! Congratulations!")});
    }
}

void TestMatch::internetEachCopyReadsItsOwnResult_data()
{
    QTest::addColumn<QString>("order");    // of the guesses in each round: "ab", "ba", or "x" (crossing)
    QTest::addColumn<QString>("guessA");   // round 2; a holds 1234, b holds 5678
    QTest::addColumn<QString>("guessB");
    QTest::addColumn<QString>("readA");
    QTest::addColumn<QString>("readB");
    const QString won = QStringLiteral("First player won! Congratulations!");
    const QString lost = QStringLiteral("Our opponent has found out our code. We lost. How sad.");
    const QString draw = QStringLiteral("Draw.");
    // Three orders of arrival with three results each make nine rows. The order must not change
    // what either copy reads.
    for (const char *order : {"ab", "ba", "x"}) {
        const QString o = QLatin1String(order);
        QTest::addRow("%s: a finds", order) << o << "5678" << "9871" << won << lost;
        QTest::addRow("%s: b finds", order) << o << "9871" << "1234" << lost << won;
        QTest::addRow("%s: both find", order) << o << "5678" << "1234" << draw << draw;
    }
}

void TestMatch::internetEachCopyReadsItsOwnResult()
{
    QFETCH(QString, order);
    QFETCH(QString, guessA);
    QFETCH(QString, guessB);
    QFETCH(QString, readA);
    QFETCH(QString, readB);
    Link link;
    link.start(QStringLiteral("1234"), QStringLiteral("5678"));
    // Plays one round in the order of the row. In the crossing order nothing is delivered before
    // both have guessed; otherwise the second side guesses with the first one's guess already on
    // its board.
    const auto round = [&](const QString &a, const QString &b) {
        if (order == QLatin1String("x")) {
            link.a.guess1(a);
            link.b.guess1(b);
            link.pump();
            return;
        }
        // References into the Link, told apart by address, so each side gets its own guess
        // whichever goes first.
        Side &firstSide = order.startsWith(QLatin1Char('a')) ? link.a : link.b;
        Side &secondSide = &firstSide == &link.a ? link.b : link.a;
        firstSide.guess1(&firstSide == &link.a ? a : b);
        link.pump();
        secondSide.guess1(&secondSide == &link.a ? a : b);
        link.pump();
    };
    // A round of misses first, so that the deciding round also meets what the state kept from an
    // earlier one.
    round(QStringLiteral("9870"), QStringLiteral("9870"));
    round(guessA, guessB);
    // the loser is told of its own loss, never that its own side (the first player) won
    QCOMPARE(link.a.messages(), QStringList{readA});
    QCOMPARE(link.b.messages(), QStringList{readB});
    QVERIFY(link.a.state().matchOver() && link.b.state().matchOver());
}

// In round 1 the peer was ahead, in round 2 this side is. If the mark from round 1 were still set
// when b finds, a would wait for a guess it has already made and the match would not end.
void TestMatch::internetStaleAheadDoesNotHang()
{
    Link link;
    link.start(QStringLiteral("1234"), QStringLiteral("5678"));
    // round 1: b first
    link.b.guess1(QStringLiteral("9870"));
    link.pump();
    link.a.guess1(QStringLiteral("9870"));
    link.pump();
    // round 2: a first, then b finds
    link.a.guess1(QStringLiteral("9871"));
    link.pump();
    link.b.guess1(QStringLiteral("1234"));
    link.pump();
    QCOMPARE(link.a.messages(), QStringList{QStringLiteral("Our opponent has found out our code. We lost. How sad.")});
    QVERIFY(link.a.state().matchOver());
    QCOMPARE(link.b.messages(), QStringList{QStringLiteral("First player won! Congratulations!")});
}

void TestMatch::internetCodeBeforeSecret()
{
    Side side;
    side.start(TGameMode::internet, QStringLiteral("1234"), QStringLiteral("????"));
    side.view.guess[1] = QStringLiteral("5678");
    // Submitted directly, since the closed box would stop a player here. Without the opponent's
    // code the guess cannot be scored, so the match is ended and the connection closed.
    side.controller.submitGuess(GuessSide::first, side.view.guess[1]);
    QCOMPARE(side.messages(),
             QStringList{QStringLiteral("Connection Error #7. Please Disconnect, open a New Game and Connect again.")});
    QCOMPARE(side.peer.closes, 1);
    QVERIFY(side.state().matchOver());
    QVERIFY(side.view.board[1].isEmpty());
}

void TestMatch::internetRestartAfterReconnect()
{
    Link link;
    link.start(QStringLiteral("1234"), QStringLiteral("5678"));
    // Two rounds of misses give the match something to lose. A code that arrives after guesses is
    // a restart, not just a new secret.
    for (const char *g : {"9870", "9871"}) {
        link.a.guess1(QLatin1String(g));
        link.b.guess1(QLatin1String(g));
        link.pump();
    }
    QCOMPARE(link.a.view.board[1].size(), 2);
    // the connection dropped and came back: b sends its code again
    link.a.peer.sent.clear();
    // Handed to a directly and not through the queue, so b's own state stays out of this test.
    receiveText(link.a.controller, QStringLiteral("!5678"));
    QVERIFY(link.a.view.board[1].isEmpty() && link.a.view.board[2].isEmpty());
    QCOMPARE(link.a.state().guessCount1, std::uint8_t(0));
    QCOMPARE(link.a.prompts.texts(QStringLiteral("message")),
             QStringList{QStringLiteral("Due to our opponents connection problems, the game has been restarted.\r\n"
                                        "If the game will not run properly please disconnect and connect again.")});
    // The peer has started anew and has no code from this side, so a restart answers with the own
    // code.
    QCOMPARE(link.a.peer.sent, QStringList{QStringLiteral("!1234")});
    QVERIFY(link.a.view.boxEnabled[1]);
    // a code before any guess only replaces the secret
    Side fresh;
    fresh.start(TGameMode::internet, QStringLiteral("1234"), QStringLiteral("????"));
    receiveText(fresh.controller, QStringLiteral("!5678"));
    receiveText(fresh.controller, QStringLiteral("!4567"));
    // With no guess made there is nothing to restart. No box opens, and the later code takes the
    // place of the first.
    QVERIFY(fresh.prompts.asked.empty());
    QCOMPARE(codeOrNone(fresh.state().secondSecret), std::string("4567"));
}

void TestMatch::giveUpSaysSoAndShowsTheCode()
{
    Side side;
    side.startAgainst(TOpponentLevel::william, QStringLiteral("5409"));
    side.guess1(QStringLiteral("9876"));
    QVERIFY(!side.state().matchOver());
    QVERIFY(!side.view.status.isEmpty());
    // Noted before giving up, because giving up counts as a win for the computer and adds 1 to it.
    const std::uint8_t tally2 = side.state().winTally2;
    side.controller.giveUp();
    QVERIFY(side.state().matchOver());
    // the remark of the last guess does not stay as if the match went on
    QCOMPARE(side.view.status, QStringLiteral("You gave up. Kodavci's code was 5678."));
    QCOMPARE(side.view.secretLeft, QStringLiteral("5678"));
    QVERIFY(side.view.newGameButton && side.view.reviewAvailable);
    QVERIFY(!side.view.boxEnabled[1]);
    QCOMPARE(side.state().winTally2, std::uint8_t(tally2 + 1));
    // The loss is counted at the level being played, as a match lost to the end would be.
    QCOMPARE(side.stats.losses[std::size_t(side.state().level)], 1);
    // The player asked for this ending, so the status line tells the code and no box has to be
    // closed.
    QVERIFY(side.messages().isEmpty());
}

void TestMatch::peerLeavingEndsTheMatch()
{
    Link link;
    link.start(QStringLiteral("1234"), QStringLiteral("5678"));
    link.a.guess1(QStringLiteral("9870"));
    link.b.guess1(QStringLiteral("9871"));
    link.pump();
    // Copied as values: the state is a live object, and a reference to it would compare the
    // tallies with themselves.
    const std::uint8_t tallies[2] = {link.a.state().winTally1, link.a.state().winTally2};
    // b quits: a's match ends as any ended match does, and nobody won
    link.a.controller.connectionLost();
    Side &a = link.a;
    QVERIFY(a.state().matchOver());
    QVERIFY(a.view.newGameButton && a.view.reviewAvailable);
    QVERIFY(!a.view.boxEnabled[1] && !a.view.okEnabled[1]);
    // Both codes are known to this copy, so a match cut short can still show them, though nobody
    // has won.
    QCOMPARE(a.view.secretLeft, QStringLiteral("5678"));
    QCOMPARE(a.view.secretRight, QStringLiteral("1234"));
    QCOMPARE(a.view.status,
             QStringLiteral("Connection lost, no result. Their code was 5678."));
    QCOMPARE(a.state().winTally1, tallies[0]);
    QCOMPARE(a.state().winTally2, tallies[1]);
    QVERIFY(a.messages().isEmpty());
    QCOMPARE(a.view.board[1].size(), 1);
    // a guess typed now goes nowhere
    a.peer.sent.clear();
    a.guess1(QStringLiteral("1567"));
    QVERIFY(a.peer.sent.isEmpty());
    // once over, a departure changes nothing
    a.view.status.clear();
    // The status was cleared to show that a second call writes nothing. A match already over must
    // not lose its result to a late disconnection.
    a.controller.connectionLost();
    QVERIFY(a.view.status.isEmpty());

    // the peer connects again and sends its code: the match starts again
    receiveText(a.controller, QStringLiteral("!5678"));
    // A code after the lost match is treated as a restart. The match opens again with an empty
    // board and masked codes, and the labels from the ended one go.
    QVERIFY(!a.state().matchOver());
    QVERIFY(!a.view.newGameButton && !a.view.reviewAvailable);
    QVERIFY(a.view.board[1].isEmpty());
    QVERIFY(a.view.boxEnabled[1]);
    QCOMPARE(a.view.secretLeft, QStringLiteral("****"));
    // The restart box is the first message of this test; the lost connection itself opened none.
    QCOMPARE(a.prompts.texts(QStringLiteral("message")).size(), 1);

    // a new match closes the connection of the old one: that ends nothing of the new one
    Side fresh;
    fresh.start(TGameMode::internet, QStringLiteral("1234"), QStringLiteral("????"));
    // This match still waits for a code, so there is no game that the lost connection could end.
    fresh.controller.connectionLost();
    QVERIFY(!fresh.state().matchOver());
    QVERIFY(!fresh.view.newGameButton);
    // nor does it end a match against the computer
    Side computer;
    computer.start(TGameMode::humanVsComputer, QStringLiteral("1023"));
    computer.controller.connectionLost();
    QVERIFY(!computer.state().matchOver());
}

void TestMatch::peerLeavingWhileABoxIsOpen()
{
    // the peer restarts, and leaves while the restart question is open: the question is
    // answered, then the match ends
    Link link;
    link.start(QStringLiteral("1234"), QStringLiteral("5678"));
    link.a.guess1(QStringLiteral("9870"));
    link.b.guess1(QStringLiteral("9871"));
    link.pump();
    bool once = false;
    // Runs while the restart question is on the screen, and the flag lets it act once. The check
    // inside shows that the loss is held back: ending the match here would change it under the
    // handler that is still waiting for the answer.
    link.a.prompts.whileOpen = [&] {
        if (!once) {
            once = true;
            link.a.controller.connectionLost();
            QVERIFY(!link.a.state().matchOver());
        }
    };
    receiveText(link.a.controller, QStringLiteral("!5679"));
    QVERIFY(link.a.state().matchOver());
    QVERIFY(link.a.view.newGameButton);
    // The code that came with the restart was taken over first, and the loss handled after it, so
    // the revealed code is 5679 and not the old 5678.
    QCOMPARE(link.a.view.secretLeft, QStringLiteral("5679"));
    QVERIFY(link.a.view.status.startsWith(QStringLiteral("Connection lost, no result.")));
}

void TestMatch::restartQuestionFoldsLaterRestarts_data()
{
    QTest::addColumn<QStringList>("whileOpen");   // what the peer sends while the box is open
    QTest::addColumn<QString>("secret");           // the opponent's code afterwards
    QTest::addColumn<int>("peerGuesses");          // its guesses on the new board

    // a peer restarting two thousand times, a guess and a code each time, the last code new
    QStringList flood;
    // 1999 pairs of a guess and a code, and with the code that opens the box 2000 restarts. The
    // last code differs, so the row shows that the newest one is kept.
    for (int i = 0; i < 1999; ++i)
        flood << QStringLiteral("1234") << (i == 1998 ? QStringLiteral("!5679") : QStringLiteral("!5678"));
    QTest::newRow("a flood of restarts: one question") << flood << "5679" << 0;
    QTest::newRow("the new match's first guess waits") << QStringList{QStringLiteral("9870")} << "5678" << 1;
    // The guess 1234 belongs to a match that the next code ends, so it does not count. 4568
    // replaces 4567, and the two guesses after it are the ones on the new board.
    QTest::newRow("the latest code stands, the guesses after it count")
        << QStringList{QStringLiteral("1234"), QStringLiteral("!4567"), QStringLiteral("!4568"),
                       QStringLiteral("9870"), QStringLiteral("9871")}
        << "4568" << 2;
    QTest::newRow("a code alone only replaces the code") << QStringList{QStringLiteral("!4567")} << "4567" << 0;
}

void TestMatch::restartQuestionFoldsLaterRestarts()
{
    QFETCH(QStringList, whileOpen);
    QFETCH(QString, secret);
    QFETCH(int, peerGuesses);
    const QString restarted = QStringLiteral(
        "Due to our opponents connection problems, the game has been restarted.\r\n"
        "If the game will not run properly please disconnect and connect again.");
    Side side;
    side.start(TGameMode::internet, QStringLiteral("1234"), QStringLiteral("????"));
    receiveText(side.controller, QStringLiteral("!5678"));
    // One guess on each side, so that the next code is a restart and asks its question.
    side.guess1(QStringLiteral("9870"));
    receiveText(side.controller, QStringLiteral("9876"));
    QVERIFY(side.messages().isEmpty());
    side.peer.sent.clear();
    // The callback runs for a box that opens. The flag keeps it to the first, since a second
    // delivery would start the same chain again.
    bool delivered = false;
    side.prompts.whileOpen = [&] {
        // messages reach the controller as a nested event loop would hand them over
        if (delivered)
            return;
        delivered = true;
        for (const QString &text : whileOpen)
            receiveText(side.controller, text);
    };
    receiveText(side.controller, QStringLiteral("!5678"));

    QVERIFY(delivered);
    QCOMPARE(side.messages(), QStringList{restarted});
    // One answer for the whole chain: the restarts folded into the open question do not each send
    // the code again.
    QCOMPARE(side.peer.sent, QStringList{QStringLiteral("!1234")});
    QCOMPARE(codeOrNone(side.state().secondSecret), secret.toStdString());
    // What was held back has been worked off by the time the outer receiveText returns, so nothing
    // waits for a later message to push it.
    QCOMPARE(side.controller.pendingPeerMessages(), std::size_t(0));
    // the game goes on: our board is empty, the peer's holds its new guesses
    QVERIFY(side.view.board[1].isEmpty());
    QCOMPARE(side.view.board[2].size(), peerGuesses);
    QCOMPARE(int(side.state().guessCount2), peerGuesses);
    QCOMPARE(int(side.state().opponentGuessNo), peerGuesses);
    QVERIFY(!side.state().matchOver());
    // The peer may be two guesses ahead on the new board, but this side has not guessed yet, so
    // its box has to be open.
    QVERIFY(side.view.boxEnabled[1] && side.view.okEnabled[1]);
    side.guess1(QStringLiteral("5678"));
    QCOMPARE(side.view.board[1].size(), 1);
}

void TestMatch::restartStormAsksOnceInAWhile()
{
    // A peer restarting every few milliseconds: each restart is made, but the question is
    // asked once, so the menu stays within reach between the boxes.
    const QString restarted = QStringLiteral(
        "Due to our opponents connection problems, the game has been restarted.\r\n"
        "If the game will not run properly please disconnect and connect again.");
    Side side;
    side.start(TGameMode::internet, QStringLiteral("1234"), QStringLiteral("????"));
    receiveText(side.controller, QStringLiteral("!5678"));
    side.peer.sent.clear();
    // Each pass puts a guess on both boards before the code arrives, so all 50 codes are real
    // restarts and none merely replaces the secret.
    for (int i = 0; i < 50; ++i) {
        side.guess1(QStringLiteral("9870"));
        receiveText(side.controller, QStringLiteral("9876"));
        receiveText(side.controller, QStringLiteral("!5678"));
    }
    QCOMPARE(side.messages(), QStringList{restarted});
    QVERIFY(side.view.board[1].isEmpty() && side.view.board[2].isEmpty());
    QCOMPARE(int(side.state().guessCount1), 0);
    QCOMPARE(int(side.state().opponentGuessNo), 0);
    // every restart answers with the own code, as one that asks does
    QCOMPARE(side.peer.sent.count(QStringLiteral("!1234")), 50);
    QVERIFY(side.view.boxEnabled[1] && side.view.okEnabled[1]);

    // once the quiet time is over, the next restart asks again
    side.controller.setRestartQuietPeriod(std::chrono::milliseconds(0));
    // With a quiet period of 0 the next restart may ask again. A guess from the peer alone is
    // enough to make the code after it a restart.
    receiveText(side.controller, QStringLiteral("9876"));
    receiveText(side.controller, QStringLiteral("!5678"));
    QCOMPARE(side.messages(), (QStringList{restarted, restarted}));
}

void TestMatch::peerWaitsForTheOutcomeBox_data()
{
    QTest::addColumn<QString>("rounds");   // "a,b" guesses per round; "b,a": b's arrives first
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("tally1");
    QTest::addColumn<int>("tally2");
    // a holds 1234, b holds 5678
    QTest::newRow("won on the peer's guess") << "a5678,b9870" << "First player won! Congratulations!" << 1 << 0;
    // b's guess is already there when a finds, so a's own click completes the round. In the row
    // above it is the arrival of b's guess that does, so the two wins open their box from
    // different handlers.
    QTest::newRow("won on our own guess") << "b9870,a5678" << "First player won! Congratulations!" << 1 << 0;
    QTest::newRow("lost") << "a9870,b1234" << "Our opponent has found out our code. We lost. How sad." << 0 << 1;
    QTest::newRow("draw") << "a5678,b1234" << "Draw." << 0 << 0;
}

void TestMatch::peerWaitsForTheOutcomeBox()
{
    QFETCH(QString, rounds);
    QFETCH(QString, outcome);
    QFETCH(int, tally1);
    QFETCH(int, tally2);
    Link link;
    link.start(QStringLiteral("1234"), QStringLiteral("5678"));
    link.a.peer.sent.clear();
    // b, done with the match, starts the next one while a still reads its outcome
    bool delivered = false;
    // The code for the next match arrives while the outcome box is open. It must wait in the
    // queue, because restarting now would wipe the tallies' and labels' source before the old
    // match has finished its steps.
    link.a.prompts.whileOpen = [&] {
        if (delivered)
            return;
        delivered = true;
        // b is in its new match now: what a sends from here on is only recorded
        link.a.peer.deliver = nullptr;
        receiveText(link.a.controller, QStringLiteral("!4321"));
        QCOMPARE(link.a.controller.pendingPeerMessages(), std::size_t(1));
    };
    for (const QString &move : rounds.split(QLatin1Char(','))) {
        Side &side = move.startsWith(QLatin1Char('a')) ? link.a : link.b;
        // mid(1) drops the letter that names the side; these moves have no colon.
        side.guess1(move.mid(1));
        link.pump();
    }
    QVERIFY(delivered);
    const QString restarted = QStringLiteral(
        "Due to our opponents connection problems, the game has been restarted.\r\n"
        "If the game will not run properly please disconnect and connect again.");
    // the old match was finished by its own steps, then the new one began
    QCOMPARE(link.a.messages(), (QStringList{outcome, restarted}));
    // The win or loss of the old match is counted once, and the restart that follows leaves it in
    // place.
    QCOMPARE(int(link.a.state().winTally1), tally1);
    QCOMPARE(int(link.a.state().winTally2), tally2);
    QVERIFY(!link.a.state().matchOver());
    QVERIFY(link.a.view.board[1].isEmpty() && link.a.view.board[2].isEmpty());
    // The labels are masked again. Had the old match revealed its codes after the restart, they
    // would stand here in the open.
    QCOMPARE(link.a.view.secretLeft, QStringLiteral("****"));
    QCOMPARE(link.a.view.secretRight, QStringLiteral("****"));
    QVERIFY(!link.a.view.newGameButton);
    QCOMPARE(codeOrNone(link.a.state().secondSecret), std::string("4321"));
    QCOMPARE(link.a.view.status, QStringLiteral("Game is started, you can make your first guess."));
    QVERIFY(link.a.view.boxEnabled[1] && link.a.view.okEnabled[1]);
    QCOMPARE(link.a.peer.sent.last(), QStringLiteral("!1234"));
    // The new code is 4321, so this guess finds only if scoring uses the code that waited and not
    // the old 5678.
    link.a.guess1(QStringLiteral("4321"));
    QVERIFY(link.a.state().found1());
}

void TestMatch::internetShortAndStrayMessages()
{
    Side side;
    side.start(TGameMode::internet, QStringLiteral("1234"), QStringLiteral("????"));
    // Missing digits are filled with zeros on the right, so 12 is read as 1200. The peer's text is
    // taken although 1200 repeats a digit.
    receiveText(side.controller, QStringLiteral("!12"));
    QCOMPARE(codeOrNone(side.state().secondSecret), std::string("1200"));
    receiveText(side.controller, QString());
    receiveText(side.controller, QStringLiteral("5"));
    QCOMPARE(codeToText(side.state().guess2), std::string("5000"));
    // One line from two messages: the empty one is no guess and is dropped, while 5 counts as
    // 5000.
    QCOMPARE(side.view.board[2].size(), 1);

    // codes and guesses of a peer reach only an internet match
    Side hotseat;
    hotseat.start(TGameMode::humanVsHuman, QStringLiteral("1234"), QStringLiteral("5678"));
    receiveText(hotseat.controller, QStringLiteral("1234"));
    receiveText(hotseat.controller, QStringLiteral("!9999"));
    QVERIFY(hotseat.view.board[2].isEmpty());
    // The peer's 9999 has not replaced the second player's code, and its guess has left no line.
    QCOMPARE(codeOrNone(hotseat.state().secondSecret), std::string("5678"));
}

void TestMatch::peerTextsReadAsCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isCode");
    QTest::addColumn<QString>("digits");  // as the board and the labels show them
    // Written again from the digits, not from the text received. Letters and surplus characters
    // are therefore gone, and each resent text has exactly four digits.
    QTest::addColumn<QString>("resent");  // the same message as this copy writes it

    QTest::newRow("code") << "!5678" << true << "5678" << "!5678";
    // A character that is no digit keeps its place and is read as 0, so the 4 after it stays in
    // the fourth position.
    QTest::newRow("code with a letter") << "!12a4" << true << "1204" << "!1204";
    QTest::newRow("code with a Turkish letter") << "!ş123" << true << "0123" << "!0123";
    // What follows the fourth digit is cut off.
    QTest::newRow("long code") << "!123456" << true << "1234" << "!1234";
    QTest::newRow("bare mark") << "!" << true << "0000" << "!0000";
    QTest::newRow("guess") << "1243" << false << "1243" << "1243";
    QTest::newRow("short guess") << "98" << false << "9800" << "9800";
    // a character outside the basic plane takes two positions
    QTest::newRow("guess with an emoji") << QString::fromUtf8("\U0001F600" "12") << false
                                          << "0012" << "0012";
}

void TestMatch::peerTextsReadAsCodes()
{
    QFETCH(QString, text);
    QFETCH(bool, isCode);
    QFETCH(QString, digits);
    QFETCH(QString, resent);
    // Parsing can yield nothing, so the optional is checked before it is opened. The message
    // inside is a variant, and std::get with the wrong type would throw, which is why the branch
    // below follows isCode.
    const std::optional<PeerMessage> message = parsePeerMessage(text);
    QVERIFY(message);
    QCOMPARE(std::holds_alternative<PeerCode>(*message), isCode);
    const TCode code = isCode ? std::get<PeerCode>(*message).code : std::get<PeerGuess>(*message).guess;
    QCOMPARE(QString::fromStdString(codeToText(code)), digits);
    QCOMPARE(formatPeerMessage(*message), resent);
}

void TestMatch::chatLinesLeaveTheMatchAlone()
{
    Link link;
    link.start(QStringLiteral("1234"), QStringLiteral("5678"));
    // After this guess a waits for the opponent's first. A chat line taken for a guess would open
    // the box and raise the opponent's number, so this is the state in which a mix-up would show.
    link.a.guess1(QStringLiteral("1567"));
    const QString status = link.a.view.status;
    // The leading asterisk marks a chat line and is not part of its text.
    const std::optional<PeerMessage> chat = parsePeerMessage(QStringLiteral("*merhaba, nasılsın?"));
    QVERIFY(chat && std::holds_alternative<PeerChat>(*chat));
    QCOMPARE(std::get<PeerChat>(*chat).text, QStringLiteral("merhaba, nasılsın?"));
    // The same line by both ways in, as raw text and as a parsed message. Neither may touch the
    // match.
    receiveText(link.a.controller, QStringLiteral("*merhaba, nasılsın?"));
    link.a.controller.receive(*chat);
    QCOMPARE(link.a.view.status, status);
    QVERIFY(!link.a.view.boxEnabled[1]);
    QCOMPARE(link.a.state().opponentGuessNo, std::uint8_t(0));
}

void TestMatch::turkishMessages()
{
    // Holds for the whole process: the two sides of each Link below are given no language of their
    // own and still read Turkish.
    installLanguage(TLanguage::turkish);
    Side side;
    side.controller.setLanguage(TLanguage::turkish);
    side.start(TGameMode::humanVsHuman, QStringLiteral("1234"), QStringLiteral("5678"));
    side.guess1(QStringLiteral("5678"));
    side.guess2(QStringLiteral("1234"));
    Link link;
    link.start(QStringLiteral("1234"), QStringLiteral("5678"));
    // b finds in round 1 and a misses its answer, so one match gives both the losing and the
    // winning text.
    link.b.guess1(QStringLiteral("1234"));
    link.pump();
    link.a.guess1(QStringLiteral("9876"));
    link.pump();
    // a contradiction loss, giving up and a peer that leaves say what happened in Turkish too
    Side contradicted;
    contradicted.controller.setLanguage(TLanguage::turkish);
    contradicted.startAgainst(TOpponentLevel::joe, QString(), false);
    // the last code the answers leave is answered a miss: no box before the loss
    contradicted.prompts.scoreAnswerer = [&](const TCode &guess) {
        return contradicted.controller.computer().poolEmpty() ? TScore{0, 0}
                                                              : scoreGuess(guess, codeFromText("9876"));
    };
    for (int i = 0; i < 40 && !contradicted.state().matchOver(); ++i)
        contradicted.guess1(QStringLiteral("1234"));
    Side boxedFirst;
    boxedFirst.controller.setLanguage(TLanguage::turkish);
    boxedFirst.startAgainst(TOpponentLevel::joe, QString(), false);
    // The impossible answer 3 and 1 makes the contradiction box come before the loss. The loss
    // text is then the short one, in contrast to the match above, where no box came first.
    boxedFirst.prompts.scoreAnswers.push_back(TScore{3, 1});
    boxedFirst.guess1(QStringLiteral("9876"));
    boxedFirst.guess1(QStringLiteral("9875"));
    Side gaveUp;
    gaveUp.controller.setLanguage(TLanguage::turkish);
    gaveUp.startAgainst(TOpponentLevel::william, QStringLiteral("1023"));
    gaveUp.controller.giveUp();
    Link left;
    left.start(QStringLiteral("1234"), QStringLiteral("5678"));
    left.a.controller.connectionLost();
    // Put back before the first check, because a failing QCOMPARE leaves the function at once and
    // would leave Turkish to later tests. The texts compared below are already recorded and do not
    // change with the language.
    installLanguage(TLanguage::english);
    QCOMPARE(contradicted.messages().last(),
             QStringLiteral("Kaybettiniz: tahminlerime verdiğiniz cevaplar birbiriyle çelişiyor, hiçbir "
                            "sayı hepsine uymuyor.\n\nMaç analizi (Oyun > Maç analizi) birlikte doğru "
                            "olamayacak cevapları gösteriyor.\n\nÜzülmeyin, yeniden başlamak için F2 "
                            "tuşlayın."));
    QCOMPARE(boxedFirst.messages().last(),
             QStringLiteral("Kaybettiniz...\n\nMaç analizi (Oyun > Maç analizi) birlikte doğru "
                            "olamayacak cevapları gösteriyor.\n\nÜzülmeyin, yeniden başlamak için F2 "
                            "tuşlayın."));
    QCOMPARE(gaveUp.view.status, QStringLiteral("Pes ettiniz. Kodavci'nin sayısı 5678 idi."));
    QCOMPARE(left.a.view.status,
             QStringLiteral("Bağlantı koptu, sonuç yok. Rakibin sayısı 5678 idi."));
    QCOMPARE(side.messages(), QStringList{QStringLiteral("Berabere.")});
    QCOMPARE(link.a.messages(), QStringList{QStringLiteral("Rakibimiz sayımızı buldu. Kaybettik. İyi olmadı.")});
    // The losing status names the round in which the code was found, here the first.
    QCOMPARE(link.a.view.status, QStringLiteral("1. tahminde yenildik."));
    QCOMPARE(link.b.view.status, QStringLiteral("Kazandık!"));
}

// Runs the tests under a core application without a window system, which is enough because the
// views and prompts only record.
QTEST_GUILESS_MAIN(TestMatch)
#include "tst_match.moc"
