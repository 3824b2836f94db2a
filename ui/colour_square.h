// A small filled square with a one-pixel black border, for the rating colours.
#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>

namespace kodavci {

class ColourSquare : public QWidget {
    Q_OBJECT
public:
    explicit ColourSquare(QWidget *parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);
    // 0xRRGGBB, as ratingBandColour gives it.
    void setColour(std::uint32_t rgb);

    // A screen reader hears the square's accessible name followed by its colour, named in the
    // interface language unless the window the square stands in is English in both.
    void setColourNamesTranslated(bool translated) { m_namesTranslated = translated; }
    QString colourName() const;
    // The colours of the rating bands and levels by name, any other one as #RRGGBB.
    static QString colourName(std::uint32_t rgb, bool translated);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour = Qt::white; // a square without a colour of its own shows white
    bool m_namesTranslated = true;
};

} // namespace kodavci
