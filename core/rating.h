// The player's rating, derived from the eight result counters; never stored.
#pragma once

#include "core/statistics_record.h"

#include <cstdint>

namespace kodavci {

inline constexpr std::int32_t ratingMinimum = 0;
inline constexpr std::int32_t ratingMaximum = 999999;

// The rating of the counters, 0..999999. Only the number: the caller colours its square.
std::int32_t computeRating(const TStatistics &stats);

// The working value after the four tiers of steps, before rounding and limiting.
double ratingSum(const TStatistics &stats);

// The band colour of a rating as 0xRRGGBB.
std::uint32_t ratingBandColour(std::int32_t rating);

// The colour of the rating everybody starts with (and of a cleared record).
inline constexpr std::uint32_t ratingStartColour = 0x9191FF;

} // namespace kodavci
