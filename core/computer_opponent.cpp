/*
 * Keeps the pool of codes the computer may still guess and narrows it by the answers it has
 * received. A turn runs filterStep, drawGuess, then recordAnswer, which completes the history
 * entry the draw opened. The next filterStep reads that history.
 */
#include "core/computer_opponent.h"

#include <limits>

namespace kodavci {

void ComputerOpponent::reset()
{
    m_history.fill(TScoredGuess{});
    m_guessCount = 0;
    m_lastGuess = TCode{};
    m_lastScore = TScore{};
    m_answerOwed = false;
    fillPool(m_pool);
}

ComputerOpponent::FilterOutcome ComputerOpponent::filterStep(TOpponentLevel level,
                                                             RandomSource &random)
{
    random.reseedFromClock();
    // Drawn for every level, though jack and joe ignore it.
    const int b = random.below(5);
    bool filter = true;
    if (level == TOpponentLevel::averell)
        filter = b >= 2;
    else if (level == TOpponentLevel::william)
        filter = b >= 1;
    if (!filter)
        return FilterOutcome::skipped;
    // The newest entry is passed even while its answer is owed, and then shows 0 and 0.
    return filterPool(m_pool, m_history.data(), m_guessCount, level)
        ? FilterOutcome::contradiction
        : FilterOutcome::filtered;
}

TCode ComputerOpponent::drawGuess(RandomSource &random)
{
    if (m_pool.count == 0)
        return TCode{};
    // A match stops at 250 guesses; past 255 the counter stays put rather than
    // wrapping round onto the first history slot.
    if (m_guessCount < std::numeric_limits<std::uint8_t>::max())
        ++m_guessCount;
    m_lastScore = TScore{};
    // Pool codes start at index 1: with three left, r is 1 to 3.
    const int r = random.below(m_pool.count) + 1;
    m_lastGuess = m_pool.codes[std::size_t(r)];
    removeCode(m_pool, m_lastGuess);
    m_history[std::size_t(m_guessCount - 1)] = {m_lastGuess, 0, 0};
    m_answerOwed = true;
    return m_lastGuess;
}

void ComputerOpponent::recordAnswer(TScore score)
{
    // only the guess just drawn takes an answer
    if (!m_answerOwed)
        return;
    // Cleared so that a second answer to the same guess changes nothing.
    m_answerOwed = false;
    m_lastScore = score;
    m_history[std::size_t(m_guessCount - 1)] = {m_lastGuess, score.plus, score.minus};
}

TCode ComputerOpponent::makeComputerGuess(RandomSource &random,
                                          const std::function<TScore(const TCode &)> &scorer)
{
    if (m_pool.count == 0)
        return TCode{};
    const TCode guess = drawGuess(random);
    // Without a scorer the answer stays owed, and recordAnswer can still supply it.
    if (scorer)
        recordAnswer(scorer(guess));
    return guess;
}

} // namespace kodavci
