// The end of a round and the internet turn: what the match state says at the moments the
// guess cycle and the peer's guesses reach. Pure: the caller acts on the answer.
#pragma once

#include "core/match_state.h"

#include <cstdint>

namespace kodavci {

// Where the match asks.
enum class RoundMoment : std::uint8_t {
    computerAnswered,   // vs computer: the human's guess and the computer's answer are made
    secondPlayerGuessed, // two players: player 2's guess is scored
    ownGuessSent,       // internet: our guess is scored and gone to the peer
    peerGuessScored,    // internet: the peer's guess is scored against our code
};

enum class RoundOutcome : std::uint8_t { goOn, draw, player1Won, player2Won, computerWon };

// Reads found1, found2, computerFound, lastPlus (the guess just scored), opponentAhead,
// opponentGuessNo and guessCount1; a finished side waits for the other's guess of the
// same round.
RoundOutcome roundOutcome(const TMatchState &state, RoundMoment moment);

// Internet: a player may be one guess ahead of the peer, no more.
constexpr bool mayGuessNow(const TMatchState &s)
{
    return !s.isInternet() || s.guessCount1 <= s.guessCount2;
}

// Internet: our guess just taken goes to the peer when the peer still owes this round's
// guess, or when the peer's guess of this round came first.
constexpr bool guessGoesToPeer(const TMatchState &s)
{
    return s.opponentGuessNo < s.guessCount1
           || (s.opponentAhead && s.opponentGuessNo == s.guessCount1);
}

} // namespace kodavci
