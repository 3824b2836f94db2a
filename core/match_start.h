// Pure pieces of a match start: the computer's secret, the greeting, the name prefix.
#pragma once

#include "core/clock.h"
#include "core/code.h"
#include "core/random.h"
#include "core/types.h"

#include <string>

namespace kodavci {

// Uniform over the 4536 admissible codes.
TCode drawComputerSecret(RandomSource &random);

// Four digits from 1..9, each drawn again while it repeats one already drawn
// (the "?" buttons of the new game dialog).
TCode drawRandomCode(RandomSource &random);

// The greeting for the first match of a run. `current` starts as "Welcome." and
// is returned unchanged when no rule applies.
std::string chooseGreeting(int startHour, int dayOfWeek, RandomSource &random,
                           std::string current = "Welcome.");

// The line shown at every match start of a run begun on 1 January or 31 December.
bool isNewYearDate(int month, int day);

std::string opponentPrefixFor(TOpponentLevel level);

inline constexpr const char *kNightSkyLine = "Look up, the stars are out tonight..";
inline constexpr const char *kMondayDawnLine = "Still missing someone far away.";

} // namespace kodavci
