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

int ScriptedRandom::below(int n)
{
    if (n < 1 || m_next >= m_values.size())
        return 0;
    const int v = m_values[m_next++] % n;
    return v < 0 ? v + n : v;
}

} // namespace kodavci
