// The one record of the running match.
#pragma once

#include "core/code.h"
#include "core/types.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kodavci {

enum class TGameMode : std::uint8_t { humanVsHuman, humanVsComputer, internet };

// Where the match is: over the internet it waits for the peer's code before it is played;
// the other modes start playing. An ended match takes no more guesses.
enum class TMatchPhase : std::uint8_t { awaitingCode, playing, over };

struct TMatchState {
    TGameMode mode = TGameMode::humanVsHuman;
    TOpponentLevel level = TOpponentLevel::william;
    bool autoScoring = true;
    // before the first match there is nothing to play
    TMatchPhase phase = TMatchPhase::awaitingCode;

    // the code the second board searches: none against the computer when the player scores
    // by hand and keeps it in mind (the computer's last guess stands for it once found)
    std::optional<TCode> firstSecret;
    // the code the first board searches: none over the internet until the peer's comes
    std::optional<TCode> secondSecret;
    // the latest guess of each board and its score
    TCode guess1;
    TCode guess2;
    TCode computerGuess;
    TScore score1;
    TScore score2;
    TScore computerScore;

    std::uint8_t guessCount1 = 0;
    std::uint8_t guessCount2 = 0;
    std::uint8_t computerGuessCount = 0;

    // the computer's pool ran empty: its side is finished without the code
    bool computerGaveUp = false;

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

    constexpr bool isVsComputer() const { return mode == TGameMode::humanVsComputer; }
    constexpr bool isInternet() const { return mode == TGameMode::internet; }
    constexpr bool matchOver() const { return phase == TMatchPhase::over; }
    // a side has found the code when its latest guess scored 4 plus
    constexpr bool found1() const { return guessCount1 > 0 && score1.plus == 4; }
    constexpr bool found2() const { return guessCount2 > 0 && score2.plus == 4; }
    // the computer's side is finished: it found the code or gave up
    constexpr bool computerFound() const
    {
        return computerGaveUp || (computerGuessCount > 0 && computerScore.plus == 4);
    }
};

} // namespace kodavci
