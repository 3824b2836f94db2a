#include "ui/pictures.h"

#include "core/version.h"
#include "ui/resources_init.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QWidget>
#include <algorithm>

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
    // every New Game dialog shows the same pictures: draw each once
    const QString key = QStringLiteral("kodavci:%1:%2x%3@%4%5")
                            .arg(resource)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio)
                            .arg(mirrored ? QStringLiteral(":m") : QString());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap(size * ratio);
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
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

SvgPicture::SvgPicture(const QString &resource, QSize size, QWidget *parent, bool mirrored)
    : QLabel(parent), m_resource(resource), m_size(size), m_mirrored(mirrored)
{
}

void SvgPicture::paintEvent(QPaintEvent *event)
{
    if (!m_rendered) {
        m_rendered = true;
        // for the screen it is drawn on; the label asks for one more paint, which is cheap
        setPixmap(svgPixmap(m_resource, m_size, this, m_mirrored));
    }
    QLabel::paintEvent(event);
    // a picture the keyboard can reach shows when it has the focus
    if (hasFocus()) {
        QPainter painter(this);
        QPen pen(palette().color(QPalette::Highlight), 1, Qt::DotLine);
        painter.setPen(pen);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

QString applicationTitle()
{
    return QStringLiteral("Kodavci v%1").arg(QLatin1String(kVersion));
}

int titleFittingWidth(const QString &title)
{
    // a window manager's title bar: an icon and three buttons with their margins, the title bold
    constexpr int titleBarControlsWidth = 108;
    QFont font = QGuiApplication::font();
    font.setBold(true);
    const int managed = QFontMetrics(font).horizontalAdvance(title) + titleBarControlsWidth;
    // Qt's own title bar (Wayland, where the compositor draws none): the title at 14 pixels,
    // centred over the whole bar and cut where the three buttons begin, 80 pixels from the
    // right edge, so as much again on the left
    constexpr int ownTitleBarMargins = 2 * (72 + 5 + 3) - 12;
    QFont own = QGuiApplication::font();
    own.setPixelSize(14);
    return std::max(managed, QFontMetrics(own).horizontalAdvance(title) + ownTitleBarMargins);
}

QIcon programIcon()
{
    return QIcon(QStringLiteral(":/images/kodavci.svg"));
}

} // namespace kodavci

namespace kodavci {

namespace {
struct FaceSubstitutes {
    const char *face;
    QStringList substitutes;
    bool fixedPitch;
};
const FaceSubstitutes kFaces[] = {
    {"Verdana", {QStringLiteral("DejaVu Sans"), QStringLiteral("Bitstream Vera Sans")}, false},
    {"MS Sans Serif", {QStringLiteral("DejaVu Sans")}, false},
    {"Fixedsys", {QStringLiteral("DejaVu Sans Mono")}, true},
};
} // namespace

void installFontSubstitutes()
{
    for (const FaceSubstitutes &f : kFaces)
        QFont::insertSubstitutions(QLatin1String(f.face), f.substitutes);
}

QString installedFamily(const QString &face)
{
    static QHash<QString, QString> resolved;
    const auto known = resolved.constFind(face);
    if (known != resolved.cend())
        return *known;

    const QStringList installed = QFontDatabase::families();
    QStringList candidates{face};
    bool fixedPitch = false;
    for (const FaceSubstitutes &f : kFaces) {
        if (face == QLatin1String(f.face)) {
            candidates += f.substitutes;
            fixedPitch = f.fixedPitch;
        }
    }
    QString family;
    for (const QString &candidate : std::as_const(candidates)) {
        if (installed.contains(candidate, Qt::CaseInsensitive)) {
            family = candidate;
            break;
        }
    }
    if (family.isEmpty()) {
        family = fixedPitch ? QFontDatabase::systemFont(QFontDatabase::FixedFont).family()
                            : QApplication::font().family();
    }
    resolved.insert(face, family);
    return family;
}

QFont pixelFont(const QString &face, int pixels)
{
    QFont font(installedFamily(face));
    font.setPixelSize(pixels);
    return font;
}

} // namespace kodavci
