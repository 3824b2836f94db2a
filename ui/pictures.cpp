#include "ui/pictures.h"

#include "ui/resources_init.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QWidget>

namespace kodavci {

namespace {
// whoever shows a picture links this file, so the pictures are always registered
const bool g_resourcesRegistered = [] {
    initResources();
    return true;
}();
} // namespace

QPixmap svgPixmap(const QString &resource, QSize size, const QWidget *shownOn, bool mirrored)
{
    qreal ratio = shownOn ? shownOn->devicePixelRatioF() : qApp->devicePixelRatio();
    if (ratio < 1.0)
        ratio = 1.0;
    QPixmap pixmap(size * ratio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        if (mirrored) {
            painter.translate(pixmap.width(), 0);
            painter.scale(-1, 1);
        }
        // a picture larger than its place is cut, not squeezed
        const QSize natural = renderer.defaultSize();
        const QSizeF drawn = natural.isValid() ? QSizeF(natural) * ratio : QSizeF(pixmap.size());
        renderer.render(&painter, QRectF(QPointF(0, 0), drawn));
    }
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace kodavci

#include <QFont>

namespace kodavci {

void installFontSubstitutes()
{
    QFont::insertSubstitutions(QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans"),
                                                           QStringLiteral("Bitstream Vera Sans")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Fixedsys"), {QStringLiteral("DejaVu Sans Mono")});
}

QFont pixelFont(const QString &family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

} // namespace kodavci
