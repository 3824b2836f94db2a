// A small filled square with a one-pixel black border, for the rating colours.
#pragma once

#include <QColor>
#include <QWidget>

namespace kodavci {

class ColourSquare : public QWidget {
    Q_OBJECT
public:
    explicit ColourSquare(QWidget *parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);
    // 0xRRGGBB, as ratingBandColour gives it.
    void setColour(std::uint32_t rgb);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour = Qt::white; // a square without a colour of its own shows white
};

} // namespace kodavci
