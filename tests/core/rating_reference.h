// The rating computed the slow way, one step at a time exactly as the rules read, with
// the sums done by the compiler's long double where it is the extended format.
#pragma once

#include "core/extended_add.h"
#include "core/statistics_record.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace kodavci::test {

inline double referenceAdd(double r, ExtendedValue step)
{
    return nativeLongDoubleIsExtended() ? addThroughNativeLongDouble(r, step) : addThroughExtended(r, step);
}

// The working value after the four tiers, before rounding and limiting.
inline double referenceRatingSum(const TStatistics &stats)
{
    struct Tier {
        double bound;
        bool atLeast;
        std::array<ExtendedValue, 8> steps;
    };
    const auto i = [](int v) { return extendedInteger(v); };
    const std::array<Tier, 4> tiers{{
        {1400, false, {i(6), i(14), i(21), i(32), i(-14), i(-12), i(-6), i(-4)}},
        {1800, false, {i(1), i(5), i(14), i(21), i(-37), i(-24), i(-12), i(-5)}},
        {2300, false, {extendedTenth, i(1), i(9), i(11), i(-48), i(-37), i(-17), i(-6)}},
        {2300, true, {extendedHundredth, extendedTenth, i(3), i(7), i(-54), i(-48), i(-21), i(-7)}},
    }};
    std::array<std::int64_t, 8> c{};
    for (int k = 0; k < 8; ++k)
        c[k] = stats.counter(k);
    double r = 1000.0;
    for (const Tier &tier : tiers) {
        for (int k = 0; k < 8; ++k) {
            while (c[k] > 0 && (tier.atLeast ? r >= tier.bound : r < tier.bound)) {
                r = referenceAdd(r, tier.steps[k]);
                --c[k];
            }
        }
    }
    return r;
}

inline std::int32_t referenceRating(const TStatistics &stats)
{
    const double r = std::nearbyint(referenceRatingSum(stats)); // default mode: ties to even
    return r < 0 ? 0 : r > 999999 ? 999999 : static_cast<std::int32_t>(r);
}

} // namespace kodavci::test
