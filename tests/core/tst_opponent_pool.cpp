// The candidate pool, its filter per level, and the computer's turn steps.
#include "core/candidate_pool.h"
#include "scripted_random.h"
#include "core/code.h"
#include "core/computer_opponent.h"
#include "core/random.h"

#include <QTest>
#include <algorithm>
#include <set>
#include <vector>

using namespace kodavci;

// Lets the level travel through QTest's data columns and QFETCH, which store values as QVariant.
// The macro has to stand outside any namespace, hence the full type name.
Q_DECLARE_METATYPE(kodavci::TOpponentLevel)

namespace {

// Values below 1000 stand for codes with leading zeros, so code(123) means 0123.
TCode code(int value) { return codeFromValue(value); }

std::vector<int> liveValues(const TCandidatePool &pool)
{
    // Live codes occupy slots 1 to count. Slot 0 is not used, and slots beyond count may hold
    // leftovers, so comparing through this list ignores both.
    std::vector<int> out;
    for (int i = 1; i <= pool.count; ++i)
        out.push_back(codeValue(pool.codes[std::size_t(i)]));
    return out;
}

TCandidatePool poolOf(const std::vector<int> &values)
{
    // Relies on a new pool having a count of zero. The increment comes first, so the first value
    // goes to slot 1. The order is kept as given; nothing is sorted or checked.
    TCandidatePool pool;
    for (int v : values)
        pool.codes[++pool.count] = code(v);
    return pool;
}

// The cursor walk exactly as the rule reads: examine codes[k], on a removal shift
// the rest forward and move the cursor by the level's amount.
bool referenceFilter(TCandidatePool &pool, const std::vector<TScoredGuess> &history,
                     TOpponentLevel level)
{
    for (const TScoredGuess &entry : history) {
        // A pool that is empty before an entry is examined gives false. True is returned only by
        // the removal that takes the last code, so the result means "this call emptied the pool".
        if (pool.count == 0)
            return false;
        int k = 0;
        for (;;) {
            ++k;
            if (!isConsistent(pool.codes[std::size_t(k)], entry)) {
                // shifting by place, not by search: the walk costs one move of the rest
                auto *at = pool.codes.data() + k;
                // Source and target overlap, which std::copy allows here because the target starts
                // earlier. When k is the last live slot the range is empty and only the count
                // drops.
                std::copy(at + 1, pool.codes.data() + pool.count + 1, at);
                --pool.count;
                // After the shift, slot k already holds the next code, and the loop adds one more
                // before looking. Removing slot 1 at averell gives k = 10, then 11, which was slot
                // 12 before the shift: ten codes go unexamined. Joe steps back one and so looks at
                // slot k again, missing none.
                switch (level) {
                case TOpponentLevel::averell: k += 9; break;
                case TOpponentLevel::william: k += 5; break;
                case TOpponentLevel::jack: k += 1; break;
                case TOpponentLevel::joe:
                    if (pool.count > 0)
                        k -= 1;
                    break;
                }
                if (pool.count == 0)
                    return true;
            }
            // The cursor may have jumped past the end, so this is >= and not ==. With three codes
            // at jack, removing slot 1 leaves count 2 and k 2: the entry ends with the other two
            // unexamined.
            if (k >= pool.count)
                break;
        }
    }
    return false;
}

const TOpponentLevel allLevels[] = {TOpponentLevel::averell, TOpponentLevel::william,
                                    TOpponentLevel::jack, TOpponentLevel::joe};

const char *levelName(TOpponentLevel level)
{
    // Indexed by the enum's numeric value, so the names must stay in the enumerators' order.
    static const char *names[] = {"averell", "william", "jack", "joe"};
    return names[int(level)];
}

// Both flags stay false when the guess limit runs out, which lets a caller tell a match that never
// ended from one that was given up.
struct MatchResult {
    int guesses = 0;
    bool found = false;
    bool gaveUp = false;
    std::vector<TScoredGuess> history;
};

// The computer's side of a match with automatic scoring, turn by turn as the
// match controller runs it.
MatchResult playMatch(TOpponentLevel level, const TCode &secret, RandomSource &random)
{
    ComputerOpponent opponent;
    MatchResult result;
    while (result.guesses < 250) {
        // Emptiness is asked first, because a wrong guess at the last candidate empties the pool
        // by drawing alone and filterPool() gives false for a pool that is already empty. Either
        // way of running out of candidates ends the match.
        if (opponent.poolEmpty()
            || opponent.filterStep(level, random) == ComputerOpponent::FilterOutcome::contradiction) {
            result.gaveUp = true;
            break;
        }
        const TCode guess = opponent.makeComputerGuess(
            random, [&secret](const TCode &c) { return scoreGuess(c, secret); });
        ++result.guesses;
        // History is numbered from 1, so after the guess has been counted, guessCount() is the
        // number of the newest entry, with its score already filled in.
        result.history.push_back(opponent.historyEntry(opponent.guessCount()));
        if (opponent.lastScore().plus == 4) {
            Q_ASSERT(guess == secret);
            result.found = true;
            break;
        }
    }
    return result;
}

} // namespace

