// Where a window of the game goes beside the main window: the chat, the Review and the score
// dialog all follow this one rule (it lives in window_family.cpp).
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace kodavci {

// The one rule for a window beside the main one. frame: the main window's frame; size: the
// other window's outer size; room: the screen's available area. The preferred side, else the
// other, else the side with more room; always inside room as far as the window fits.
enum class BesideSide { right, left };
QPoint spotBeside(const QRect &frame, const QSize &size, const QRect &room, BesideSide preferred);

// Places a shown window (its frame known, or taken to be the main window's) beside the main
// window on its screen, no larger than that screen's available area. Where neither side has
// room but the screen holds both side by side, the main window moves towards the edge it is
// nearer as far as the other needs. Returns where the inside of the window's frame was put.
QPoint placeBesideMainWindow(QWidget *mainWindow, QWidget *window, BesideSide preferred,
                             QSize insideSize = QSize());

} // namespace kodavci
