#include "ui/colour_square.h"

#include <QPainter>

namespace kodavci {

ColourSquare::ColourSquare(QWidget *parent) : QWidget(parent) {}

void ColourSquare::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void ColourSquare::setColour(std::uint32_t rgb)
{
    setColour(QColor::fromRgb(QRgb(0xFF000000u | rgb)));
}

void ColourSquare::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), m_colour);
}

} // namespace kodavci
