/*
 * Paints a colour as a bordered square and offers the same colour in words to assistive
 * technology. Both start from setColour(): it stores the colour, schedules a repaint and announces
 * a changed name, after which ColourSquareAccessible gets the wording through colourName().
 * Colours outside the small name table are spelt in hex, so there is wording for them too.
 */
#include "ui/colour_square.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace kodavci {

namespace {

// The square is read as its name and its colour, "rating colour: light blue".
class ColourSquareAccessible : public QAccessibleWidget {
public:
    explicit ColourSquareAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override
    {
        const auto *square = static_cast<const ColourSquare *>(widget());
        switch (t) {
        case QAccessible::Name: {
            const QString what = square->accessibleName();
            return what.isEmpty() ? square->colourName() : what + QStringLiteral(": ") + square->colourName();
        }
        case QAccessible::Value:
            return square->colourName();
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface *colourSquareAccessible(const QString &className, QObject *object)
{
    // Qt asks the factory about other classes as well, and null leaves those to it. The string
    // must match the meta-object's class name, namespace included, so a rename has to be made here
    // too.
    if (className == QLatin1String("kodavci::ColourSquare") && object && object->isWidgetType())
        return new ColourSquareAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

ColourSquare::ColourSquare(QWidget *parent) : QWidget(parent)
{
    // The static is initialised once, so the factory is installed a single time however many
    // squares are made; the comma supplies a value because installFactory returns void.
    static const bool factoryInstalled = (QAccessible::installFactory(colourSquareAccessible), true);
    Q_UNUSED(factoryInstalled);
}

void ColourSquare::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void ColourSquare::setColour(std::uint32_t rgb)
{
    setColour(QColor::fromRgb(QRgb(0xFF000000u | rgb)));
}

QString ColourSquare::colourName() const
{
    return colourName(m_colour.rgb() & 0xFFFFFFu, m_namesTranslated);
}

QString ColourSquare::colourName(std::uint32_t rgb, bool translated)
{
    struct Named {
        std::uint32_t rgb;
        const char *name;
    };
    static constexpr Named named[] = {
        {0xFFFFFF, QT_TR_NOOP("white")},  {0x33CC66, QT_TR_NOOP("green")},
        {0x9191FF, QT_TR_NOOP("light blue")}, {0x50009F, QT_TR_NOOP("purple")},
        {0xFFFF00, QT_TR_NOOP("yellow")}, {0xFF0000, QT_TR_NOOP("red")},
    };
    for (const Named &n : named) {
        if (n.rgb == (rgb & 0xFFFFFFu))
            return translated ? tr(n.name) : QString::fromLatin1(n.name);
    }
    // Padding keeps six digits: 0x0000ab gives #0000AB.
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

void ColourSquare::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), m_colour);
}

} // namespace kodavci
