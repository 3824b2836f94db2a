// The computer's side of a match: its pool, its scored guesses and the two steps
// of its turn that draw at random. The match controller runs the rest of the turn
// (the empty-pool check, the remarks, the board line and the end flags).
#pragma once

#include "core/candidate_pool.h"
#include "core/code.h"
#include "core/random.h"
#include "core/types.h"

#include <array>
#include <cstdint>
#include <functional>

namespace kodavci {

class ComputerOpponent {
public:
    static constexpr int kHistorySlots = 1000;

    ComputerOpponent() { reset(); }

    // New game: every history slot zero, no guesses, a full pool.
    void reset();

    bool poolEmpty() const { return m_pool.count == 0; }
    const TCandidatePool &pool() const { return m_pool; }
    std::uint8_t guessCount() const { return m_guessCount; }

    // The scored guesses of this match, oldest first: guessCount() entries.
    const TScoredGuess *history() const { return m_history.data(); }
    // Guess number n, counted from 1 like the board lines.
    const TScoredGuess &historyEntry(int n) const { return m_history[std::size_t(n - 1)]; }

    enum class FilterOutcome { skipped, filtered, contradiction };
    // Reseeds, then b := below(5) decides whether the pool is filtered this turn:
    // averell when b >= 2, william when b >= 1, jack and joe always. On a
    // contradiction the pool is empty and the computer has to give up.
    FilterOutcome filterStep(TOpponentLevel level, RandomSource &random);

    // The computer's guess is two steps, and whoever asks for its answer does so in between.
    // drawGuess draws a guess uniformly from the pool (no new seed), takes it out of the
    // pool and records it as the next history entry, scored 0 and 0 until recordAnswer
    // gives its score. The pool must not be empty (the turn gives up before that); if it
    // is, nothing happens and an all-zero code is returned.
    TCode drawGuess(RandomSource &random);
    void recordAnswer(TScore score);

    // Both steps, with the answer computed (simulations of whole matches).
    TCode makeComputerGuess(RandomSource &random,
                            const std::function<TScore(const TCode &)> &scorer);

    TCode lastGuess() const { return m_lastGuess; }
    TScore lastScore() const { return m_lastScore; }

private:
    TCandidatePool m_pool;
    std::array<TScoredGuess, kHistorySlots> m_history{};
    std::uint8_t m_guessCount = 0;
    TCode m_lastGuess;
    TScore m_lastScore;
    bool m_answerOwed = false;
};

} // namespace kodavci
