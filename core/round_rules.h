// The match's moves. Each takes the state and what was played (a code, an answer), writes the
// counters, the scores and the tallies, and says what happened; the caller only shows it.
// Pure: no screen, no peer, no dice.
#pragma once

#include "core/match_start.h"
#include "core/match_state.h"

#include <cstdint>
#include <string>

namespace kodavci {

enum class RoundOutcome : std::uint8_t { goOn, draw, player1Won, player2Won, computerWon };

// The last guess a side may take: the 8-bit counters never wrap.
inline constexpr std::uint8_t kMaxGuessCount = 255;
// Player 2's or the computer's guess that stops a match played to it.
inline constexpr std::uint8_t kGuessLimit = 250;
// Player 1's guess from which the boards scroll.
inline constexpr std::uint8_t kScrollingGuess = 13;

// What one move did.
struct TMove {
    // false: refused (the match is not being played, no code was typed, it is not this side's
    // turn, a counter is at its end, or there is no code to score against); nothing changed
    bool taken = false;
    // internet: a code is missing, ours or the peer's; the match is over and nothing else happens
    bool codeMissing = false;
    std::uint8_t number = 0;   // the guess's number on its board
    TCode code;
    TScore score;
    std::string line;          // the board line
    bool startsScrolling = false;
    // internet: our guess goes to the peer
    bool sentToPeer = false;
    RoundOutcome outcome = RoundOutcome::goOn;
    // the guess limit stops the match after this move (after its outcome, if any)
    bool atGuessLimit = false;
    // the tallies as they were before a won match was counted
    std::uint8_t winTally1Before = 0;
    std::uint8_t winTally2Before = 0;
};

// The match that starts with these choices; the tallies stay unless the setup clears them, and
// the language and the clock stay.
void startRound(TMatchState &s, const MatchSetup &setup);

// Player 1's guess: typed as four characters, or none when the box held fewer or more.
// Against the computer the round is decided once the computer has answered.
TMove firstPlayerGuess(TMatchState &s, const std::optional<TCode> &guess);
// Two players: player 2's guess.
TMove secondPlayerGuess(TMatchState &s, const std::optional<TCode> &guess);
// Internet: the peer's guess, scored against our code.
TMove peerGuess(TMatchState &s, const TCode &guess);

// Internet: the peer's code. A code after a guess of the peer, or over a new connection after
// the peer left, starts the match again; true when it did.
bool peerCode(TMatchState &s, const TCode &code, bool peerLeft);
// Internet: a later code of the peer stands for the one before it, with nothing restarted.
void replacePeerCode(TMatchState &s, const TCode &code);

// Against the computer: its guess with the answer it got (computed or the human's).
TMove computerGuessAnswered(TMatchState &s, const TCode &guess, TScore answer);
// Against the computer: its pool ran empty, so it has no guess; its side is finished.
TMove computerGivesUp(TMatchState &s);

// The human gives up: the running match against the computer is lost as a lost match is.
// False when there is no such match.
bool giveUp(TMatchState &s);
// The match ends undecided: nothing is counted (no answer to the score dialog, the peer gone).
void endUndecided(TMatchState &s);

// The code shown over the second board at the end: against the computer scored by hand only
// the computer's finding guess tells it.
std::optional<TCode> shownFirstSecret(const TMatchState &s);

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

// Two players: the other side has found the code and this one has its last guess of the round.
constexpr bool hasLastGuess(const TMatchState &s, bool firstPlayer)
{
    return s.mode == TGameMode::humanVsHuman && !s.matchOver()
           && (firstPlayer ? s.found2() && s.guessCount1 < s.guessCount2
                           : s.found1() && s.guessCount2 < s.guessCount1);
}

} // namespace kodavci
