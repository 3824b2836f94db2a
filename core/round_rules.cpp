#include "core/round_rules.h"

#include "core/seven_segment_table.h"

namespace kodavci {

namespace {

void scoreInto(TMove &m, std::uint8_t number, const TCode &guess, const TCode &secret)
{
    m.taken = true;
    m.number = number;
    m.code = guess;
    m.score = scoreGuess(guess, secret);
    m.line = boardLine(number, guess, m.score.plus, m.score.minus);
}

// Both sides have guessed as often: the round is complete.
RoundOutcome decideRound(bool firstFound, bool secondFound)
{
    if (firstFound && secondFound)
        return RoundOutcome::draw;
    if (firstFound)
        return RoundOutcome::player1Won;
    if (secondFound)
        return RoundOutcome::player2Won;
    return RoundOutcome::goOn;
}

// The computer's guess with the same number is always made before the decision; a computer
// that gave up counts as finished.
RoundOutcome decideAgainstComputer(const TMatchState &s)
{
    if (s.found1() && s.computerFound())
        return RoundOutcome::draw;
    if (s.computerFound())
        return RoundOutcome::computerWon;
    if (s.found1())
        return RoundOutcome::player1Won;
    return RoundOutcome::goOn;
}

// Every end: scored by hand, the computer's finding guess is the human's code.
void close(TMatchState &s)
{
    s.phase = TMatchPhase::over;
    if (s.isVsComputer() && !s.autoScoring && !s.computerGaveUp && s.computerGuessCount > 0
        && s.computerScore.plus == 4)
        s.firstSecret = s.computerGuess;
}

// A decided round ends the match and counts the winner's tally.
void finish(TMatchState &s, TMove &m)
{
    m.winTally1Before = s.winTally1;
    m.winTally2Before = s.winTally2;
    switch (m.outcome) {
    case RoundOutcome::goOn: return;
    case RoundOutcome::draw: break;
    case RoundOutcome::player1Won: ++s.winTally1; break;
    case RoundOutcome::player2Won:
    case RoundOutcome::computerWon: ++s.winTally2; break;
    }
    // both back to 0 once either passes 99, before they are drawn
    normaliseTallies(s.winTally1, s.winTally2);
    close(s);
}

// Only player 2's and the computer's counters are tested, so two players stop on the first
// player's guess after the second player's 250th.
void stopAtGuessLimit(TMatchState &s, TMove &m)
{
    if (s.guessCount2 == kGuessLimit || s.computerGuessCount == kGuessLimit) {
        m.atGuessLimit = true;
        close(s);
    }
}

bool isSecret(const std::optional<TCode> &code)
{
    return code && secretOrNone(*code);
}

} // namespace

void startRound(TMatchState &s, const MatchSetup &setup)
{
    s.mode = setup.mode;
    s.level = setup.level;
    s.autoScoring = setup.autoScoring;
    // over the internet the boxes stay closed until the peer's code comes
    s.phase = s.isInternet() ? TMatchPhase::awaitingCode : TMatchPhase::playing;
    s.firstSecret = setup.firstSecret;
    s.secondSecret = setup.secondSecret;
    s.score1 = s.score2 = s.computerScore = TScore{};
    s.computerGaveUp = s.opponentAhead = false;
    s.opponentGuessNo = 0;
    s.computerGuessCount = s.guessCount1 = s.guessCount2 = 0;
    if (setup.resetScores)
        s.winTally1 = s.winTally2 = 0;
    s.opponentPrefix = opponentPrefixFor(s.level);
}

TMove firstPlayerGuess(TMatchState &s, const std::optional<TCode> &guess)
{
    TMove m;
    // a code whose first digit is 0 is no code; this is asked on every click
    if (s.isInternet() && (!isSecret(s.firstSecret) || !isSecret(s.secondSecret))) {
        s.phase = TMatchPhase::over;
        m.codeMissing = true;
        return m;
    }
    if (s.phase != TMatchPhase::playing || !guess || !mayGuessNow(s)
        || s.guessCount1 == kMaxGuessCount || !s.secondSecret)
        return m;
    ++s.guessCount1;
    m.startsScrolling = s.guessCount1 == kScrollingGuess;
    s.guess1 = *guess;
    scoreInto(m, s.guessCount1, *guess, *s.secondSecret);
    s.score1 = m.score;
    switch (s.mode) {
    case TGameMode::humanVsComputer:
        // decided once the computer has answered
        break;
    case TGameMode::humanVsHuman:
        // player 2 began this round: it is complete now
        if (s.guessCount1 == s.guessCount2)
            m.outcome = decideRound(s.found1(), s.found2());
        finish(s, m);
        stopAtGuessLimit(s, m);
        break;
    case TGameMode::internet:
        m.sentToPeer = guessGoesToPeer(s);
        if (!m.sentToPeer) {
            stopAtGuessLimit(s, m);
            break;
        }
        // the peer's guess of this round is known only when it came first
        if (s.found1() && s.opponentAhead && s.opponentGuessNo == s.guessCount1)
            m.outcome = s.found2() ? RoundOutcome::draw : RoundOutcome::player1Won;
        else if (s.found2() && !s.found1())
            m.outcome = RoundOutcome::player2Won;
        finish(s, m);
        break;
    }
    return m;
}

TMove secondPlayerGuess(TMatchState &s, const std::optional<TCode> &guess)
{
    TMove m;
    if (s.mode != TGameMode::humanVsHuman || s.phase != TMatchPhase::playing || !guess
        || s.guessCount2 == kMaxGuessCount || !s.firstSecret)
        return m;
    ++s.guessCount2;
    s.guess2 = *guess;
    scoreInto(m, s.guessCount2, *guess, *s.firstSecret);
    s.score2 = m.score;
    // whoever began and found leaves the other the equal last guess
    if (s.guessCount2 == s.guessCount1)
        m.outcome = decideRound(s.found1(), s.found2());
    finish(s, m);
    return m;
}

TMove peerGuess(TMatchState &s, const TCode &guess)
{
    TMove m;
    if (s.guessCount2 == kMaxGuessCount)
        return m;
    if (s.opponentGuessNo < kMaxGuessCount)
        ++s.opponentGuessNo;
    if (s.phase == TMatchPhase::over || !s.firstSecret)
        return m;
    ++s.guessCount2;
    // true only while the peer's guess of this round came before ours
    s.opponentAhead = s.guessCount2 > s.guessCount1;
    s.guess2 = guess;
    scoreInto(m, s.guessCount2, guess, *s.firstSecret);
    s.score2 = m.score;
    // ahead, the peer waits for our guess of this round
    if (s.found2())
        m.outcome = s.opponentAhead ? RoundOutcome::goOn
                                    : (s.found1() ? RoundOutcome::draw : RoundOutcome::player2Won);
    else if (s.found1())
        m.outcome = RoundOutcome::player1Won;
    finish(s, m);
    return m;
}

bool peerCode(TMatchState &s, const TCode &code, bool peerLeft)
{
    if (s.opponentGuessNo < kMaxGuessCount)
        ++s.opponentGuessNo;
    const bool restart = s.opponentGuessNo > 1 || peerLeft;
    if (restart) {
        // the peer left the match it played; the ahead flag stays as it was
        s.guessCount1 = s.guessCount2 = 0;
        s.score1 = s.score2 = TScore{};
        s.phase = TMatchPhase::playing;
    }
    replacePeerCode(s, code);
    return restart;
}

void replacePeerCode(TMatchState &s, const TCode &code)
{
    s.secondSecret = code;
    s.opponentGuessNo = 0;
    if (s.phase == TMatchPhase::awaitingCode)
        s.phase = TMatchPhase::playing;
}

TMove computerGuessAnswered(TMatchState &s, const TCode &guess, TScore answer)
{
    TMove m;
    if (s.phase != TMatchPhase::playing || s.computerGuessCount == kMaxGuessCount)
        return m;
    ++s.computerGuessCount;
    s.computerGuess = guess;
    s.computerScore = answer;
    m.taken = true;
    m.number = s.computerGuessCount;
    m.code = guess;
    m.score = answer;
    m.line = boardLine(m.number, guess, answer.plus, answer.minus);
    m.outcome = decideAgainstComputer(s);
    finish(s, m);
    stopAtGuessLimit(s, m);
    return m;
}

TMove computerGivesUp(TMatchState &s)
{
    TMove m;
    if (s.phase != TMatchPhase::playing)
        return m;
    s.computerGaveUp = true;
    m.outcome = decideAgainstComputer(s);
    finish(s, m);
    stopAtGuessLimit(s, m);
    return m;
}

bool giveUp(TMatchState &s)
{
    if (!s.isVsComputer() || s.phase != TMatchPhase::playing)
        return false;
    TMove m;
    m.outcome = RoundOutcome::computerWon;
    finish(s, m);
    return true;
}

void endUndecided(TMatchState &s)
{
    close(s);
}

std::optional<TCode> shownFirstSecret(const TMatchState &s)
{
    const bool handScored = s.isVsComputer() && !s.autoScoring;
    if (handScored && (s.computerGaveUp || s.computerGuessCount == 0 || s.computerScore.plus != 4))
        return std::nullopt;
    return s.firstSecret;
}

} // namespace kodavci