class TestOpponentPool : public QObject {
    Q_OBJECT

private slots:
    void fillPoolHoldsEveryAdmissibleCodeInOrder()
    {
        TCandidatePool pool;
        // A leftover count shows that filling starts over from slot 1 instead of appending. The
        // expected total is 9 * 9 * 8 * 7 = 4536: no zero in front and no repeated digit.
        pool.count = 17;
        fillPool(pool);
        QCOMPARE(int(pool.count), 4536);
        QCOMPARE(codeValue(pool.codes[1]), 1023);
        QCOMPARE(codeValue(pool.codes[4536]), 9876);
        std::set<int> seen;
        for (int i = 1; i <= pool.count; ++i) {
            const TCode &c = pool.codes[std::size_t(i)];
            QVERIFY2(isAdmissible(c), qPrintable(QString::fromStdString(codeToText(c))));
            if (i > 1)
                QVERIFY(codeValue(pool.codes[std::size_t(i - 1)]) < codeValue(c));
            seen.insert(codeValue(c));
        }
        // every admissible value is there: the count matches a brute-force census
        int admissible = 0;
        // Starts at 0 and not at 1000 so that values with leading zeros are put to isAdmissible()
        // as well. They must add nothing for the totals to agree.
        for (int v = 0; v <= 9999; ++v)
            admissible += isAdmissible(code(v)) ? 1 : 0;
        QCOMPARE(int(seen.size()), admissible);
        for (int v : {5081, 9870, 1203})
            QVERIFY(seen.count(v));
        for (int v : {123, 1123, 9877, 4554})
            QVERIFY(!seen.count(v));
    }

    void removeCode_data()
    {
        QTest::addColumn<std::vector<int>>("before");
        QTest::addColumn<int>("removed");
        QTest::addColumn<std::vector<int>>("after");
        QTest::newRow("first") << std::vector<int>{1023, 1024, 1025} << 1023 << std::vector<int>{1024, 1025};
        QTest::newRow("middle keeps the order") << std::vector<int>{1023, 1024, 1025, 1026} << 1025
                                                << std::vector<int>{1023, 1024, 1026};
        QTest::newRow("last") << std::vector<int>{1023, 1024, 1025} << 1025 << std::vector<int>{1023, 1024};
        QTest::newRow("absent") << std::vector<int>{1023, 1024} << 5678 << std::vector<int>{1023, 1024};
        QTest::newRow("leading zero is never live") << std::vector<int>{1023} << 123 << std::vector<int>{1023};
        QTest::newRow("only code") << std::vector<int>{5081} << 5081 << std::vector<int>{};
        QTest::newRow("empty pool") << std::vector<int>{} << 1023 << std::vector<int>{};
    }
    void removeCode()
    {
        QFETCH(std::vector<int>, before);
        QFETCH(int, removed);
        QFETCH(std::vector<int>, after);
        TCandidatePool pool = poolOf(before);
        // A copy of all slots, not just the live ones, so the last check can prove that removing
        // the final code moves nothing.
        const auto before_slots = pool.codes;
        // Qualified because the test slot of the same name hides the free function inside this
        // class.
        kodavci::removeCode(pool, code(removed));
        QCOMPARE(liveValues(pool), after);
        // removing the last live code only shortens the pool
        if (!before.empty() && removed == before.back())
            QVERIFY(pool.codes == before_slots);
    }

    void removeCodeOfLastLiveCodeInFullPool()
    {
        TCandidatePool pool;
        fillPool(pool);
        kodavci::removeCode(pool, code(9876));
        QCOMPARE(int(pool.count), 4535);
        // Only the count changes when the last slot goes. 9875 becomes the last live code and 9876
        // stays readable behind it, so code that walks the pool must stop at count.
        QCOMPARE(codeValue(pool.codes[4535]), 9875);
        QCOMPARE(codeValue(pool.codes[4536]), 9876);   // stale, not live
    }

