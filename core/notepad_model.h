// The note pad's marks: a column for each position of a code, a row for each digit.
// The player strikes digits out of a position and chooses the one digit of a position;
// the pad knows nothing of the match.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kodavci {

struct TNotePadCell {
    bool struck = false;   // struck out of this position by the player
    bool chosen = false;   // the digit of this position
    bool shown = true;     // the caption shows the digit (else it is empty)
    bool bold = false;
};

class NotePadModel {
public:
    static constexpr int columnCount = 4;   // columns 1..4
    static constexpr int digitCount = 10;   // digits 0..9

    NotePadModel() = default;

    // Left button: strike or unstrike, unless the digit or the column is already chosen.
    void leftClick(int c, int d);
    // Right or middle button: choose or un-choose. Returns the code in column order
    // when this choice is the fourth.
    std::optional<std::string> otherClick(int c, int d);
    // Every cell back to its plain digit, no marks.
    void clear();
    // The size button: wipes the marks and swaps between the small and the big pad.
    void toggleSize();

    const TNotePadCell &cell(int c, int d) const;
    // A code never begins with 0, so that cell is never shown and never takes a click.
    static bool isHidden(int c, int d) { return c == 1 && d == 0; }
    // The caption text: the digit, or empty.
    std::string caption(int c, int d) const;
    bool isStruck(int c, int d) const { return cell(c, d).struck; }
    bool isChosen(int c, int d) const { return cell(c, d).chosen; }
    bool isBold(int c, int d) const { return cell(c, d).bold; }

    std::uint8_t chosenCount() const { return m_chosenCount; }
    // The four chosen digits in column order while all four columns have a choice.
    std::optional<std::string> composedCode() const;
    bool isBig() const { return m_isBig; }

    bool digitChosenSomewhere(int d) const;
    bool columnHasChoice(int c) const;

private:
    static bool isValid(int c, int d) { return c >= 1 && c <= columnCount && d >= 0 && d < digitCount; }
    TNotePadCell &at(int c, int d) { return m_cells[c - 1][d]; }
    void showPlain(TNotePadCell &cell) { cell.bold = false; cell.shown = true; }

    std::array<std::array<TNotePadCell, digitCount>, columnCount> m_cells{};
    std::uint8_t m_chosenCount = 0;
    bool m_isBig = false;
};

// Places, sizes and texts of one of the two pad sizes, in device-independent pixels.
struct NotePadLayout {
    int cellSize;
    int fontPoints;
    int clientWidth;
    int clientHeight;
    int outerWidth;    // with the tool-window frame the pad was designed on
    int outerHeight;
    int button1Left, button1Top;   // "clear"
    int button2Left, button2Top;   // the size button
    const char *caption;
    const char *button2Caption;

    int cellLeft(int c) const { return (c - 1) * cellSize + 4; }
    int cellTop(int d) const { return d * cellSize + 4; }
};

// The window frame the pad's sizes were drawn for: 3 px borders and a 21 px tool caption.
// The client sizes follow from it, so nothing is clipped whatever frame the desktop draws.
inline constexpr int notePadFrameWidth = 6;
inline constexpr int notePadFrameHeight = 27;

inline constexpr NotePadLayout smallNotePadLayout{
    17, 7, 82 - notePadFrameWidth, 233, 82, 233 + notePadFrameHeight,
    17, 209, 17, 188, "RinTinTin", "big"};
inline constexpr NotePadLayout bigNotePadLayout{
    22, 8, 102 - notePadFrameWidth, 300 - notePadFrameHeight, 102, 300,
    30, 255, 30, 232, "RanTanPlan", "small"};

// Before the first size change "clear" stands above "big".
inline constexpr int startButton1Left = 17, startButton1Top = 188;
inline constexpr int startButton2Left = 17, startButton2Top = 209;

} // namespace kodavci
