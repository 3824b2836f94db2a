// Pure pieces of a match start: the computer's secret, the greeting, the name prefix.
#pragma once

#include "core/clock.h"
#include "core/code.h"
#include "core/match_state.h"
#include "core/random.h"
#include "core/types.h"

#include <optional>
#include <string>

namespace kodavci {

// The choices of the start button, and the codes the match starts with.
struct MatchSetup {
    TGameMode mode = TGameMode::humanVsComputer;
    TOpponentLevel level = TOpponentLevel::william;
    bool autoScoring = true;
    bool resetScores = false;
    // the first player's code; none against the computer when the player scores by hand
    // and keeps it in mind
    std::optional<TCode> firstSecret;
    // the second player's code, or the computer's (drawn as the match starts when the setup
    // has none); none in an internet match, whose peer sends its own
    std::optional<TCode> secondSecret;
};

// A match against the computer with the computer's code drawn into it when it has none, as
// the "?" buttons draw the players' own; any other setup as it is.
MatchSetup withComputerSecret(MatchSetup setup, RandomSource &random);

// The date of the run, and the time of day a chat time stamp refreshes.
void setStartDate(TMatchState &s, const LocalTime &t);
void setTimeOfDay(TMatchState &s, const LocalTime &t);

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
