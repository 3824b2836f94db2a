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

// Returns the given values in turn (each taken modulo n), then keeps returning 0.
// Reseeding changes nothing. Meant for tests that force one branch.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<int> values = {}) : m_values(std::move(values)) {}
    void reseedFromClock() override { ++m_reseeds; }
    int below(int n) override;
    void push(int v) { m_values.push_back(v); }
    int reseeds() const { return m_reseeds; }
    std::size_t remaining() const { return m_values.size() - m_next; }

private:
    std::vector<int> m_values;
    std::size_t m_next = 0;
    int m_reseeds = 0;
};

} // namespace kodavci
