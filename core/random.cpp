/*
 * Draws uniform integers from a seeded engine; one seed repeats one sequence.
 */
#include "core/random.h"

namespace kodavci {

EngineRandom::EngineRandom(MillisSource millisSinceMidnight)
    : m_millis(std::move(millisSinceMidnight))
{
    reseedFromClock();
}

EngineRandom::EngineRandom(std::uint32_t seed) : m_engine(seed) {}

void EngineRandom::reseedFromClock()
{
    // An engine built from a plain seed has no clock, so its sequence simply continues.
    if (m_millis)
        m_engine.seed(m_millis());
}

int EngineRandom::below(int n)
{
    if (n < 1)
        return 0;
    std::uniform_int_distribution<int> dist(0, n - 1);
    return dist(m_engine);
}

} // namespace kodavci
