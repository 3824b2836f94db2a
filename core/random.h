// The one random source of the game. Everything that draws takes it by reference,
// so tests can script the draws or seed them.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace kodavci {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Seeds again from the time of day (milliseconds since midnight).
    virtual void reseedFromClock() = 0;
    // A uniform integer from 0 to n - 1; 0 when n < 1.
    virtual int below(int n) = 0;
};

// A Mersenne twister seeded from a time-of-day source.
class EngineRandom : public RandomSource {
public:
    using MillisSource = std::function<std::uint32_t()>;
    explicit EngineRandom(MillisSource millisSinceMidnight);
    explicit EngineRandom(std::uint32_t seed);

    void reseedFromClock() override;
    int below(int n) override;
    void seed(std::uint32_t s) { m_engine.seed(s); }

private:
    MillisSource m_millis;
    std::mt19937 m_engine;
};

} // namespace kodavci