    void joeAfterZeroScoreKeepsTheCodesWithoutThoseDigits()
    {
        TCandidatePool pool;
        fillPool(pool);
        const TScoredGuess entry{code(1234), 0, 0};
        QVERIFY(!filterPool(pool, &entry, 1, TOpponentLevel::joe));
        // Six digits remain: 0 and 5 to 9. Five can lead, then five, four and three are left for
        // the other places: 5 * 5 * 4 * 3 = 300.
        QCOMPARE(int(pool.count), 300);
        for (int v : liveValues(pool)) {
            const std::string t = codeToText(code(v));
            QVERIFY2(t.find_first_of("1234") == std::string::npos, t.c_str());
        }
    }

    // A long run of inconsistent codes loses every 11th, 7th, 3rd code, or all of
    // them at joe: right after a removal the next code is passed over.
    void runOfInconsistentCodes_data()
    {
        // The period is the cursor's extra step plus two: one for the removed code and one for the
        // code that slid into its place. Averell's 9 gives 11, william's 5 gives 7 and jack's 1
        // gives 3; joe steps back, -1 + 2 = 1.
        QTest::addColumn<TOpponentLevel>("level");
        QTest::addColumn<int>("period");
        QTest::newRow("averell") << TOpponentLevel::averell << 11;
        QTest::newRow("william") << TOpponentLevel::william << 7;
        QTest::newRow("jack") << TOpponentLevel::jack << 3;
        QTest::newRow("joe") << TOpponentLevel::joe << 1;
    }
    void runOfInconsistentCodes()
    {
        QFETCH(TOpponentLevel, level);
        QFETCH(int, period);
        TCandidatePool pool;
        fillPool(pool);
        // Filtering shifts the slots in place, so the original numbering is kept here to work out
        // which codes should survive.
        const TCandidatePool full = pool;
        // only 9876 itself, the last code, is consistent with 4 plus for 9876
        const TScoredGuess entry{code(9876), 4, 0};
        QVERIFY(!filterPool(pool, &entry, 1, level));
        std::vector<int> expected;
        // The first slot is always examined, so with period 11 slots 1, 12, 23 and so on
        // disappear. The last slot is kept whatever the remainder, because 9876 fits the entry; at
        // joe it is the only survivor.
        for (int i = 1; i <= 4536; ++i)
            if (i == 4536 || (i - 1) % period != 0)
                expected.push_back(codeValue(full.codes[std::size_t(i)]));
        QCOMPARE(liveValues(pool), expected);
        if (level == TOpponentLevel::averell) {
            // 1023 and 1024 are both inconsistent and stand side by side: 1024 survives
            QCOMPARE(codeValue(pool.codes[1]), 1024);
        }
    }

    void filterMatchesTheCursorWalk()
    {
        EngineRandom random(20240601u);
        for (TOpponentLevel level : allLevels) {
            for (int round = 0; round < 40; ++round) {
                TCandidatePool full;
                fillPool(full);
                // below(4536) gives 0 to 4535; adding one maps that onto slots 1 to 4536.
                const TCode secret = full.codes[std::size_t(random.below(4536) + 1)];
                std::vector<TScoredGuess> history;
                const int entries = 1 + random.below(6);
                for (int e = 0; e < entries; ++e) {
                    const TCode g = full.codes[std::size_t(random.below(4536) + 1)];
                    TScore s = scoreGuess(g, secret);
                    // In every fifth round the last score is made up, so the history may fit no
                    // secret at all and the comparison also covers pools that shrink sharply or
                    // run empty. Braces evaluate left to right, so plus is drawn before minus on
                    // every compiler.
                    if (round % 5 == 4 && e == entries - 1)
                        s = {std::uint8_t(random.below(4)), std::uint8_t(random.below(2))};
                    history.push_back({g, s.plus, s.minus});
                }
                TCandidatePool fast = full, slow = full;
                const bool fastEmpty = filterPool(fast, history.data(), int(history.size()), level);
                const bool slowEmpty = referenceFilter(slow, history, level);
                QCOMPARE(fastEmpty, slowEmpty);
                QCOMPARE(liveValues(fast), liveValues(slow));
            }
        }
    }

