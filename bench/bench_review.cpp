// Speed of the match review: a whole ten-guess match (both boards), its first row
// alone (the search over every code), the smallest contradiction among twelve
// hand-given answers, and the search on a set with no interchangeable digits.
#include "core/code.h"
#include "core/match_review.h"

#include <benchmark/benchmark.h>
#include <vector>

using namespace kodavci;

namespace {

TReviewEntry entry(const char *guess, int plus, int minus)
{
    return {codeFromText(guess), TScore{std::uint8_t(plus), std::uint8_t(minus)}};
}

// A human finding 7295 in ten guesses, and the weakest computer's first ten guesses
// at 5081 with the pool sizes it drew them from.
const TMatchRecord &tenGuessMatch()
{
    static const TMatchRecord record = [] {
        TMatchRecord r;
        r.humanBoard = {entry("1234", 1, 0), entry("5678", 0, 2), entry("9012", 0, 2),
                        entry("1357", 0, 2), entry("2468", 0, 1), entry("7019", 1, 1),
                        entry("3495", 2, 0), entry("7265", 3, 0), entry("7285", 3, 0),
                        entry("7295", 4, 0)};
        r.computerBoard = {entry("9468", 0, 1), entry("2895", 0, 2), entry("1628", 0, 2),
                           entry("4302", 0, 1), entry("9761", 1, 0), entry("1924", 0, 1),
                           entry("6452", 0, 1), entry("5841", 2, 1), entry("5362", 1, 0),
                           entry("8412", 0, 2)};
        r.computerConsidered = {4536, 4535, 3776, 3775, 3774, 2386, 1377, 730, 729, 318};
        return r;
    }();
    return record;
}

std::size_t heldBytes(const TBoardReview &review)
{
    std::size_t bytes = sizeof(review) + review.conflict.capacity() * sizeof(int);
    for (const TReviewRow &row : review.rows)
        bytes += sizeof(row) + row.remaining.capacity() * sizeof(TCode);
    return bytes;
}

void BM_reviewTenGuessMatch(benchmark::State &state)
{
    const TMatchRecord &record = tenGuessMatch();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const TMatchReview review = reviewMatch(record);
        bytes = heldBytes(review.human) + heldBytes(review.computer);
        benchmark::DoNotOptimize(review.human.rows.data());
    }
    state.counters["result_kB"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_reviewTenGuessMatch)->Unit(benchmark::kMillisecond);

void BM_firstRow(benchmark::State &state)
{
    const std::vector<TReviewEntry> first = {tenGuessMatch().humanBoard.front()};
    for (auto _ : state)
        benchmark::DoNotOptimize(reviewBoard(first).rows.front().best.code);
}
BENCHMARK(BM_firstRow)->Unit(benchmark::kMillisecond);

// Hidden 5081; answers 6 and 10 are wrong.
void BM_minimalConflictTwelveAnswers(benchmark::State &state)
{
    const std::vector<TReviewEntry> answers = {
        entry("7648", 0, 1), entry("4510", 0, 3), entry("1367", 0, 1), entry("9173", 0, 1),
        entry("8512", 0, 3), entry("8769", 1, 0), entry("6435", 0, 1), entry("2649", 0, 0),
        entry("5460", 1, 1), entry("3092", 3, 0), entry("3621", 1, 0), entry("5713", 1, 1)};
    for (auto _ : state)
        benchmark::DoNotOptimize(minimalConflict(answers).size());
}
BENCHMARK(BM_minimalConflictTwelveAnswers)->Unit(benchmark::kMillisecond);

// Every third code: no two digits can be swapped, so all 4536 guesses are scored
// against 1512 codes. No board leaves such a set; it bounds the search's cost.
void BM_bestGuessNoSymmetry(benchmark::State &state)
{
    std::vector<TCode> set;
    for (std::size_t k = 0; k < admissibleCodes().size(); k += 3)
        set.push_back(admissibleCodes()[k]);
    for (auto _ : state)
        benchmark::DoNotOptimize(bestGuess(set).code);
}
BENCHMARK(BM_bestGuessNoSymmetry)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
