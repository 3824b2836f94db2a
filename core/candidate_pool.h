// The computer's candidates: every admissible code that its scored guesses have
// not yet ruled out, and the filter whose thoroughness sets each level's strength.
#pragma once

#include "core/code.h"
#include "core/types.h"

#include <array>
#include <cstdint>

namespace kodavci {

constexpr int kAdmissibleCodes = 4536;

// Live candidates are codes[1..count] in ascending order; slot 0 and the slots
// behind count are stale and never read.
struct TCandidatePool {
    std::array<TCode, kAdmissibleCodes + 1> codes{};
    std::uint16_t count = 0;
};

// One guess of the computer with the answer it got.
struct TScoredGuess {
    TCode code;
    std::uint8_t plus = 0;
    std::uint8_t minus = 0;
};

// Every admissible code, 1023 .. 9876, ascending.
void fillPool(TCandidatePool &pool);

// Removes the live entry equal to code, keeping the order of the others; a code
// that is not live changes nothing.
void removeCode(TCandidatePool &pool, const TCode &code);

// One pass per history entry, in order. After each removal the cursor passes over
// the next live codes unexamined (averell 10, william 6, jack 2, joe none), so only
// joe leaves exactly the codes consistent with every answer. Returns true when the
// pool ran empty: the answers contradict each other, and filtering stopped at once.
// An empty pool is left alone (false): there is nothing to examine.
bool filterPool(TCandidatePool &pool, const TScoredGuess *history, int historyCount,
                TOpponentLevel level);

// A candidate fits an answer when, guessed against the answered code, it would
// have been given the same answer.
inline bool isConsistent(const TCode &candidate, const TScoredGuess &entry)
{
    const TScore s = scoreGuess(candidate, entry.code);
    return s.plus == entry.plus && s.minus == entry.minus;
}

} // namespace kodavci
