// Everything the match does to the screen goes through this interface. The main
// window implements it; tests implement it with a recorder.
#pragma once

#include <QString>
#include <cstdint>

namespace kodavci {

class MatchView {
public:
    virtual ~MatchView() = default;

    // board 1 is the left board (m1), board 2 the right one (m2)
    virtual void appendBoardLine(int board, const QString &line) = 0;
    virtual void clearBoards() = 0;
    // A board holds twelve lines; after that both boards get scroll bars and the
    // header labels move left to stay above the columns.
    virtual void setBoardsScrolling(bool scrolling) = 0;
    virtual bool boardsScrolling() const = 0;
    virtual void setSecretLabels(const QString &overLeftBoard, const QString &overRightBoard) = 0;

    // box 1 is tahminkutusu1 with ok_bir, box 2 tahminkutusu2 with ok_iki
    virtual void clearGuessBox(int box) = 0;
    virtual void setGuessBoxEnabled(int box, bool enabled) = 0;
    virtual void focusGuessBox(int box) = 0;
    virtual void setOkEnabled(int box, bool enabled) = 0;
    virtual void setSecondPlayerControlsVisible(bool visible) = 0;
    virtual void setSecondPortraitVisible(bool visible) = 0;

    // lamps: hidden altogether, or shown each lit or unlit
    virtual void setLampsVisible(bool visible) = 0;
    virtual void setLampLit(int lamp, bool lit) = 0;

    virtual void setNewGameButtonVisible(bool visible) = 0;  // shown with the focus
    // The review of the last match may be opened: only while no match is running.
    virtual void setReviewAvailable(bool available) = 0;
    virtual void setStatusText(const QString &text) = 0;
    virtual void repaintTallies() = 0;
    virtual void showRating(std::int32_t rating, std::uint32_t rgb) = 0;
    virtual void setInternetItemsEnabled(bool enabled) = 0;
    // Said to a player who cannot see the screen, at once, without moving the keyboard: the
    // answers of a round and whose turn it is.
    virtual void announce(const QString &text) { Q_UNUSED(text); }
};

// What the connection logic shows of the network.
class NetworkView {
public:
    virtual ~NetworkView() = default;
    // The one panel of the status bar; plain text.
    virtual void setStatusText(const QString &text) = 0;
    // The check mark of the Listen item.
    virtual void setListenChecked(bool checked) = 0;
};

} // namespace kodavci
