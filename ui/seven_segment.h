// The two-digit seven-segment win tallies of the main window, drawn pixel by pixel.
#pragma once

#include "core/seven_segment_table.h"

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>

class QPainter;

namespace kodavci {

// The box a tally is drawn in.
inline constexpr int scoreBoxWidth = 33;
inline constexpr int scoreBoxHeight = 25;
// Digits start at these x positions.
inline constexpr int tensOriginX = 4;
inline constexpr int unitsOriginX = 18;

inline constexpr QRgb segmentLitColour = 0xFF00FF00;   // lime green
inline constexpr QRgb segmentUnlitColour = 0xFF374A3D; // dark grey-green, faintly visible

// Draws one digit 0..9 with all seven segments, lit or unlit, at origin x. A digit out
// of range shows every segment unlit.
void drawSegmentDigit(QPainter &painter, int digit, int originX);

// The black face at (1,1)-(31,24) and both digits of the tally (mod 100, leading 0).
void paintScoreBox(QPainter &painter, int tally);

// A 33 x 25 tally display. It fills itself with the 3D light colour and draws a sunken
// one-pixel bevel in the rim the face leaves free, so the owner needs no frame of its own. The picture is drawn at 1x and scaled without smoothing, so every
// pixel stays exact on high-DPI screens. A screen reader hears its accessible name followed
// by the tally, "games won by the first player: 7", and is told when a paint shows a new one.
class ScoreBox : public QWidget {
    Q_OBJECT
public:
    explicit ScoreBox(QWidget *parent = nullptr);

    // Where the tally is read at each paint; painting reads it and changes nothing.
    void setTallySource(std::function<int()> source);

    // The 1x picture as the next paint would draw it.
    QImage render();
    // The tally as shown, 0..99, read from the source now.
    int shownTally() const;

    QSize sizeHint() const override { return {scoreBoxWidth, scoreBoxHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<int()> m_tallySource;
    int m_announcedTally = -1;
};

} // namespace kodavci