    void emptyHistoryAndEmptyPoolChangeNothing()
    {
        TCandidatePool pool;
        fillPool(pool);
        // With a count of zero no entry is read, so a null history is accepted and the result is
        // false.
        QVERIFY(!filterPool(pool, nullptr, 0, TOpponentLevel::joe));
        QCOMPARE(int(pool.count), 4536);
        TCandidatePool empty;
        const TScoredGuess entry{code(1234), 1, 1};
        // False here although the pool is empty: the return value reports that the pool ran out
        // during this call, not that it is empty now.
        QVERIFY(!filterPool(empty, &entry, 1, TOpponentLevel::joe));
        QCOMPARE(int(empty.count), 0);
    }

    void contradiction_data()
    {
        QTest::addColumn<TOpponentLevel>("level");
        for (TOpponentLevel level : allLevels)
            QTest::newRow(levelName(level)) << level;
    }
    void contradiction()
    {
        QFETCH(TOpponentLevel, level);
        // the second answer leaves only the digits 9 and 0: no code fits both
        const std::vector<TScoredGuess> history{
            {code(1234), 0, 0}, {code(5678), 0, 0}, {code(9012), 1, 0}};
        TCandidatePool pool;
        fillPool(pool);
        bool empty = false;
        // The lower levels pass over codes after each removal, so one call may leave some wrong
        // codes alive. Repeating the same history on what is left must still bring every level to
        // zero.
        for (int call = 0; call < 50 && !empty; ++call)
            empty = filterPool(pool, history.data(), int(history.size()), level);
        QVERIFY(empty);
        QCOMPARE(int(pool.count), 0);

        // a pool down to one wrong code runs empty in the first pass at any level
        TCandidatePool one = poolOf({5081});
        const TScoredGuess entry{code(1234), 4, 0};
        // Slot 1 is examined before the cursor can jump, which is why no level can spare a lone
        // wrong code.
        QVERIFY(filterPool(one, &entry, 1, level));
        QCOMPARE(int(one.count), 0);
    }

    void contradictionStopsInTheMiddleOfTheHistory()
    {
        // 1234 scored 4/0 leaves one code; the second entry rules it out, and the
        // third (which every code but 1234 fits) is never reached
        const std::vector<TScoredGuess> history{
            {code(1234), 4, 0}, {code(5678), 1, 0}, {code(1234), 0, 0}};
        TCandidatePool pool;
        fillPool(pool);
        QVERIFY(filterPool(pool, history.data(), int(history.size()), TOpponentLevel::joe));
        QCOMPARE(int(pool.count), 0);
        TCandidatePool firstOnly;
        fillPool(firstOnly);
        // The same array with a length of 1, so only the first entry counts. It shows that the
        // single survivor was 1234 and that the second entry is what emptied the pool above.
        QVERIFY(!filterPool(firstOnly, history.data(), 1, TOpponentLevel::joe));
        QCOMPARE(liveValues(firstOnly), std::vector<int>{1234});
    }

    void resetStartsAFreshSide()
    {
        ComputerOpponent opponent;
        EngineRandom random(7u);
        for (int i = 0; i < 3; ++i)
            opponent.makeComputerGuess(random, [](const TCode &) { return TScore{1, 2}; });
        QCOMPARE(int(opponent.guessCount()), 3);
        opponent.reset();
        QCOMPARE(int(opponent.guessCount()), 0);
        QCOMPARE(int(opponent.pool().count), 4536);
        QVERIFY(!opponent.poolEmpty());
        // All slots are checked, not just the three that were used: reset has to wipe the codes
        // and scores as well as the guess counter.
        for (int n = 1; n <= ComputerOpponent::kHistorySlots; ++n) {
            const TScoredGuess &e = opponent.historyEntry(n);
            QVERIFY(e.code == TCode{} && e.plus == 0 && e.minus == 0);
        }
    }

    void theAnswerComesBetweenTheTwoSteps()
    {
        // the guess is drawn and recorded unscored; its answer is recorded once
        ComputerOpponent opponent;
        ScriptedRandom random({0, 0});
        const TCode guess = opponent.drawGuess(random);
        QCOMPARE(codeValue(guess), 1023);
        QCOMPARE(int(opponent.guessCount()), 1);
        // The guess leaves the pool as soon as it is drawn, before any answer is known, so it
        // cannot be drawn twice even if no filtering follows.
        QCOMPARE(int(opponent.pool().count), 4535);
        QVERIFY(opponent.historyEntry(1).code == guess);
        QCOMPARE(int(opponent.historyEntry(1).plus), 0);
        opponent.recordAnswer(TScore{1, 2});
        QCOMPARE(opponent.lastScore(), (TScore{1, 2}));
        QCOMPARE(int(opponent.historyEntry(1).plus), 1);
        QCOMPARE(int(opponent.historyEntry(1).minus), 2);
        // The entry already has its answer, so the second one is ignored and both lastScore() and
        // the history keep 1/2.
        opponent.recordAnswer(TScore{4, 0});
        QCOMPARE(opponent.lastScore(), (TScore{1, 2}));
        QCOMPARE(int(opponent.historyEntry(1).plus), 1);
    }

