/*
 * Paints a win tally as two seven-segment digits in a black box and lets a screen reader follow
 * it. ScoreBox keeps no count of its own: render() asks the tally source, tells accessibility
 * clients if the shown value has changed, then draws a 1x image that paintEvent stretches over the
 * widget. The painted digits and the spoken value both go through shownValue, so what is heard
 * matches what is seen.
 */
#include "ui/seven_segment.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <array>

namespace kodavci {

namespace {

void drawLine(QPainter &painter, const SegmentLine &line, int originX, const QColor &colour)
{
    // Lines are horizontal or vertical; filling their pixels keeps the end point out exactly.
    const int x1 = originX + line.x1;
    const int x2 = originX + line.x2;
    // The size is the plain difference of the ends, so a line from x 4 to x 9 fills the five
    // pixels 4 to 8.
    if (line.y1 == line.y2)
        painter.fillRect(QRect(x1, line.y1, x2 - x1, 1), colour);
    else
        painter.fillRect(QRect(x1, line.y1, 1, line.y2 - line.y1), colour);
}

// Read as its name and the tally; the value alone for a client that asks for values.
class ScoreBoxAccessible : public QAccessibleWidget {
public:
    explicit ScoreBoxAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        const auto *box = static_cast<const ScoreBox *>(widget());
        const QString value = QString::number(box->shownTally());
        switch (t) {
        case QAccessible::Name: {
            const QString what = box->accessibleName();
            return what.isEmpty() ? value : what + QStringLiteral(": ") + value;
        }
        case QAccessible::Value:
            return value;
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

// Qt passes the class name with its namespace, so renaming either one without changing this string
// would silently lose the spoken tally. A null result leaves the object to other factories.
QAccessibleInterface *scoreBoxAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("kodavci::ScoreBox") && object && object->isWidgetType())
        return new ScoreBoxAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

int shownValue(int tally)
{
    // % keeps the sign of a negative tally, hence the added 100: -7 gives -7, then 93, and 107
    // gives 7.
    return ((tally % 100) + 100) % 100;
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
    // A QRect made from two points includes both corners, so the face covers x 1 to 30 and y 1 to
    // 23.
    painter.fillRect(QRect(QPoint(1, 1), QPoint(30, 23)), Qt::black);
    const int v = shownValue(tally);
    drawSegmentDigit(painter, (v % 100 - v % 10) / 10, tensOriginX);
    drawSegmentDigit(painter, v % 10, unitsOriginX);
}

ScoreBox::ScoreBox(QWidget *parent) : QWidget(parent)
{
    setFixedSize(scoreBoxWidth, scoreBoxHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The static initialiser installs the factory once, with the first box built; the comma
    // supplies the value that the void call lacks.
    static const bool factoryInstalled = (QAccessible::installFactory(scoreBoxAccessible), true);
    Q_UNUSED(factoryInstalled);
}

int ScoreBox::shownTally() const
{
    return shownValue(m_tallySource ? m_tallySource() : 0);
}

void ScoreBox::setTallySource(std::function<int()> source)
{
    m_tallySource = std::move(source);
    update();
}

QImage ScoreBox::render()
{
    // Read once, so the announcement and the picture agree even if the source moves on meanwhile.
    // Without a source the tally counts as 0.
    const int tally = m_tallySource ? m_tallySource() : 0;
    // The initial -1 lies outside 0 to 99, so the first render stores its value without announcing
    // a change.
    if (shownValue(tally) != m_announcedTally) {
        // told when the tally shown changes, not at every paint
        const bool first = m_announcedTally < 0;
        m_announcedTally = shownValue(tally);
        if (!first) {
            QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&nameChanged);
            QAccessibleValueChangeEvent valueChanged(this, m_announcedTally);
            QAccessible::updateAccessibility(&valueChanged);
        }
    }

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
