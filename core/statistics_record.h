// The player's stored results against the computer and the two preferences kept with them.
#pragma once

#include <array>
#include <cstdint>

namespace kodavci {

struct TStatistics {
    // Indexed by TOpponentLevel: averell, william, jack, joe. Stored as "A".."D" and "E".."H".
    std::array<std::int32_t, 4> wins{};
    std::array<std::int32_t, 4> losses{};
    bool turkish = false;          // "I"
    std::uint16_t initMark = 0;    // "J": 1101 once a start-up found the store damaged
    std::uint8_t portrait = 1;     // "K": the portrait clicked last, 0..9

    // The eight counters in stored order A..H: wins first, then losses.
    std::int32_t &counter(int index) { return index < 4 ? wins[index] : losses[index - 4]; }
    std::int32_t counter(int index) const { return index < 4 ? wins[index] : losses[index - 4]; }
    void clearCounters()
    {
        wins.fill(0);
        losses.fill(0);
    }

    bool operator==(const TStatistics &) const = default;
};

// Where a changed record goes: the store between runs, or nowhere in a test.
class StatisticsSink {
public:
    virtual ~StatisticsSink() = default;
    virtual void saveStatistics(const TStatistics &stats) = 0;
};

} // namespace kodavci
