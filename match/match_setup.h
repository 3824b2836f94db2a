// What the New Game dialog is shown and what it gives back. The dialog reads a context and
// returns a result; the controller applies it, so a cancelled dialog changes nothing.
#pragma once

#include "core/code.h"
#include "core/match_start.h"
#include "core/match_state.h"
#include "core/types.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace kodavci {

class RandomSource;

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
// A dialog's result with the computer's code drawn into the match it starts, when it has none
// (applyNewGame draws it as well, so a dialog's result may go to it as it is).
NewGameResult withComputerSecret(NewGameResult result, RandomSource &random);

} // namespace kodavci
