// The review of a finished match: for every guess, how many codes were still
// possible, what the best guess would have learnt beside what the played one did,
// and, when the human scored the computer's guesses by hand, which answers were wrong.
//
// The hidden code of a board is taken to be one of the 4536 admissible codes, the
// codes the computer can draw and guess. Everything is values in, values out.
#pragma once

#include "core/code.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kodavci {

// One line of a board: a guess and the answer it got.
struct TReviewEntry {
    TCode guess;
    TScore score;
};

// How a guess splits a set of possible codes by the answer each of them would give.
// The part of the guess itself (four plus) counts like any other.
struct TPartition {
    int worstCase = 0;      // the largest part
    int sumOfSquares = 0;   // of the part sizes
    double expected = 0.0;  // sumOfSquares / codes in the set: the expected part left
    int parts = 0;          // non-empty parts
};

struct TBestGuess {
    TCode code;
    TPartition partition;
    bool possible = false;  // the guess is itself one of the possible codes
};

enum class TGuessVerdict : std::uint8_t {
    best,     // its worst case is the best guess's worst case
    good,     // expected part at most kGoodExpectedRatio times the best guess's
    weak,     // splits the set, but clearly worse than that
    wasted,   // every possible code would have answered it alike (and it was not the code)
    unrated,  // the earlier answers already contradict each other
};

// A guess that fits every answer so far lands within a quarter of the best guess's
// expected part in about nineteen positions out of twenty (random positions, every
// stage of a match), so "good" means as useful as a careful guess; beyond that the
// guess gave away a noticeable share of what the best one would have learnt.
constexpr double kGoodExpectedRatio = 1.25;

struct TReviewRow {
    int number = 0;                  // guess number, counted from 1 like the board lines
    TCode guess;
    TScore score;
    int remainingBefore = 0;         // codes that fit every earlier answer
    int remainingAfter = 0;          // ... and this one
    std::vector<TCode> remaining;    // those codes, ascending
    TBestGuess best;                 // over the remainingBefore codes; zero when there are none
    TPartition played;               // the played guess over the same codes
    bool playedWasPossible = false;
    TGuessVerdict verdict = TGuessVerdict::unrated;
    // Computer's board only: the size of its pool when it drew this guess, -1 when not
    // recorded. The pool keeps every code the answers allow, so this is at least
    // remainingBefore; the excess is codes the answers had ruled out that its filter had
    // not yet removed.
    int computerConsidered = -1;
};

struct TBoardReview {
    std::vector<TReviewRow> rows;
    int firstContradiction = 0;      // number of the guess whose answer left no code; 0: none
    std::vector<int> conflict;       // minimalConflict of the board when it is contradictory
};

// What the recorder of a match collects.
struct TMatchRecord {
    std::vector<TReviewEntry> humanBoard;     // the human's guesses at the computer's code
    std::vector<TReviewEntry> computerBoard;  // the computer's guesses and the answers it got
    // One entry per computer guess: ComputerOpponent::pool().count after filterStep and
    // before makeComputerGuess, the codes it drew that guess from.
    std::vector<int> computerConsidered;
};

struct TMatchReview {
    TBoardReview human;
    TBoardReview computer;
};

TMatchReview reviewMatch(const TMatchRecord &record);

// Remaining codes per guess, for a chart: the player's line and the line of a player who
// always took the best guess against the same code (empty when that code is unknown or the
// board contradicts itself).
struct ReviewLines {
    std::vector<int> played;  // starts with 4536, then one value a guess
    std::vector<int> ideal;
};
ReviewLines reviewLines(const TBoardReview &board, const std::optional<TCode> &target);
// considered: as TMatchRecord::computerConsidered, or empty for a board without it.
TBoardReview reviewBoard(const std::vector<TReviewEntry> &board,
                         const std::vector<int> &considered = {});

// The 4536 admissible codes, ascending (which is also codeToText order).
const std::vector<TCode> &admissibleCodes();
// The admissible codes that fit the first `guesses` answers of the board, ascending.
std::vector<TCode> remainingCodes(const std::vector<TReviewEntry> &board, int guesses);
TPartition partitionOf(const TCode &guess, const std::vector<TCode> &possible);
// Over all admissible guesses: the smallest worst case, then the smallest expected part,
// then a guess that is itself possible, then the smallest code. `possible` holds distinct
// codes; an empty set gives an all-zero result.
TBestGuess bestGuess(const std::vector<TCode> &possible);
TGuessVerdict verdictOf(const TPartition &played, bool playedWasPossible,
                        const TBestGuess &best, int remainingBefore);

// A smallest set of answers that cannot all be right, as guess numbers ascending (the
// first such set in that order when there are several); empty when some admissible code
// fits every answer.
std::vector<int> minimalConflict(const std::vector<TReviewEntry> &answers);

struct TAnswerCheck {
    int number = 0;
    TScore given;
    TScore correct;                  // what the stated code answers the guess
    bool wrong = false;
};

struct TAnswerCorrection {
    std::vector<TAnswerCheck> answers;
    int wrongCount = 0;
    // False for a code the computer can never guess (a leading 0): then even right
    // answers leave it nothing.
    bool hiddenAdmissible = true;
};

// Checks each answer against the code the human says they were hiding.
TAnswerCorrection correctAnswers(const std::vector<TReviewEntry> &answers, const TCode &hidden);

} // namespace kodavci
