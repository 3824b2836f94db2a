// SVG pictures rendered for the screen they are shown on, so they stay crisp at
// any scaling.
#pragma once

#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QSize>
#include <QString>

class QWidget;

namespace kodavci {

// Rendered once per picture, size and scaling; later calls take the same pixmap.
QPixmap svgPixmap(const QString &resource, QSize size, const QWidget *shownOn = nullptr,
                  bool mirrored = false);

// A label showing an SVG picture, rendered when it is first drawn: of the nine portraits
// one is shown at a time, and the lamps and the second secret's picture only in some matches.
class SvgPicture : public QLabel {
public:
    SvgPicture(const QString &resource, QSize size, QWidget *parent, bool mirrored = false);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_resource;
    QSize m_size;
    bool m_mirrored;
    bool m_rendered = false;
};

// The client width at which a title bar shows the whole caption, in the desktop's font
// made bold, as title bars draw it, beside an icon and the minimise, maximise and close
// buttons: some window managers draw all four on every window, whatever it asks for.
int titleFittingWidth(const QString &title);

// The title of the main window and of every message box of the game.
QString applicationTitle();

// The program's icon. Copies of one instance share the sizes already drawn.
QIcon programIcon();

} // namespace kodavci

namespace kodavci {
// The faces the windows ask for, mapped onto fonts every desktop has.
void installFontSubstitutes();

// The installed family that stands for a face the windows name: the face itself, else its
// first installed substitute, else the application's font (a fixed-pitch face: the system's
// fixed font). Looked up once per face; asking for a family that is not installed, even with
// substitutes, makes the font matching sort every installed font for a stand-in.
QString installedFamily(const QString &face);

// A face at a size in pixels, as the windows are laid out in pixels.
QFont pixelFont(const QString &face, int pixels);
} // namespace kodavci
