// How strong each level is: the computer plays with automatic scoring against
// every admissible code, several rounds each, and the guesses it needs are counted.
//
//   kodavci_strength [rounds] [seed]
#include "core/candidate_pool.h"
#include "core/code.h"
#include "core/computer_opponent.h"
#include "core/random.h"
#include "core/types.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

using namespace kodavci;

namespace {

// Ends a match that would otherwise run on. Such a match is not a give-up: it enters the mean with
// 250 guesses.
constexpr int kGuessLimit = 250;

struct Outcome {
    int guesses = 0;
    // True when the pool was empty or the filter met a contradiction, so the secret was not found.
    bool gaveUp = false;
};

// The computer's turns of one match, in the order the match controller runs them.
Outcome playMatch(ComputerOpponent &opponent, TOpponentLevel level, const TCode &secret,
                  RandomSource &random)
{
    // One opponent serves all matches, so what it learned about the last secret has to go first.
    opponent.reset();
    auto scorer = [&secret](const TCode &c) { return scoreGuess(c, secret); };
    for (;;) {
        if (opponent.poolEmpty())
            return {opponent.guessCount(), true};
        // The filter runs before the guess, so that the guess can take the answers so far into
        // account.
        if (opponent.filterStep(level, random) == ComputerOpponent::FilterOutcome::contradiction)
            return {opponent.guessCount(), true};
        opponent.makeComputerGuess(random, scorer);
        if (opponent.lastScore().plus == 4 || opponent.guessCount() >= kGuessLimit)
            return {opponent.guessCount(), false};
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Text that is no number reads as 0 and is raised to 1, so at least one round is played.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 1u;
    // Indexed by the same number that is cast to TOpponentLevel below, so the order must match the
    // enum's values.
    const char *names[] = {"averell", "william", "jack", "joe"};

    // A pool of its own that is never filtered, so it keeps listing every secret.
    TCandidatePool secrets;
    fillPool(secrets);
    std::map<int, long> distribution[4];
    int longest = 0;
    ComputerOpponent opponent;

    std::printf("%d rounds against each of the %d codes, seed %u\n", rounds, int(secrets.count), seed);
    for (int l = 0; l < 4; ++l) {
        // Each level has its own generator: with seed 1 they start from 1, 2, 3 and 4. How many
        // numbers one level draws cannot shift the next level's sequence.
        EngineRandom random(seed + unsigned(l));
        long total = 0, matches = 0, gaveUp = 0, limit = 0;
        int most = 0;
        for (int round = 0; round < rounds; ++round) {
            // Live codes start at slot 1; slot 0 is stale.
            for (int i = 1; i <= secrets.count; ++i) {
                const Outcome o = playMatch(opponent, TOpponentLevel(l), secrets.codes[std::size_t(i)], random);
                // Left out of the mean, the maximum and the distribution, and reported only as a
                // count.
                if (o.gaveUp) {
                    ++gaveUp;
                    continue;
                }
                if (o.guesses >= kGuessLimit)
                    ++limit;
                total += o.guesses;
                ++matches;
                most = std::max(most, o.guesses);
                ++distribution[l][o.guesses];
            }
        }
        longest = std::max(longest, most);
        // With no finished match the mean is printed as 0 instead of dividing by zero.
        std::printf("%s mean %.2f max %d gaveup %ld", names[l], matches ? double(total) / matches : 0.0,
                    most, gaveUp);
        if (limit)
            std::printf(" limit %ld", limit);
        std::printf("\n");
    }

    std::printf("\nguesses %9s %9s %9s %9s\n", names[0], names[1], names[2], names[3]);
    for (int g = 1; g <= longest; ++g) {
        std::printf("%7d", g);
        for (int l = 0; l < 4; ++l) {
            // Looked up with find, since indexing would insert an entry for each missing count.
            const auto it = distribution[l].find(g);
            std::printf(" %9ld", it == distribution[l].end() ? 0L : it->second);
        }
        std::printf("\n");
    }
    return 0;
}
