// The end of a round, row by row, and the internet turn.
#include "core/round_rules.h"

#include <QTest>

using namespace kodavci;

Q_DECLARE_METATYPE(kodavci::RoundMoment)
Q_DECLARE_METATYPE(kodavci::RoundOutcome)

class TestRoundRules : public QObject {
    Q_OBJECT
private slots:
    void outcome_data();
    void outcome();
    void internetTurn_data();
    void internetTurn();
};

namespace {
// what the columns of a row set; the rest is a fresh state
struct Row {
    bool found1 = false, found2 = false, computerFound = false;
    int lastPlus = 0;
    bool opponentAhead = false;
    int opponentGuessNo = 0, guessCount1 = 0;
};
} // namespace
Q_DECLARE_METATYPE(Row)

void TestRoundRules::outcome_data()
{
    QTest::addColumn<RoundMoment>("moment");
    QTest::addColumn<Row>("row");
    QTest::addColumn<RoundOutcome>("expected");
    using M = RoundMoment;
    using O = RoundOutcome;
    const auto add = [](const char *name, M m, Row r, O o) { QTest::newRow(name) << m << r << o; };

    // vs computer: the computer's guess of the round is made before the decision
    add("vs computer: both found", M::computerAnswered, {.found1 = true, .computerFound = true}, O::draw);
    add("vs computer: computer found", M::computerAnswered, {.computerFound = true, .lastPlus = 4}, O::computerWon);
    // a computer that gave up counts as finished: computerFound with a miss on the board
    add("vs computer: computer gave up", M::computerAnswered, {.computerFound = true}, O::computerWon);
    add("vs computer: human found", M::computerAnswered, {.found1 = true, .lastPlus = 2}, O::player1Won);
    add("vs computer: neither", M::computerAnswered, {.lastPlus = 3}, O::goOn);

    // two players: player 2 always answers a player 1 who has found
    add("two players: 2 finds", M::secondPlayerGuessed, {.found2 = true, .lastPlus = 4}, O::player2Won);
    add("two players: both find", M::secondPlayerGuessed,
        {.found1 = true, .found2 = true, .lastPlus = 4}, O::draw);
    add("two players: 1 found, 2 misses", M::secondPlayerGuessed, {.found1 = true, .lastPlus = 3}, O::player1Won);
    add("two players: neither", M::secondPlayerGuessed, {.lastPlus = 2}, O::goOn);

    // internet, our guess sent: decided only when the peer's guess of the round came first
    add("sent: found, peer's guess came first and missed", M::ownGuessSent,
        {.found1 = true, .lastPlus = 4, .opponentAhead = true, .opponentGuessNo = 3, .guessCount1 = 3},
        O::player1Won);
    add("sent: found, peer's guess came first and found", M::ownGuessSent,
        {.found1 = true, .found2 = true, .lastPlus = 4, .opponentAhead = true, .opponentGuessNo = 3,
         .guessCount1 = 3},
        O::draw);
    add("sent: found, the peer still owes the round", M::ownGuessSent,
        {.found1 = true, .lastPlus = 4, .opponentGuessNo = 2, .guessCount1 = 3}, O::goOn);
    // ahead from an earlier round: the peer owes this one
    add("sent: found, stale ahead", M::ownGuessSent,
        {.found1 = true, .lastPlus = 4, .opponentAhead = true, .opponentGuessNo = 2, .guessCount1 = 3},
        O::goOn);
    add("sent: the peer found first, we missed", M::ownGuessSent,
        {.found2 = true, .lastPlus = 1, .opponentAhead = true, .opponentGuessNo = 3, .guessCount1 = 3},
        O::player2Won);
    add("sent: neither", M::ownGuessSent, {.lastPlus = 1, .opponentGuessNo = 2, .guessCount1 = 3}, O::goOn);

    // internet, the peer's guess scored
    add("received: peer finds after our guess", M::peerGuessScored, {.found2 = true, .lastPlus = 4},
        O::player2Won);
    add("received: peer finds after ours found", M::peerGuessScored,
        {.found1 = true, .found2 = true, .lastPlus = 4}, O::draw);
    add("received: peer finds ahead of our guess", M::peerGuessScored,
        {.found2 = true, .lastPlus = 4, .opponentAhead = true}, O::goOn);
    add("received: peer misses after ours found", M::peerGuessScored, {.found1 = true, .lastPlus = 2},
        O::player1Won);
    add("received: neither", M::peerGuessScored, {.lastPlus = 2}, O::goOn);
}

void TestRoundRules::outcome()
{
    QFETCH(RoundMoment, moment);
    QFETCH(Row, row);
    QFETCH(RoundOutcome, expected);
    TMatchState s;
    s.mode = moment == RoundMoment::computerAnswered ? TGameMode::humanVsComputer
             : moment == RoundMoment::ownGuessSent || moment == RoundMoment::peerGuessScored
                 ? TGameMode::internet
                 : TGameMode::humanVsHuman;
    s.found1 = row.found1;
    s.found2 = row.found2;
    s.computerFound = row.computerFound;
    s.lastPlus = std::uint8_t(row.lastPlus);
    s.opponentAhead = row.opponentAhead;
    s.opponentGuessNo = std::uint8_t(row.opponentGuessNo);
    s.guessCount1 = std::uint8_t(row.guessCount1);
    QCOMPARE(int(roundOutcome(s, moment)), int(expected));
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

    QTest::newRow("first guesses cross") << 1 << 0 << 0 << false << false << true;
    QTest::newRow("peer's guess came first") << 1 << 1 << 1 << true << true << true;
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
    QVERIFY(mayGuessNow(s));
}

QTEST_APPLESS_MAIN(TestRoundRules)
#include "tst_round_rules.moc"
