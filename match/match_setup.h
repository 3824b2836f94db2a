// What the New Game dialog is shown and what it gives back. The dialog reads a context and
// returns a result; the controller applies it, so a cancelled dialog changes nothing.
#pragma once

#include "core/code.h"
#include "core/match_state.h"
#include "core/types.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace kodavci {

class RandomSource;

// The choices of the start button, and the codes the match starts with.
struct MatchSetup {
    TGameMode mode = TGameMode::humanVsComputer;
    TOpponentLevel level = TOpponentLevel::william;
    bool autoScoring = true;
    bool resetScores = false;
    // the first player's code; none against the computer when the player scores by hand
    // and keeps it in mind
    std::optional<TCode> firstSecret;
    // the second player's code, or the computer's, drawn by whoever starts the match
    // (withComputerSecret); none in an internet match, whose peer sends its own
    std::optional<TCode> secondSecret;
};

// A match against the computer with the computer's code drawn into it, as the "?" buttons
// draw the players' own; any other setup as it is.
MatchSetup withComputerSecret(MatchSetup setup, RandomSource &random);

// What the dialog shows: the mode and level of the match before, and this run's tallies.
struct NewGameContext {
    TOpponentLevel level = TOpponentLevel::william;
    bool isVsComputer = false;
    std::uint8_t winTally1 = 0;
    std::uint8_t winTally2 = 0;
};

// What the dialog was used for. The click-time effects of its buttons (the level, the mode
// radios clearing the internet flag and the tallies, the "?" codes) are collected here and
// take effect when the match starts.
struct NewGameResult {
    // the level clicked last; a started match carries it in its setup
    TOpponentLevel level = TOpponentLevel::william;
    bool talliesCleared = false;
    // the mode, the level, the codes ("?" draws into the boxes) and the rest; empty when
    // closed without starting a match
    std::optional<MatchSetup> start;
};

// The level the dialog offers first: averell never, jack and joe stay from the match before.
TOpponentLevel offeredLevel(TOpponentLevel previous);
// The result of a dialog that has just opened, before any click.
NewGameResult initialNewGameResult(const NewGameContext &context);
// A dialog's result with the computer's code drawn into the match it starts.
NewGameResult withComputerSecret(NewGameResult result, RandomSource &random);

} // namespace kodavci
