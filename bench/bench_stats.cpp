// The rating of a long-standing player and the store round trip of every start-up.
#include "core/rating.h"
#include "store/statistics_store.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <limits>

using namespace kodavci;

namespace {

// Sets the counters with index 0 to 7, the whole range that the loop passes to counter(), to one
// value, so the caller chooses the magnitude the rating has to work with.
TStatistics allCounters(std::int32_t value)
{
    TStatistics s;
    for (int i = 0; i < 8; ++i)
        s.counter(i) = value;
    return s;
}

void BM_ComputeRating999999(benchmark::State &state)
{
    // Built before the loop, so only computeRating is timed; DoNotOptimize keeps the compiler from
    // dropping a result nobody reads.
    const TStatistics stats = allCounters(999999);
    for (auto _ : state)
        benchmark::DoNotOptimize(computeRating(stats));
}
BENCHMARK(BM_ComputeRating999999);

void BM_ComputeRatingLargest(benchmark::State &state)
{
    // Each counter is 2147483647, so adding just two of them already exceeds 32 bits.
    const TStatistics stats = allCounters(std::numeric_limits<std::int32_t>::max());
    for (auto _ : state)
        benchmark::DoNotOptimize(computeRating(stats));
}
BENCHMARK(BM_ComputeRatingLargest);

void BM_ComputeRatingNewPlayer(benchmark::State &state)
{
    TStatistics stats;
    // Small, uneven counts: 24 wins against 22 losses, with the wins falling and the losses rising
    // from entry to entry.
    stats.wins = {12, 8, 3, 1};
    stats.losses = {2, 5, 6, 9};
    for (auto _ : state)
        benchmark::DoNotOptimize(computeRating(stats));
}
BENCHMARK(BM_ComputeRatingNewPlayer);

void BM_LoadStatisticsAtStart(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kodavci/statistics.ini"));
    // Saved once before timing, so that each load has a record to read. The folder lives as long
    // as dir, which removes it at the end.
    StatisticsStore(path).saveStatistics(allCounters(999999));
    for (auto _ : state) {
        // A new store and new statistics each time, as at a real start; constructing them is part
        // of the measured time.
        StatisticsStore store(path);
        TStatistics stats;
        store.loadStatisticsAtStart(stats);
        benchmark::DoNotOptimize(stats);
    }
}
BENCHMARK(BM_LoadStatisticsAtStart)->Unit(benchmark::kMicrosecond);

void BM_SaveStatistics(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kodavci/statistics.ini"));
    StatisticsStore store(path);
    TStatistics stats = allCounters(1);
    for (auto _ : state) {
        ++stats.wins[0]; // a real change each time, as after a match
        store.saveStatistics(stats);
    }
}
BENCHMARK(BM_SaveStatistics)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
