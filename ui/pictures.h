// SVG pictures rendered for the screen they are shown on, so they stay crisp at
// any scaling.
#pragma once

#include <QFont>
#include <QPixmap>
#include <QSize>
#include <QString>

class QWidget;

namespace kodavci {

QPixmap svgPixmap(const QString &resource, QSize size, const QWidget *shownOn = nullptr,
                  bool mirrored = false);

} // namespace kodavci

namespace kodavci {
// The faces the windows ask for, mapped onto fonts every desktop has.
void installFontSubstitutes();

// A face at a size in pixels, as the windows are laid out in pixels.
QFont pixelFont(const QString &family, int pixels);
} // namespace kodavci
