// A random source that returns the given values in turn (each taken modulo n), then keeps
// returning 0. Reseeding changes nothing. For tests that force one branch.
#pragma once

#include "core/random.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace kodavci {

class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<int> values = {}) : m_values(std::move(values)) {}
    void reseedFromClock() override { ++m_reseeds; }
    int below(int n) override
    {
        if (n < 1 || m_next >= m_values.size())
            return 0;
        const int v = m_values[m_next++] % n;
        return v < 0 ? v + n : v;
    }
    void push(int v) { m_values.push_back(v); }
    int reseeds() const { return m_reseeds; }
    std::size_t remaining() const { return m_values.size() - m_next; }

private:
    std::vector<int> m_values;
    std::size_t m_next = 0;
    int m_reseeds = 0;
};

} // namespace kodavci