    void makeComputerGuessTakesTheDrawnSlot()
    {
        ComputerOpponent opponent;
        // Each value is a zero-based position among the live codes and picks slot value + 1.
        // Because every guess shortens the pool, the same value can mean a different code on the
        // next turn.
        ScriptedRandom random({0, 4534, 10});
        TCode asked;
        auto scorer = [&asked](const TCode &c) {
            asked = c;
            return TScore{0, 3};
        };
        QCOMPARE(codeValue(opponent.makeComputerGuess(random, scorer)), 1023);
        QCOMPARE(codeValue(asked), 1023);
        QCOMPARE(int(opponent.pool().count), 4535);
        QCOMPARE(codeValue(opponent.pool().codes[1]), 1024);
        // r = 4534 + 1 is the last live slot
        QCOMPARE(codeValue(opponent.makeComputerGuess(random, scorer)), 9876);
        // slot 11 once 1023 is gone: 1024 .. 1029, 1032, 1034 .. 1037
        const TCode third = opponent.makeComputerGuess(random, scorer);
        QCOMPARE(codeValue(third), 1037);
        QCOMPARE(int(opponent.guessCount()), 3);
        QCOMPARE(int(opponent.pool().count), 4533);
        const TScoredGuess &entry = opponent.historyEntry(2);
        QCOMPARE(codeValue(entry.code), 9876);
        QCOMPARE(int(entry.plus), 0);
        QCOMPARE(int(entry.minus), 3);
        // Two numberings meet here: historyEntry() counts from 1 while history() points at the
        // first entry, so entry 2 is found at offset 1.
        QCOMPARE(opponent.history() + 1, &entry);
        QCOMPARE(opponent.lastScore(), (TScore{0, 3}));
        QCOMPARE(opponent.lastGuess(), third);
        QCOMPARE(random.reseeds(), 0);   // the draw follows the filter step's seed
    }

    void filterStepChance_data()
    {
        QTest::addColumn<TOpponentLevel>("level");
        QTest::addColumn<int>("b");
        QTest::addColumn<bool>("filters");
        // The drawn number decides whether a turn filters at all: averell skips on 0 and 1,
        // william on 0 only, and jack and joe filter even on 0.
        QTest::newRow("averell 0") << TOpponentLevel::averell << 0 << false;
        QTest::newRow("averell 1") << TOpponentLevel::averell << 1 << false;
        QTest::newRow("averell 2") << TOpponentLevel::averell << 2 << true;
        QTest::newRow("averell 4") << TOpponentLevel::averell << 4 << true;
        QTest::newRow("william 0") << TOpponentLevel::william << 0 << false;
        QTest::newRow("william 1") << TOpponentLevel::william << 1 << true;
        QTest::newRow("jack 0") << TOpponentLevel::jack << 0 << true;
        QTest::newRow("joe 0") << TOpponentLevel::joe << 0 << true;
    }
    void filterStepChance()
    {
        QFETCH(TOpponentLevel, level);
        QFETCH(int, b);
        QFETCH(bool, filters);
        ComputerOpponent opponent;
        // The first value draws slot 1 for the guess; the second is left for the filter step.
        // Nothing may remain afterwards, so jack and joe take their number too, although they
        // filter even on the lowest one.
        ScriptedRandom random({0, b});
        opponent.makeComputerGuess(random, [](const TCode &) { return TScore{0, 0}; });   // 1023 scored 0/0
        const int before = opponent.pool().count;
        QCOMPARE(opponent.filterStep(level, random),
                 filters ? ComputerOpponent::FilterOutcome::filtered
                         : ComputerOpponent::FilterOutcome::skipped);
        QCOMPARE(random.reseeds(), 1);
        QCOMPARE(random.remaining(), std::size_t(0));
        // A filtering turn must remove something at every level: the first code left is 1024,
        // which shares digits with 1023 and cannot fit a score of 0/0.
        QCOMPARE(opponent.pool().count < before, filters);
    }

