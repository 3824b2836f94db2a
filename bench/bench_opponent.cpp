// Speed of the computer's side: scoring, the pool filter per level and history
// length, and one whole turn.
#include "core/candidate_pool.h"
#include "core/code.h"
#include "core/computer_opponent.h"
#include "core/random.h"

#include <benchmark/benchmark.h>
#include <vector>

using namespace kodavci;

namespace {

const TCandidatePool &fullPool()
{
    static const TCandidatePool pool = [] {
        TCandidatePool p;
        fillPool(p);
        return p;
    }();
    return pool;
}

// Distinct guesses answered truthfully for one secret, as a long match would collect.
std::vector<TScoredGuess> historyOf(int entries)
{
    const TCode secret = codeFromValue(5081);
    EngineRandom random(42u);
    TCandidatePool left = fullPool();
    std::vector<TScoredGuess> history;
    while (int(history.size()) < entries) {
        const TCode guess = left.codes[std::size_t(random.below(left.count) + 1)];
        removeCode(left, guess);
        if (guess == secret)
            continue;
        const TScore s = scoreGuess(guess, secret);
        history.push_back({guess, s.plus, s.minus});
    }
    return history;
}

void BM_scoreGuess(benchmark::State &state)
{
    const TCandidatePool &pool = fullPool();
    const TCode secret = codeFromValue(5081);
    int i = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scoreGuess(pool.codes[std::size_t(i)], secret));
        i = i == pool.count ? 1 : i + 1;
    }
}
BENCHMARK(BM_scoreGuess);

// Each run filters a full pool over the whole history, as the computer's turn does.
void BM_filterPool(benchmark::State &state)
{
    const auto level = TOpponentLevel(state.range(0));
    const std::vector<TScoredGuess> history = historyOf(int(state.range(1)));
    TCandidatePool pool;
    for (auto _ : state) {
        pool = fullPool();
        benchmark::DoNotOptimize(filterPool(pool, history.data(), int(history.size()), level));
        benchmark::ClobberMemory();
    }
    state.counters["left"] = pool.count;
}
BENCHMARK(BM_filterPool)
    ->ArgNames({"level", "history"})
    ->ArgsProduct({{0, 1, 2, 3}, {1, 10, 250}});

// The filter step and the guess of one turn, three guesses into a match.
void BM_computerTurn(benchmark::State &state)
{
    const auto level = TOpponentLevel(state.range(0));
    const TCode secret = codeFromValue(5081);
    auto scorer = [&secret](const TCode &c) { return scoreGuess(c, secret); };
    EngineRandom random(7u);
    ComputerOpponent start;
    for (int i = 0; i < 3; ++i) {
        start.filterStep(level, random);
        start.makeComputerGuess(random, scorer);
    }
    ComputerOpponent opponent;
    for (auto _ : state) {
        opponent = start;
        opponent.filterStep(level, random);
        benchmark::DoNotOptimize(opponent.makeComputerGuess(random, scorer));
    }
}
BENCHMARK(BM_computerTurn)->ArgName("level")->DenseRange(0, 3);

} // namespace

BENCHMARK_MAIN();
