#include "ui/seven_segment.h"

#include <QPainter>
#include <array>

namespace kodavci {

namespace {

void drawLine(QPainter &painter, const SegmentLine &line, int originX, const QColor &colour)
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

void drawSegmentDigit(QPainter &painter, int digit, int originX)
{
    const QColor on = QColor::fromRgb(segmentLitColour);
    const QColor off = QColor::fromRgb(segmentUnlitColour);
    for (const SegmentShape &shape : kSegmentShapes) {
        const QColor &colour = segmentLit(digit, shape.segment) ? on : off;
        for (const SegmentLine &line : shape.lines)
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