    void impossibleHandScoreIsAContradiction()
    {
        ComputerOpponent opponent;
        ScriptedRandom random({100});
        // Three digits in place and one misplaced cannot happen: the fourth digit has no other
        // place left to belong to. No candidate fits, so a single pass at joe clears the pool.
        opponent.makeComputerGuess(random, [](const TCode &) { return TScore{3, 1}; });
        QCOMPARE(opponent.filterStep(TOpponentLevel::joe, random),
                 ComputerOpponent::FilterOutcome::contradiction);
        QVERIFY(opponent.poolEmpty());
        // the empty pool draws no further guess
        QCOMPARE(opponent.makeComputerGuess(random, [](const TCode &) { return TScore{}; }), TCode{});
        QCOMPARE(int(opponent.guessCount()), 1);
    }

    void lastCandidateGuessedWrongLeavesAnEmptyPool()
    {
        // play truthfully for 4321 until one candidate is left, then deny it
        const TCode secret = code(4321);
        for (unsigned seed = 1; seed < 200; ++seed) {
            ComputerOpponent opponent;
            EngineRandom random(seed);
            while (!opponent.poolEmpty()) {
                // Truthful answers never rule out the secret, so until it is guessed the pool
                // still holds it and a contradiction here would be an error in the filter.
                QVERIFY(opponent.filterStep(TOpponentLevel::joe, random)
                        != ComputerOpponent::FilterOutcome::contradiction);
                // Taken after filtering and before the guess, because drawing removes the code and
                // the count would already be 0 inside the scorer.
                const bool last = opponent.pool().count == 1;
                opponent.makeComputerGuess(random, [&](const TCode &c) {
                    return last ? TScore{0, 0} : scoreGuess(c, secret);
                });
                if (last) {
                    QCOMPARE(opponent.lastGuess(), secret);
                    QVERIFY(opponent.poolEmpty());
                    return;
                }
                if (opponent.lastScore().plus == 4)
                    break;   // found before the pool narrowed to one: try another seed
            }
        }
        QFAIL("no seed narrowed the pool to one candidate");
    }

    void everyLevelFindsEverySecret_data()
    {
        QTest::addColumn<TOpponentLevel>("level");
        QTest::addColumn<int>("step");
        // A step of 3 tries every third secret, 1512 matches per level; joe goes through all 4536.
        QTest::newRow("averell") << TOpponentLevel::averell << 3;
        QTest::newRow("william") << TOpponentLevel::william << 3;
        QTest::newRow("jack") << TOpponentLevel::jack << 3;
        QTest::newRow("joe") << TOpponentLevel::joe << 1;
    }
    void everyLevelFindsEverySecret()
    {
        QFETCH(TOpponentLevel, level);
        QFETCH(int, step);
        // Each level has its own seed, and the generator runs on from match to match, so a failing
        // secret is repeated only by running its level from the start.
        EngineRandom random(1000u + unsigned(level));
        TCandidatePool all;
        fillPool(all);
        for (int i = 1; i <= all.count; i += step) {
            const TCode secret = all.codes[std::size_t(i)];
            const MatchResult r = playMatch(level, secret, random);
            const QByteArray where = QByteArray("secret ") + codeToText(secret).c_str();
            // Holds for the skipping levels too: they may keep wrong codes longer, but a code is
            // removed only for being inconsistent or guessed, so the secret stays available until
            // it is drawn.
            QVERIFY2(r.found && !r.gaveUp, where.constData());
            std::set<int> guessed;
            for (std::size_t g = 0; g < r.history.size(); ++g) {
                // insert() returns false in second for a value already present, so a repeated
                // guess fails here at once.
                QVERIFY2(guessed.insert(codeValue(r.history[g].code)).second, where.constData());
                // joe never guesses a code an earlier answer rules out
                if (level == TOpponentLevel::joe)
                    for (std::size_t e = 0; e < g; ++e)
                        QVERIFY2(isConsistent(r.history[g].code, r.history[e]), where.constData());
            }
        }
    }

    void secretWithLeadingZeroEndsInGivingUp()
    {
        EngineRandom random(11u);
        // 0123 is never in the pool, so no guess can score four plus. Every guess and every filter
        // pass shrinks the pool until it is empty, and the match ends in giving up.
        const MatchResult r = playMatch(TOpponentLevel::joe, code(123), random);
        QVERIFY(!r.found);
        QVERIFY(r.gaveUp);
    }
};

QTEST_APPLESS_MAIN(TestOpponentPool)
#include "tst_opponent_pool.moc"
