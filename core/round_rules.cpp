#include "core/round_rules.h"

namespace kodavci {

RoundOutcome roundOutcome(const TMatchState &s, RoundMoment moment)
{
    const bool justFound = s.lastPlus == 4;
    switch (moment) {
    case RoundMoment::computerAnswered:
        // the computer's guess with the same number is always made before the decision
        if (s.found1 && s.computerFound)
            return RoundOutcome::draw;
        if (s.computerFound)
            return RoundOutcome::computerWon;
        if (s.found1)
            return RoundOutcome::player1Won;
        return RoundOutcome::goOn;
    case RoundMoment::secondPlayerGuessed:
        // player 2 always answers a player 1 who has found
        if (justFound)
            return s.found1 ? RoundOutcome::draw : RoundOutcome::player2Won;
        if (s.found1 && !s.found2)
            return RoundOutcome::player1Won;
        return RoundOutcome::goOn;
    case RoundMoment::ownGuessSent:
        // the peer's guess of this round is known only when it came first
        if (s.found1 && s.opponentAhead && s.opponentGuessNo == s.guessCount1)
            return s.found2 ? RoundOutcome::draw : RoundOutcome::player1Won;
        if (s.found2 && !s.found1)
            return RoundOutcome::player2Won;
        return RoundOutcome::goOn;
    case RoundMoment::peerGuessScored:
        // ahead, the peer waits for our guess of this round
        if (justFound)
            return s.opponentAhead ? RoundOutcome::goOn
                                   : (s.found1 ? RoundOutcome::draw : RoundOutcome::player2Won);
        if (s.found1)
            return RoundOutcome::player1Won;
        return RoundOutcome::goOn;
    }
    return RoundOutcome::goOn;
}

} // namespace kodavci
