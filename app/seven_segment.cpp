#include "app/seven_segment.h"

#include <QPainter>
#include <array>

namespace kodavci {

namespace {

// Bits a..g (a = bit 0) lit for each digit.
constexpr std::array<std::uint8_t, 10> kLitSegments{
    0b0111111, // 0: a b c d e f
    0b0000110, // 1: b c
    0b1011011, // 2: a b d e g
    0b1001111, // 3: a b c d g
    0b1100110, // 4: b c f g
    0b1101101, // 5: a c d f g
    0b1111101, // 6: a c d e f g
    0b0000111, // 7: a b c
    0b1111111, // 8: all
    0b1101111, // 9: a b c d f g
};

enum Segment { a, b, c, d, e, f, g };

// One line of a segment: from (x1, y1) up to but not including (x2, y2).
struct Line {
    int x1, y1, x2, y2;
};
struct SegmentShape {
    Segment segment;
    std::array<Line, 3> lines; // x relative to the digit's origin
};

// In drawing order a, g, d, f, e, b, c; each segment tapers towards its ends.
constexpr std::array<SegmentShape, 7> kSegments{{
    {a, {{{0, 3, 10, 3}, {1, 4, 9, 4}, {2, 5, 8, 5}}}},
    {g, {{{2, 11, 8, 11}, {1, 12, 9, 12}, {2, 13, 8, 13}}}},
    {d, {{{2, 19, 8, 19}, {1, 20, 9, 20}, {0, 21, 10, 21}}}},
    {f, {{{-1, 5, -1, 12}, {0, 6, 0, 11}, {1, 7, 1, 10}}}},
    {e, {{{-1, 13, -1, 20}, {0, 14, 0, 19}, {1, 15, 1, 18}}}},
    {b, {{{10, 5, 10, 12}, {9, 6, 9, 11}, {8, 7, 8, 10}}}},
    {c, {{{10, 13, 10, 20}, {9, 14, 9, 19}, {8, 15, 8, 18}}}},
}};

void drawLine(QPainter &painter, const Line &line, int originX, const QColor &colour)
{
    // Lines are horizontal or vertical; filling their pixels keeps the end point out exactly.
    const int x1 = originX + line.x1;
    const int x2 = originX + line.x2;
    if (line.y1 == line.y2)
        painter.fillRect(QRect(x1, line.y1, x2 - x1, 1), colour);
    else
        painter.fillRect(QRect(x1, line.y1, 1, line.y2 - line.y1), colour);
}

} // namespace

void normaliseTallies(std::uint8_t &tally1, std::uint8_t &tally2)
{
    if (tally1 > 99 || tally2 > 99) {
        tally1 = 0;
        tally2 = 0;
    }
}

void drawSegmentDigit(QPainter &painter, int digit, int originX)
{
    const std::uint8_t lit = (digit >= 0 && digit <= 9) ? kLitSegments[digit] : 0;
    const QColor on = QColor::fromRgb(segmentLitColour);
    const QColor off = QColor::fromRgb(segmentUnlitColour);
    for (const SegmentShape &shape : kSegments) {
        const QColor &colour = (lit >> shape.segment) & 1u ? on : off;
        for (const Line &line : shape.lines)
            drawLine(painter, line, originX, colour);
    }
}

void paintScoreBox(QPainter &painter, int tally)
{
    painter.fillRect(QRect(QPoint(1, 1), QPoint(30, 23)), Qt::black);
    const int v = ((tally % 100) + 100) % 100;
    drawSegmentDigit(painter, (v % 100 - v % 10) / 10, tensOriginX);
    drawSegmentDigit(painter, v % 10, unitsOriginX);
}

ScoreBox::ScoreBox(QWidget *parent) : QWidget(parent)
{
    setFixedSize(scoreBoxWidth, scoreBoxHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScoreBox::setTallySource(std::function<int()> source)
{
    m_tallySource = std::move(source);
    update();
}

void ScoreBox::setBeforePaint(std::function<void()> step)
{
    m_beforePaint = std::move(step);
}

QImage ScoreBox::render()
{
    if (m_beforePaint)
        m_beforePaint();
    const int tally = m_tallySource ? m_tallySource() : 0;

    QImage image(scoreBoxWidth, scoreBoxHeight, QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Light));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The sunken bevel: shadow on the top and left edges, highlight on the bottom and right.
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = QColor(Qt::white);
    painter.fillRect(QRect(0, 0, scoreBoxWidth - 1, 1), shadow);
    painter.fillRect(QRect(0, 0, 1, scoreBoxHeight - 1), shadow);
    painter.fillRect(QRect(0, scoreBoxHeight - 1, scoreBoxWidth, 1), highlight);
    painter.fillRect(QRect(scoreBoxWidth - 1, 0, 1, scoreBoxHeight), highlight);
    paintScoreBox(painter, tally);
    return image;
}

void ScoreBox::paintEvent(QPaintEvent *)
{
    const QImage image = render();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), image);
}

} // namespace kodavci
