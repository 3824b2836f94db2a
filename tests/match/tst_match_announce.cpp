// What a player who cannot see the boards is told after every round, in every mode: the answers
// of the round, as the boards show them, and whose turn it is.
#include "match/match_controller.h"
#include "fixed_clock.h"
#include "match_probe.h"
#include "scripted_random.h"
#include "recording_view.h"
#include "scripted_prompts.h"

#include <QTest>
#include <deque>

using namespace kodavci;

namespace {

// One player's whole world: the controller and the scripted parts it is handed. The controller is
// declared last, so those parts exist before its constructor takes them and outlive it when the
// Side is destroyed.
struct Side {
    Side() : controller(view, prompts, random, clock, stats, nullptr)
    {
        LocalTime t;
        t.year = 2026;
        t.month = 6;
        t.day = 10;
        t.hour = 12;
        t.dayOfWeek = 3;
        clock.set(t);
        // The clock is set first, so the start time captured here is the fixed one and not
        // whatever the clock held before.
        controller.captureStartClock();
        controller.setPeerPort(&peer);
    }
    void start(bool vsComputer, bool internet, const QString &first, const QString &second,
               bool autoScoring = true)
    {
        MatchSetup setup;
        setup.mode = internet     ? TGameMode::internet
                     : vsComputer ? TGameMode::humanVsComputer
                                  : TGameMode::humanVsHuman;
        setup.autoScoring = autoScoring;
        if (!first.isEmpty())
            setup.firstSecret = codeFromText(first);
        if (setup.mode == TGameMode::humanVsHuman)
            setup.secondSecret = codeFromText(second);
        controller.newGameReset();
        controller.startMatch(withComputerSecret(setup, random));
    }
    // The text goes into the view's entry for that side as well as to the controller, as if it had
    // been typed there before being submitted.
    void guess(GuessSide side, const QString &text)
    {
        view.guess[int(side)] = text;
        controller.submitGuess(side, text);
    }

    RecordingView view;
    ScriptedPrompts prompts;
    ScriptedRandom random;
    FixedClock clock;
    TStatistics stats;
    FakePeer peer;
    MatchController controller;
};

} // namespace

class TestMatchAnnounce : public QObject {
    Q_OBJECT
private slots:
    void againstTheComputer();
    void scoredByHand();
    void twoPlayersEitherBegins();
    void internet();
};

// The computer's guess is not written into the expected sentence: it is taken from the board, so
// the test holds whichever guess comes up. Of a board line split at its spaces, field 1 is the
// guess, 2 the plus count and 3 the minus count.
void TestMatchAnnounce::againstTheComputer()
{
    Side side;
    side.start(true, false, QStringLiteral("9876"), QString());
    side.guess(GuessSide::first, QStringLiteral("5678"));
    QCOMPARE(side.view.announced.size(), 1);
    const QString said = side.view.announced.last();
    // the computer's guess and its score are those of its board line
    const QStringList line = side.view.board[2].last().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList mine = side.view.board[1].last().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QCOMPARE(said, QStringLiteral("5678: %1 plus, %2 minus. william guessed %3: %4 plus, %5 minus. Your turn.")
                       .arg(mine[2], mine[3], line[1], line[2], line[3]));
    // a refused guess is no round: nothing is said
    side.guess(GuessSide::first, QStringLiteral("12"));
    QCOMPARE(side.view.announced.size(), 1);
}

void TestMatchAnnounce::scoredByHand()
{
    Side side;
    side.start(true, false, QString(), QString(), false);
    // the human says the computer found the code: the end is said after the boxes
    side.prompts.scoreAnswers.push_back(TScore{4, 0});
    QList<int> whileABoxIsOpen;
    // Notes how many announcements exist each time a prompt is open. The hook and the scripted
    // score must both be in place before the guess, since the whole round runs inside that call.
    side.prompts.whileOpen = [&] { whileABoxIsOpen << int(side.view.announced.size()); };
    side.guess(GuessSide::first, QStringLiteral("5678"));
    // not while the score dialog or the outcome box is open, but once, after them
    QVERIFY(!whileABoxIsOpen.isEmpty());
    // Exactly one announcement exists at the end, so a 1 in this list would mean it was spoken
    // while a box was still open.
    QVERIFY(!whileABoxIsOpen.contains(1));
    QCOMPARE(side.view.announced.size(), 1);
    QVERIFY2(side.view.announced.last().endsWith(u": 4 plus, 0 minus. The match is over."),
             qPrintable(side.view.announced.last()));
}

void TestMatchAnnounce::twoPlayersEitherBegins()
{
    // the turn goes to the other side of the one who guessed, whoever began
    Side side;
    side.start(false, false, QStringLiteral("1234"), QStringLiteral("5678"));
    // The second player begins and is scored against the first one's 1234: 1 and 2 stand in place,
    // 4 and 3 are swapped, which makes 2 plus, 2 minus.
    side.guess(GuessSide::second, QStringLiteral("1243"));
    QCOMPARE(side.view.announced.last(), QStringLiteral("1243: 2 plus, 2 minus. First player's turn."));
    side.guess(GuessSide::first, QStringLiteral("5687"));
    QCOMPARE(side.view.announced.last(), QStringLiteral("5687: 2 plus, 2 minus. Second player's turn."));
}

void TestMatchAnnounce::internet()
{
    Side a;
    Side b;
    std::deque<QString> toA, toB;
    // Delivery only queues the message. It reaches the other controller in pump(), so the test can
    // look at one side before the other has heard anything.
    a.peer.deliver = [&](const QString &m) { toB.push_back(m); };
    b.peer.deliver = [&](const QString &m) { toA.push_back(m); };
    // Hands over one message a side in turn until both queues are empty, including replies queued
    // along the way. Each message is copied before pop_front, which destroys the element it came
    // from.
    const auto pump = [&] {
        while (!toA.empty() || !toB.empty()) {
            if (!toA.empty()) {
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
    };
    a.start(false, true, QStringLiteral("1234"), QStringLiteral("????"));
    b.start(false, true, QStringLiteral("5678"), QStringLiteral("????"));
    a.controller.sendOwnCode();
    b.controller.sendOwnCode();
    pump();
    QCOMPARE(a.view.announced, QStringList{QStringLiteral("Game is started, you can make your first guess.")});

    a.guess(GuessSide::first, QStringLiteral("5679"));
    // Checked before pump(): a has b's code 5678 already and scores 5679 itself, 5, 6 and 7 in
    // place and 9 absent.
    QCOMPARE(a.view.announced.last(), QStringLiteral("5679: 3 plus, 0 minus. Waiting for the opponent's guess."));
    pump();
    b.guess(GuessSide::first, QStringLiteral("1243"));
    // This guess completes the round, so b is told to go on although a has not received it yet.
    QCOMPARE(b.view.announced.last(), QStringLiteral("1243: 2 plus, 2 minus. Your turn."));
    pump();
    QCOMPARE(a.view.announced.last(), QStringLiteral("The opponent guessed 1243: 2 plus, 2 minus. Your turn."));
}

QTEST_MAIN(TestMatchAnnounce)
#include "tst_match_announce.moc"
