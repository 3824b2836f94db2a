#include "core/rating.h"

#include "core/extended_add.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kodavci {

namespace {

// A step is either a whole number or one of the two fractions.
struct Step {
    int whole = 0;
    const ExtendedValue *fraction = nullptr;
};

struct Tier {
    double bound;
    bool atLeast; // false: steps run while r < bound; true: while r >= bound
    std::array<Step, 8> steps;
};

constexpr Step w(int v) { return Step{v, nullptr}; }
constexpr Step tenth{0, &extendedTenth};
constexpr Step hundredth{0, &extendedHundredth};

// Counters in stored order: wins against averell, william, jack, joe, then losses.
// Gains shrink and losses grow as the rating climbs.
constexpr std::array<Tier, 4> kTiers{{
    {1400.0, false, {w(6), w(14), w(21), w(32), w(-14), w(-12), w(-6), w(-4)}},
    {1800.0, false, {w(1), w(5), w(14), w(21), w(-37), w(-24), w(-12), w(-5)}},
    {2300.0, false, {tenth, w(1), w(9), w(11), w(-48), w(-37), w(-17), w(-6)}},
    {2300.0, true, {hundredth, tenth, w(3), w(7), w(-54), w(-48), w(-21), w(-7)}},
}};

constexpr std::int64_t kTwo53 = std::int64_t{1} << 53;
constexpr double kTwo62 = 4611686018427387904.0;

bool holds(const Tier &tier, double r)
{
    return tier.atLeast ? r >= tier.bound : r < tier.bound;
}

double singleStep(double r, const Step &step)
{
    return addThroughExtended(r, step.fraction ? *step.fraction : extendedInteger(step.whole));
}

// Up to `limit` more steps while n + i*delta < bound (delta > 0), with n < bound.
std::int64_t stepsBelow(std::int64_t n, std::int64_t delta, double bound, std::int64_t limit)
{
    if (bound >= kTwo62)
        return limit;
    const auto top = static_cast<std::int64_t>(std::ceil(bound));
    return std::min(limit, (top - n + delta - 1) / delta);
}

// Steps that provably give the same doubles as taking them one by one, done at once.
// Returns how many were taken (0: the caller takes a single step).
//
// A whole step added to r = N * 2^j (N odd or r whole) is exact while the sum stays
// below 2^53 * 2^j, so a run of them is r + k*s. A fraction added to r in the binade
// [2^e, 2^(e+1)) always rounds to the same multiple D of r's ulp, as long as the sum
// stays inside the binade and no tie is involved, so a run of them is r + k*D*ulp.
std::int64_t takeRun(double &r, const Step &step, const Tier &tier, std::int64_t remaining)
{
    if (!std::isfinite(r) || std::fabs(r) >= 9007199254740992.0) // 2^53
        return 0;

    int e = 0;
    const double f = std::frexp(r, &e); // r = f * 2^e, |f| in [0.5, 1)
    if (!step.fraction) {
        if (step.whole == 0)
            return 0;
        // r = n * 2^j with j <= 0 and n as small as it goes.
        std::int64_t n = 0;
        int j = 0;
        if (r == std::floor(r)) {
            n = static_cast<std::int64_t>(r);
        } else {
            std::int64_t m = static_cast<std::int64_t>(std::ldexp(f, 53));
            j = e - 53;
            while ((m & 1) == 0) {
                m /= 2;
                ++j;
            }
            n = m;
        }
        if (-j > 56)
            return 0;
        const std::int64_t s = step.whole * (std::int64_t{1} << -j);
        std::int64_t k = remaining;
        if (s > 0)
            k = std::min(k, (kTwo53 - 1 - n) / s);
        else
            k = std::min(k, (n + kTwo53 - 1) / -s);
        if (!tier.atLeast && s > 0) {
            k = stepsBelow(n, s, std::ldexp(tier.bound, -j), k);
        } else if (tier.atLeast && s < 0) {
            const double floorScaled = std::ldexp(tier.bound, -j);
            if (floorScaled < kTwo62) {
                const auto lowest = static_cast<std::int64_t>(std::ceil(floorScaled));
                // n + i*s >= lowest for i = 0 .. k-1
                k = std::min(k, (n - lowest) / -s + 1);
            }
        }
        if (k < 1)
            return 0;
        r = std::ldexp(static_cast<double>(n + k * s), j);
        return k;
    }

    // A fraction: only ever added to a positive r in these tiers.
    if (r <= 0.0)
        return 0;
    const int binade = e - 1;              // r in [2^binade, 2^(binade+1))
    const int ulpExponent = binade - 52;
    const int gridExponent = binade - 63;  // spacing of extended values in the binade
    const auto n = static_cast<std::int64_t>(std::ldexp(r, -ulpExponent));
    const ExtendedValue &x = *step.fraction;
    if (x.negative)
        return 0;
    // x rounded to the extended grid of the binade, in grid units.
    const int shift = gridExponent - x.exponent;
    if (shift <= 0 || shift >= 64)
        return 0;
    std::uint64_t q = x.mantissa >> shift;
    const std::uint64_t rest = x.mantissa & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (q & 1u)))
        ++q;
    // Then to the double grid: 2^11 extended units make one ulp.
    const std::uint64_t below = q & 2047u;
    if (below == 1024u)
        return 0; // a tie: the result depends on the parity of r
    const auto d = static_cast<std::int64_t>((q >> 11) + (below > 1024u ? 1 : 0));
    if (d == 0)
        return 0;
    std::int64_t k = std::min(remaining, (kTwo53 - 2 - n) / d);
    if (!tier.atLeast)
        k = stepsBelow(n, d, std::ldexp(tier.bound, -ulpExponent), k);
    if (k < 1)
        return 0;
    r = std::ldexp(static_cast<double>(n + k * d), ulpExponent);
    return k;
}

void runCounter(double &r, std::int64_t &remaining, const Step &step, const Tier &tier)
{
    while (remaining > 0 && holds(tier, r)) {
        const std::int64_t taken = takeRun(r, step, tier, remaining);
        if (taken > 0) {
            remaining -= taken;
            continue;
        }
        const double next = singleStep(r, step);
        --remaining;
        if (next == r) {
            // r no longer moves, so neither does the condition: the rest is spent alike.
            remaining = 0;
            break;
        }
        r = next;
    }
}

double roundHalfEven(double r)
{
    const double lower = std::floor(r);
    const double fraction = r - lower;
    if (fraction > 0.5)
        return lower + 1.0;
    if (fraction < 0.5)
        return lower;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

} // namespace

double ratingSum(const TStatistics &stats)
{
    std::array<std::int64_t, 8> remaining{};
    for (int i = 0; i < 8; ++i)
        remaining[i] = stats.counter(i);

    double r = 1000.0;
    for (const Tier &tier : kTiers) {
        for (int i = 0; i < 8; ++i)
            runCounter(r, remaining[i], tier.steps[i], tier);
    }
    return r;
}

std::int32_t computeRating(const TStatistics &stats)
{
    const double rounded =
        std::clamp(roundHalfEven(ratingSum(stats)), double(ratingMinimum), double(ratingMaximum));
    return static_cast<std::int32_t>(rounded);
}

std::uint32_t ratingBandColour(std::int32_t rating)
{
    if (rating < 500)
        return 0xFFFFFF;
    if (rating < 1000)
        return 0x33CC66;
    if (rating < 1400)
        return 0x9191FF;
    if (rating < 1800)
        return 0x50009F;
    if (rating < 2300)
        return 0xFFFF00;
    return 0xFF0000;
}

} // namespace kodavci
