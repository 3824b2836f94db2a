// The match's moves, row by row: the state before, the move, the state after, what happened.
#include "core/round_rules.h"

#include <QTest>

using namespace kodavci;

// Checks the match rules through tables of small states. A row's Facts are built into a full
// TMatchState, play() makes one move on it, and the result is turned back into Facts and compared
// as text. The remaining tests call the rules directly for what Facts leave out: board lines,
// scrolling, the peer's codes, the code shown at the end and the internet turn. No state is shared
// between tests, but inside a test moves often build on the ones before.
Q_DECLARE_METATYPE(kodavci::RoundOutcome)

class TestRoundRules : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs the two by name: moves() runs once for each row that moves_data() adds, and
    // the _data slot is not a test itself.
    void moves_data();
    void moves();
    void refusedMovesChangeNothing();
    void boardLineAndScrolling();
    void peerCodes();
    void handScoredCodeShownAtTheEnd();
    void internetTurn_data();
    void internetTurn();
};

namespace {

// What a row says of a state; the rest is a fresh match. Player 1 holds 1234 and searches 5678.
struct Facts {
    // The order of the fields matters twice: designated initializers in the rows must follow it,
    // and factsOf() fills them by position. A new field in the middle shifts the values there.
    TGameMode mode = TGameMode::humanVsHuman;
    TMatchPhase phase = TMatchPhase::playing;
    int count1 = 0, count2 = 0, computerCount = 0;
    // the latest guess of that side scored 4 plus
    bool found1 = false, found2 = false;
    int opponentGuessNo = 0;
    bool opponentAhead = false;
    int tally1 = 0, tally2 = 0;
};

enum class Play { first, second, peer, computerAnswer, computerGivesUp, giveUp };

// A row fills only what its kind of play reads: giving up needs neither code nor answer, and
// answer counts for computerAnswer alone.
struct Move {
    Play play = Play::first;
    const char *code = "";   // "" is no code: the box held fewer than four characters
    TScore answer{};         // the computer's answer
};

// what the move says it did
enum Said : int { none = 0, taken = 1, sent = 2, limit = 4, missing = 8 };

// Builds the whole state a row stands for. The counts are narrowed to 8 bits, so a row can go no
// higher than 255.
TMatchState stateOf(const Facts &f)
{
    TMatchState s;
    s.mode = f.mode;
    s.phase = f.phase;
    s.firstSecret = codeFromText("1234");
    // While a code is awaited the second secret stays empty, which is what lets the "no code from
    // the peer yet" row come about.
    if (f.phase != TMatchPhase::awaitingCode)
        s.secondSecret = codeFromText("5678");
    s.guessCount1 = std::uint8_t(f.count1);
    s.guessCount2 = std::uint8_t(f.count2);
    s.computerGuessCount = std::uint8_t(f.computerCount);
    // Only found or not found is read back by factsOf(). The 1-0 and 0-2 are just scores that do
    // not find, so a row cannot tell them from other misses.
    s.score1 = f.found1 ? TScore{4, 0} : TScore{1, 0};
    s.score2 = f.found2 ? TScore{4, 0} : TScore{0, 2};
    s.computerScore = TScore{0, 1};
    s.opponentGuessNo = std::uint8_t(f.opponentGuessNo);
    s.opponentAhead = f.opponentAhead;
    s.winTally1 = std::uint8_t(f.tally1);
    s.winTally2 = std::uint8_t(f.tally2);
    return s;
}

// Leaves out the secrets, the guessed codes and the exact scores; a move that changes only those
// looks unchanged here and needs a test of its own.
Facts factsOf(const TMatchState &s)
{
    return Facts{s.mode, s.phase, s.guessCount1, s.guessCount2, s.computerGuessCount, s.found1(),
                 s.found2(), s.opponentGuessNo, s.opponentAhead, s.winTally1, s.winTally2};
}

// Puts a state into one line so that a failed QCOMPARE shows both states in words. One guess of
// player 1 that found gives "playing, guesses 1/0/0, found 1-, peer's no 0, tallies 0-0". The mode
// is not in the text, which is why moves() compares it separately.
QString describe(const Facts &f)
{
    // Indexed by the number of the phase, so the texts have to stand in the order of TMatchPhase's
    // values.
    static const char *phases[] = {"awaiting the code", "playing", "over"};
    return QStringLiteral("%1, guesses %2/%3/%4, found %5%6, peer's no %7%8, tallies %9-%10")
        .arg(QLatin1String(phases[int(f.phase)]))
        .arg(f.count1)
        .arg(f.count2)
        .arg(f.computerCount)
        .arg(f.found1 ? "1" : "-")
        .arg(f.found2 ? "2" : "-")
        .arg(f.opponentGuessNo)
        .arg(f.opponentAhead ? " ahead" : "")
        .arg(f.tally1)
        .arg(f.tally2);
}

TMove play(TMatchState &s, const Move &m)
{
    const std::string_view text(m.code);
    // Any length but four counts as no code, so "98" is refused like an empty box. Peer and
    // computerAnswer dereference the optional without a check: their rows must carry four
    // characters.
    const std::optional<TCode> code = text.size() == 4 ? std::optional(codeFromText(text)) : std::nullopt;
    switch (m.play) {
    case Play::first: return firstPlayerGuess(s, code);
    case Play::second: return secondPlayerGuess(s, code);
    case Play::peer: return peerGuess(s, *code);
    case Play::computerAnswer: return computerGuessAnswered(s, *code, m.answer);
    case Play::computerGivesUp: return computerGivesUp(s);
    // giveUp() tells only whether the match was lost, so a TMove is made up around it. Its earlier
    // tallies keep their defaults, which moves() compares with the row's, so the give-up row
    // starts from 0-0.
    case Play::giveUp: {
        TMove move;
        move.outcome = giveUp(s) ? RoundOutcome::computerWon : RoundOutcome::goOn;
        return move;
    }
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Facts)
Q_DECLARE_METATYPE(Move)

void TestRoundRules::moves_data()
{
    // QFETCH finds the columns by name and type, while the add helper fills them by position, so
    // the order here and the order of its << chain have to change together.
    QTest::addColumn<Facts>("before");
    QTest::addColumn<Move>("move");
    QTest::addColumn<Facts>("after");
    QTest::addColumn<RoundOutcome>("outcome");
    QTest::addColumn<int>("said");
    using O = RoundOutcome;
    using P = TMatchPhase;
    const auto add = [](const char *name, Facts before, Move move, Facts after, O outcome, int said) {
        QTest::newRow(name) << before << move << after << outcome << said;
    };
    constexpr auto computer = TGameMode::humanVsComputer;
    constexpr auto internet = TGameMode::internet;
    // Against 5678 the miss 9870 has the 7 in place and the 8 elsewhere, so it scores 1-1; against
    // 1234 it shares no digit. A miss therefore need not score zero.
    const Move miss1{Play::first, "9870"}, find1{Play::first, "5678"};
    const Move miss2{Play::second, "9870"}, find2{Play::second, "1234"};
    const Move peerMisses{Play::peer, "9870"}, peerFinds{Play::peer, "1234"};
    const Move computerFinds{Play::computerAnswer, "1234", {4, 0}};

    // against the computer: its guess with the same number is made before the decision
    add("vs computer: the human's guess waits for the computer", {.mode = computer}, find1,
        {.mode = computer, .count1 = 1, .found1 = true}, O::goOn, taken);
    add("vs computer: both found", {.mode = computer, .count1 = 1, .found1 = true}, computerFinds,
        {.mode = computer, .phase = P::over, .count1 = 1, .computerCount = 1, .found1 = true}, O::draw, taken);
    // The second tally belongs to whoever plays against player 1, so a win of the computer goes
    // there just as one of player 2 or of the peer does.
    add("vs computer: computer found", {.mode = computer, .count1 = 1}, computerFinds,
        {.mode = computer, .phase = P::over, .count1 = 1, .computerCount = 1, .tally2 = 1}, O::computerWon, taken);
    // a computer that gave up counts as finished
    add("vs computer: computer gave up", {.mode = computer, .count1 = 1}, {Play::computerGivesUp},
        {.mode = computer, .phase = P::over, .count1 = 1, .tally2 = 1}, O::computerWon, none);
    add("vs computer: human found", {.mode = computer, .count1 = 1, .found1 = true},
        {Play::computerAnswer, "1243", {2, 2}},
        {.mode = computer, .phase = P::over, .count1 = 1, .computerCount = 1, .found1 = true, .tally1 = 1},
        O::player1Won, taken);
    add("vs computer: neither", {.mode = computer, .count1 = 1}, {Play::computerAnswer, "1235", {3, 0}},
        {.mode = computer, .count1 = 1, .computerCount = 1}, O::goOn, taken);
    // The limit ends the match without a winner: the phase is over, yet the outcome stays goOn and
    // neither tally moves.
    add("vs computer: the computer's 250th guess stops the match",
        {.mode = computer, .count1 = 250, .computerCount = 249}, {Play::computerAnswer, "1235", {3, 0}},
        {.mode = computer, .phase = P::over, .count1 = 250, .computerCount = 250}, O::goOn, taken | limit);
    // Win and limit are reported together. The decision comes first, so tally1 goes from 0 to 1
    // even though the match would have stopped anyway.
    add("vs computer: a win on the 250th guess is counted, then the stop",
        {.mode = computer, .count1 = 250, .computerCount = 249, .found1 = true},
        {Play::computerAnswer, "1235", {3, 0}},
        {.mode = computer, .phase = P::over, .count1 = 250, .computerCount = 250, .found1 = true, .tally1 = 1},
        O::player1Won, taken | limit);
    add("vs computer: giving up is a lost match", {.mode = computer, .count1 = 3, .computerCount = 3},
        {Play::giveUp}, {.mode = computer, .phase = P::over, .count1 = 3, .computerCount = 3, .tally2 = 1},
        O::computerWon, none);

    // two players, player 1 beginning: player 2 always answers a player 1 who has found
    add("two players: 1 finds first, the decision waits", {}, find1, {.count1 = 1, .found1 = true}, O::goOn, taken);
    // Player 1 is one guess ahead, so this guess levels the counts at 1 and 1 and the round can be
    // decided at once.
    add("two players: 2 finds", {.count1 = 1}, find2, {.phase = P::over, .count1 = 1, .count2 = 1, .found2 = true, .tally2 = 1},
        O::player2Won, taken);
    add("two players: both find", {.count1 = 1, .found1 = true}, find2,
        {.phase = P::over, .count1 = 1, .count2 = 1, .found1 = true, .found2 = true}, O::draw, taken);
    add("two players: 1 found, 2 misses", {.count1 = 1, .found1 = true}, miss2,
        {.phase = P::over, .count1 = 1, .count2 = 1, .found1 = true, .tally1 = 1}, O::player1Won, taken);
    add("two players: neither", {.count1 = 1}, miss2, {.count1 = 1, .count2 = 1}, O::goOn, taken);
    // player 2 beginning: whoever begins and finds leaves the other the equal last guess
    add("two players: 2 begins and finds, the decision waits", {}, find2, {.count2 = 1, .found2 = true},
        O::goOn, taken);
    add("two players: 2 found first, 1's last guess misses", {.count2 = 1, .found2 = true}, miss1,
        {.phase = P::over, .count1 = 1, .count2 = 1, .found2 = true, .tally2 = 1}, O::player2Won, taken);
    add("two players: 2 found first, 1's last guess finds", {.count2 = 1, .found2 = true}, find1,
        {.phase = P::over, .count1 = 1, .count2 = 1, .found1 = true, .found2 = true}, O::draw, taken);
    // Player 2 leads 4 to 3 and has not found, so player 1's fourth guess completes the round and
    // no answer is owed.
    add("two players: 2 began, 1 finds and wins at once", {.count1 = 3, .count2 = 4}, find1,
        {.phase = P::over, .count1 = 4, .count2 = 4, .found1 = true, .tally1 = 1}, O::player1Won, taken);
    add("two players: 2 began, neither", {.count2 = 1}, miss1, {.count1 = 1, .count2 = 1}, O::goOn, taken);
    // The 99 becomes 100 and both tallies are cleared, player 2's 7 as well. The move still has to
    // report 99 and 7 as the tallies before the win, which moves() checks.
    add("two players: the 100th win sets both tallies to 0", {.count1 = 1, .found1 = true, .tally1 = 99, .tally2 = 7},
        miss2, {.phase = P::over, .count1 = 1, .count2 = 1, .found1 = true}, O::player1Won, taken);
    // the limit follows player 2's counter, on player 1's click
    add("two players: player 1's guess after player 2's 250th stops the match", {.count1 = 250, .count2 = 250},
        miss1, {.phase = P::over, .count1 = 251, .count2 = 250}, O::goOn, taken | limit);
    // Both counts now stand at 250 and play goes on; it is player 1's next guess, the 251st, that
    // ends it in the row above.
    add("two players: player 2's 250th guess alone does not", {.count1 = 250, .count2 = 249}, miss2,
        {.count1 = 250, .count2 = 250}, O::goOn, taken);

    // internet, our guess: decided only when the peer's guess of the round came first
    add("sent: found, peer's guess came first and missed",
        {.mode = internet, .count1 = 2, .count2 = 3, .opponentGuessNo = 3, .opponentAhead = true}, find1,
        {.mode = internet, .phase = P::over, .count1 = 3, .count2 = 3, .found1 = true, .opponentGuessNo = 3,
         .opponentAhead = true, .tally1 = 1},
        O::player1Won, taken | sent);
    // Our third guess meets the peer's third, which had already found, so the match is a draw. It
    // is sent all the same, since the peer needs it to reach the same result.
    add("sent: found, peer's guess came first and found",
        {.mode = internet, .count1 = 2, .count2 = 3, .found2 = true, .opponentGuessNo = 3, .opponentAhead = true},
        find1,
        {.mode = internet, .phase = P::over, .count1 = 3, .count2 = 3, .found1 = true, .found2 = true,
         .opponentGuessNo = 3, .opponentAhead = true},
        O::draw, taken | sent);
    // Our count goes to 3 while the peer's number is 2. The peer may still find with its third
    // guess, so the match stays open although we have found.
    add("sent: found, the peer still owes the round", {.mode = internet, .count1 = 2, .count2 = 2, .opponentGuessNo = 2},
        find1, {.mode = internet, .count1 = 3, .count2 = 2, .found1 = true, .opponentGuessNo = 2}, O::goOn, taken | sent);
    // ahead from an earlier round: the peer owes this one
    add("sent: found, stale ahead",
        {.mode = internet, .count1 = 2, .count2 = 2, .opponentGuessNo = 2, .opponentAhead = true}, find1,
        {.mode = internet, .count1 = 3, .count2 = 2, .found1 = true, .opponentGuessNo = 2, .opponentAhead = true},
        O::goOn, taken | sent);
    add("sent: the peer found first, we missed",
        {.mode = internet, .count1 = 2, .count2 = 3, .found2 = true, .opponentGuessNo = 3, .opponentAhead = true},
        miss1,
        {.mode = internet, .phase = P::over, .count1 = 3, .count2 = 3, .found2 = true, .opponentGuessNo = 3,
         .opponentAhead = true, .tally2 = 1},
        O::player2Won, taken | sent);
    add("sent: neither", {.mode = internet, .count1 = 2, .count2 = 2, .opponentGuessNo = 2}, miss1,
        {.mode = internet, .count1 = 3, .count2 = 2, .opponentGuessNo = 2}, O::goOn, taken | sent);
    // the peer's count is past ours (its guesses after an end): ours is kept, not sent
    add("kept", {.mode = internet, .count1 = 1, .count2 = 1, .opponentGuessNo = 2}, miss1,
        {.mode = internet, .count1 = 2, .count2 = 1, .opponentGuessNo = 2}, O::goOn, taken);
    // The guess is neither counted nor sent, but the match does end. This differs from the refused
    // move before a two-player match, which leaves the phase alone and does not set codeMissing.
    add("no code from the peer yet", {.mode = internet, .phase = P::awaitingCode}, miss1,
        {.mode = internet, .phase = P::over}, O::goOn, missing);

    // internet, the peer's guess scored
    add("received: peer finds after our guess", {.mode = internet, .count1 = 1}, peerFinds,
        {.mode = internet, .phase = P::over, .count1 = 1, .count2 = 1, .found2 = true, .opponentGuessNo = 1, .tally2 = 1},
        O::player2Won, taken);
    add("received: peer finds after ours found", {.mode = internet, .count1 = 1, .found1 = true}, peerFinds,
        {.mode = internet, .phase = P::over, .count1 = 1, .count2 = 1, .found1 = true, .found2 = true,
         .opponentGuessNo = 1},
        O::draw, taken);
    // The peer's number 1 is past our count of 0, so the ahead flag goes up and the decision waits
    // for our first guess.
    add("received: peer finds ahead of our guess", {.mode = internet}, peerFinds,
        {.mode = internet, .count2 = 1, .found2 = true, .opponentGuessNo = 1, .opponentAhead = true}, O::goOn, taken);
    add("received: peer misses after ours found", {.mode = internet, .count1 = 1, .found1 = true}, peerMisses,
        {.mode = internet, .phase = P::over, .count1 = 1, .count2 = 1, .found1 = true, .opponentGuessNo = 1, .tally1 = 1},
        O::player1Won, taken);
    add("received: neither", {.mode = internet, .count1 = 1}, peerMisses,
        {.mode = internet, .count1 = 1, .count2 = 1, .opponentGuessNo = 1}, O::goOn, taken);
    // an ended match counts what the peer sends, and scores none of it
    add("received after the end", {.mode = internet, .phase = P::over, .count1 = 2, .count2 = 2, .opponentGuessNo = 2},
        peerMisses, {.mode = internet, .phase = P::over, .count1 = 2, .count2 = 2, .opponentGuessNo = 3}, O::goOn, none);
    // 255 is the most an 8-bit counter holds, and one more would wrap to 0. The guess is dropped
    // whole: even opponentGuessNo stays at 7.
    add("received at the counter's end", {.mode = internet, .count1 = 255, .count2 = 255, .opponentGuessNo = 7},
        peerMisses, {.mode = internet, .count1 = 255, .count2 = 255, .opponentGuessNo = 7}, O::goOn, none);
}

void TestRoundRules::moves()
{
    QFETCH(Facts, before);
    QFETCH(Move, move);
    QFETCH(Facts, after);
    QFETCH(RoundOutcome, outcome);
    QFETCH(int, said);
    TMatchState s = stateOf(before);
    const TMove done = play(s, move);
    // Compared first because QCOMPARE leaves the test at the first failure, and the state in words
    // says more than a single flag.
    QCOMPARE(describe(factsOf(s)), describe(after));
    QCOMPARE(int(s.mode), int(after.mode));
    QCOMPARE(int(done.outcome), int(outcome));
    // All four flags are checked in both directions, so a row also fails when a move reports
    // something the row does not name. With taken | limit, which is 5, sentToPeer and codeMissing
    // must be false.
    QCOMPARE(done.taken, bool(said & taken));
    QCOMPARE(done.sentToPeer, bool(said & sent));
    QCOMPARE(done.atGuessLimit, bool(said & limit));
    QCOMPARE(done.codeMissing, bool(said & missing));
    if (outcome == RoundOutcome::player1Won || outcome == RoundOutcome::player2Won
        || outcome == RoundOutcome::computerWon) {
        // the remarks of the end see the tallies as they were before the win
        QCOMPARE(int(done.winTally1Before), before.tally1);
        QCOMPARE(int(done.winTally2Before), before.tally2);
    }
}

// A refusal must leave the state as it was and also report nothing, so both the returned move and
// the facts are checked for each case.
void TestRoundRules::refusedMovesChangeNothing()
{
    struct Case {
        const char *name;
        Facts before;
        Move move;
    };
    const Case cases[] = {
        {"no code typed", {}, {Play::first, ""}},
        {"player 2 with no code typed", {}, {Play::second, "98"}},
        {"the match is over", {.phase = TMatchPhase::over, .count1 = 1}, {Play::first, "9870"}},
        {"player 2 after the end", {.phase = TMatchPhase::over, .count1 = 1, .count2 = 1}, {Play::second, "1234"}},
        {"before any match", {.phase = TMatchPhase::awaitingCode}, {Play::first, "9870"}},
        {"player 2 outside two-player matches", {.mode = TGameMode::internet, .count1 = 1}, {Play::second, "1234"}},
        {"internet: one guess ahead is the most", {.mode = TGameMode::internet, .count1 = 2, .count2 = 1, .opponentGuessNo = 1},
         {Play::first, "9870"}},
        {"player 1 at the counter's end", {.count1 = 255, .count2 = 200}, {Play::first, "9870"}},
        {"giving up a two-player match", {.count1 = 1}, {Play::giveUp}},
        {"giving up an ended match", {.mode = TGameMode::humanVsComputer, .phase = TMatchPhase::over}, {Play::giveUp}},
    };
    for (const Case &c : cases) {
        TMatchState s = stateOf(c.before);
        const TMove done = play(s, c.move);
        // codeMissing is part of the check because an internet guess without the peer's code is
        // not taken either, but ends the match. The case's name is printed on failure, as a plain
        // loop has no row names.
        QVERIFY2(!done.taken && done.outcome == RoundOutcome::goOn && !done.codeMissing, c.name);
        QCOMPARE(describe(factsOf(s)), describe(c.before));
    }
}

void TestRoundRules::boardLineAndScrolling()
{
    // Twelve guesses each puts the next one on the thirteenth line, where the scrolling is
    // expected to start.
    TMatchState s = stateOf({.count1 = 12, .count2 = 12});
    const TMove thirteenth = firstPlayerGuess(s, codeFromText("5687"));
    QCOMPARE(int(thirteenth.number), 13);
    // 5687 against 5678 has 5 and 6 in place and the last two digits swapped, hence 2 and 2.
    QCOMPARE(thirteenth.score, (TScore{2, 2}));
    QCOMPARE(thirteenth.line, boardLine(13, codeFromText("5687"), 2, 2));
    QVERIFY(thirteenth.startsScrolling);
    QVERIFY(s.guess1 == codeFromText("5687"));
    // player 2's thirteenth and player 1's fourteenth do not switch it again
    QVERIFY(!secondPlayerGuess(s, codeFromText("1243")).startsScrolling);
    // The calls inside these macros are real moves on the same state and none of them finds.
    // Player 1 reaches 14 here, and player 2's guess below becomes its fourteenth; reordering them
    // would change the numbers.
    QVERIFY(!firstPlayerGuess(s, codeFromText("9870")).startsScrolling);
    QCOMPARE(secondPlayerGuess(s, codeFromText("1243")).line, boardLine(14, codeFromText("1243"), 2, 2));

    // the computer's line carries the answer it was given, its own number
    TMatchState c = stateOf({.mode = TGameMode::humanVsComputer, .count1 = 4, .computerCount = 3});
    // The state has three computer guesses, so this one is number 4. The score in the line is the
    // answer handed in and is not worked out from a secret.
    const TMove answered = computerGuessAnswered(c, codeFromText("1023"), TScore{1, 2});
    QCOMPARE(answered.line, boardLine(4, codeFromText("1023"), 1, 2));
    QVERIFY(c.computerGuess == codeFromText("1023"));
}

void TestRoundRules::peerCodes()
{
    // the first code of the match: it is played from now on, nothing restarts
    TMatchState s = stateOf({.mode = TGameMode::internet, .phase = TMatchPhase::awaitingCode});
    // peerCode() returns whether the match was started again. False here: the code that was
    // awaited only moves the phase to playing.
    QVERIFY(!peerCode(s, codeFromText("5678"), false));
    QVERIFY(s.phase == TMatchPhase::playing);
    QVERIFY(s.secondSecret == codeFromText("5678"));
    QCOMPARE(int(s.opponentGuessNo), 0);

    // a code after a guess of the peer starts the match again; the ahead flag stays
    TMatchState again = stateOf({.mode = TGameMode::internet, .phase = TMatchPhase::over, .count1 = 3, .count2 = 3,
                                 .found1 = true, .opponentGuessNo = 3, .opponentAhead = true, .tally1 = 1});
    // The peer's number 3 shows that guesses were made, so the new code means a new match: counts,
    // found marks and phase are reset, while the tally of 1 is kept.
    QVERIFY(peerCode(again, codeFromText("4321"), false));
    QCOMPARE(describe(factsOf(again)),
             describe({.mode = TGameMode::internet, .opponentAhead = true, .tally1 = 1}));
    QVERIFY(again.secondSecret == codeFromText("4321"));

    // a code before any guess only replaces the code; over a new connection after the peer
    // left it starts the match again
    TMatchState replaced = stateOf({.mode = TGameMode::internet, .count1 = 1});
    QVERIFY(!peerCode(replaced, codeFromText("4567"), false));
    QCOMPARE(int(replaced.guessCount1), 1);
    // Same state and counts as in the call above; only the last argument differs, and that alone
    // makes the code restart the match and clear our one guess.
    QVERIFY(peerCode(replaced, codeFromText("4568"), true));
    QCOMPARE(int(replaced.guessCount1), 0);

    // a code after the end without a guess between (the peer never sent one) leaves it ended
    TMatchState ended = stateOf({.mode = TGameMode::internet, .phase = TMatchPhase::over});
    QVERIFY(!peerCode(ended, codeFromText("4567"), false));
    QVERIFY(ended.phase == TMatchPhase::over);
}

void TestRoundRules::handScoredCodeShownAtTheEnd()
{
    MatchSetup setup;
    // Without automatic scoring the answers come from outside, so a match can run with no first
    // secret at all.
    setup.autoScoring = false;
    setup.secondSecret = codeFromText("5678");
    // the computer found the code: its guess is the human's code, from the end on
    TMatchState found;
    startRound(found, setup);
    QVERIFY(!found.firstSecret);
    firstPlayerGuess(found, codeFromText("9870"));
    // The 4-0 answer is the only evidence of the human's code, so the guess it was given for is
    // stored as the first secret.
    computerGuessAnswered(found, codeFromText("2013"), TScore{4, 0});
    QVERIFY(found.matchOver());
    QVERIFY(found.firstSecret == codeFromText("2013"));
    QVERIFY(shownFirstSecret(found) == codeFromText("2013"));
    // the human won: the computer's last guess is nobody's code
    TMatchState won;
    startRound(won, setup);
    firstPlayerGuess(won, codeFromText("5678"));
    // The human has already found 5678, so a 1-1 answer ends the match and the first secret stays
    // unknown.
    computerGuessAnswered(won, codeFromText("2013"), TScore{1, 1});
    QVERIFY(won.matchOver());
    QVERIFY(!shownFirstSecret(won));
    // a code the setup brought is not shown either: the program never learnt it
    setup.firstSecret = codeFromText("1234");
    TMatchState brought;
    startRound(brought, setup);
    // Ends the match without a finding guess. The code 1234 is in the state, but with hand scoring
    // it must not be shown.
    QVERIFY(giveUp(brought));
    QVERIFY(!shownFirstSecret(brought));
    setup.autoScoring = true;
    startRound(brought, setup);
    // Same setup and code with only the scoring switched, so it is autoScoring that decides here
    // whether a code from the setup may be shown.
    QVERIFY(shownFirstSecret(brought) == codeFromText("1234"));
}

void TestRoundRules::internetTurn_data()
{
    // right after our guess is taken: is it sent, and may another be taken yet
    QTest::addColumn<int>("guessCount1");
    QTest::addColumn<int>("guessCount2");
    QTest::addColumn<int>("opponentGuessNo");
    QTest::addColumn<bool>("opponentAhead");
    QTest::addColumn<bool>("mayGuess");
    QTest::addColumn<bool>("sent");

    // Our count is 1 and the peer's number 0: our guess goes out, but a second has to wait until
    // the peer has caught up.
    QTest::newRow("first guesses cross") << 1 << 0 << 0 << false << false << true;
    QTest::newRow("peer's guess came first") << 1 << 1 << 1 << true << true << true;
    // The counts equal those of the row above and only the ahead flag differs. Level without it
    // means the peer's guess came after ours, so ours has gone out already and must not go twice.
    QTest::newRow("peer answered ours") << 1 << 1 << 1 << false << true << false;
    QTest::newRow("one ahead is the most") << 2 << 1 << 1 << false << false << true;
    QTest::newRow("level again") << 2 << 2 << 2 << false << true << false;
}

void TestRoundRules::internetTurn()
{
    QFETCH(int, guessCount1);
    QFETCH(int, guessCount2);
    QFETCH(int, opponentGuessNo);
    QFETCH(bool, opponentAhead);
    QFETCH(bool, mayGuess);
    QFETCH(bool, sent);
    // Only the mode and the counts are set; the secrets and the phase keep their defaults, as both
    // questions are about the turn alone.
    TMatchState s;
    s.mode = TGameMode::internet;
    s.guessCount1 = std::uint8_t(guessCount1);
    s.guessCount2 = std::uint8_t(guessCount2);
    s.opponentGuessNo = std::uint8_t(opponentGuessNo);
    s.opponentAhead = opponentAhead;
    QCOMPARE(mayGuessNow(s), mayGuess);
    QCOMPARE(guessGoesToPeer(s), sent);
    // the other modes have no turn of this kind
    s.mode = TGameMode::humanVsHuman;
    // The counts are still those of the row, so a case refused above, such as 2 guesses against 1,
    // is allowed here by the mode alone.
    QVERIFY(mayGuessNow(s));
}

// Creates no application object, as the rules are plain calls on a state and need no event loop.
// The class with Q_OBJECT is defined in this .cpp, so moc's output has to be included after it.
QTEST_APPLESS_MAIN(TestRoundRules)
#include "tst_round_rules.moc"
