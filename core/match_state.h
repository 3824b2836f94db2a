// The one record of the running match.
#pragma once

#include "core/code.h"
#include "core/types.h"

#include <cstdint>
#include <string>

namespace kodavci {

enum class TGameMode : std::uint8_t { humanVsHuman, humanVsComputer, internet };

// The win tallies, language and remark sit beside the per-match fields, so assigning a fresh
// TMatchState resets them too; copy over whatever has to outlast a match.
struct TMatchState {
    TGameMode mode = TGameMode::humanVsHuman;
    TOpponentLevel level = TOpponentLevel::william;
    bool autoScoring = true;

    TCode firstSecret;
    TCode secondSecret;
    TCode guess1;
    TCode guess2;
    TCode computerGuess;

    // One byte each: a count past 255 wraps to 0.
    std::uint8_t guessCount1 = 0;
    std::uint8_t guessCount2 = 0;
    std::uint8_t computerGuessCount = 0;
    std::uint8_t lastPlus = 0;
    std::uint8_t lastMinus = 0;

    bool found1 = false;
    bool found2 = false;
    bool computerFound = false;
    bool computerGaveUp = false;
    bool matchOver = false;

    std::uint8_t opponentGuessNo = 0;
    bool opponentAhead = false;

    std::uint8_t winTally1 = 0;
    std::uint8_t winTally2 = 0;

    TLanguage language = TLanguage::english;
    std::string opponentPrefix;
    std::string remark;

    // Until filled in, these read as midnight on 1 January 2000, a date isNewYearDate accepts.
    std::uint16_t startYear = 2000;
    std::uint16_t startMonth = 1;
    std::uint16_t startDay = 1;
    std::uint16_t startHour = 0;
    std::uint16_t startMinute = 0;
    std::uint16_t startSecond = 0;
    std::uint16_t startMsec = 0;

    // Both helpers derive from mode, so they cannot disagree with it; both are false for
    // humanVsHuman.
    constexpr bool isVsComputer() const { return mode == TGameMode::humanVsComputer; }
    constexpr bool isInternet() const { return mode == TGameMode::internet; }
};

} // namespace kodavci
