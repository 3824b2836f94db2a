// Everything the match does to the screen goes through this interface, in the turns of a
// match. The main window implements it, tests with a recorder; it shows what it is told and
// asks the match nothing.
#pragma once

#include "core/match_state.h"

#include <QString>
#include <array>
#include <cstdint>

namespace kodavci {

// The first side is tahminkutusu1 with ok_bir and the left board (m1) of the first player's
// guesses; the second tahminkutusu2 with ok_iki and the right board (m2) of the second
// player's, the computer's or the peer's.
enum class GuessSide { first = 1, second = 2 };

// The three lamps against the computer, left to right.
using LampsLit = std::array<bool, 3>;

class MatchView {
public:
    virtual ~MatchView() = default;

    // A match of this mode begins: boards empty without scroll bars, codes hidden ("****"),
    // new game button and review withdrawn, giving up offered against the computer; the
    // second box, ok button and portrait in a game of two only, the internet items over the
    // internet only. Both boxes empty and open, the first with the keyboard; over the
    // internet the first waits closed for the peer's code.
    virtual void showMatchStart(TGameMode mode) = 0;
    // The lamps: hidden altogether, or shown each lit or unlit.
    virtual void showLamps(bool shown, const LampsLit &lit) = 0;

    // This side's turn: its box and ok button open, the box empty with the keyboard; the
    // other side's closed and emptied.
    virtual void openGuessBox(GuessSide side) = 0;
    // Nobody's turn here (the peer's, or the match is over): both boxes and ok buttons
    // closed, what they hold kept.
    virtual void closeGuessBoxes() = 0;

    // A line added to the board of a side's guesses.
    virtual void appendBoardLine(GuessSide board, const QString &line) = 0;
    // From the thirteenth line both boards get scroll bars and the headers move left to stay
    // above the columns, until the next match begins.
    virtual void showBoardsScrolling() = 0;

    // The match is over: the codes over the boards, the new game button offered with the
    // keyboard, the review open, giving up no longer offered.
    virtual void showMatchOver(const QString &overLeftBoard, const QString &overRightBoard) = 0;

    virtual void setStatusText(const QString &text) = 0;
    // The run's tallies, as they are to be drawn (below 100).
    virtual void showTallies(int first, int second) = 0;
    virtual void showRating(std::int32_t rating, std::uint32_t rgb) = 0;
    // Said to a player who cannot see the screen, at once, without moving the keyboard: the
    // answers of a round and whose turn it is.
    virtual void announce(const QString &text) { Q_UNUSED(text); }
};

// What the connection logic shows of the network.
class NetworkView {
public:
    virtual ~NetworkView() = default;
    // The one panel of the status bar; plain text: a word of the connection.
    virtual void setStatusText(const QString &text) = 0;
    // The listening text, which later facts may bring up to date (reviseListeningText).
    virtual void setListeningText(const QString &text) { setStatusText(text); }
    // The listening text with new facts (the router answered, the own addresses were found):
    // it replaces the listening text where that still stands, and nothing else. A view that
    // keeps no lines shows it.
    virtual void reviseListeningText(const QString &text) { setStatusText(text); }
    // The check mark of the Listen item.
    virtual void setListenChecked(bool checked) = 0;
};

} // namespace kodavci
