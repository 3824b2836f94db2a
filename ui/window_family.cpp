#include "ui/window_family.h"

#include "ui/chat_window.h"
#include "ui/desktop_notice.h"
#include "ui/docked_pane.h"
#include "ui/help_window.h"
#include "ui/notepad_window.h"
#include "ui/review_window.h"
#include "ui/statistics_window.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace kodavci {

namespace {

constexpr int kGap = 8;

QRect availableRoom(QWidget *widget)
{
    QScreen *screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// A frame of this size at spot, moved inside room as far as it fits.
QPoint keptInside(QPoint spot, const QSize &size, const QRect &room)
{
    spot.setX(std::clamp(spot.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())));
    spot.setY(std::clamp(spot.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
    return spot;
}

void setStaysAbove(QWidget *window, bool above)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, above);
    if (flags == window->windowFlags())
        return;
    if (QWindow *handle = window->windowHandle()) {
        // told to the window system as it stands: setWindowFlags would hide and show it again
        window->overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        window->setWindowFlags(flags);
    }
}

} // namespace

QPoint spotBeside(const QRect &frame, const QSize &size, const QRect &room, BesideSide preferred)
{
    const int rightRoom = room.right() - frame.right() - kGap;
    const int leftRoom = frame.left() - kGap - room.left();
    const int right = frame.right() + 1 + kGap;
    const int left = frame.left() - kGap - size.width();
    int x = 0;
    if (preferred == BesideSide::right)
        x = size.width() <= rightRoom || (size.width() > leftRoom && rightRoom >= leftRoom) ? right : left;
    else
        x = size.width() <= leftRoom || (size.width() > rightRoom && leftRoom >= rightRoom) ? left : right;
    return keptInside(QPoint(x, frame.top()), size, room);
}

QPoint placeBesideMainWindow(QWidget *mainWindow, QWidget *window, BesideSide preferred, QSize insideSize)
{
    const QRect room = availableRoom(mainWindow);
    if (insideSize.isEmpty())
        insideSize = window->size();
    QRect frame = mainWindow->frameGeometry();
    // its frame may not be known yet: the main window's is a good guess
    const QSize decoration = window->frameGeometry() == window->geometry()
                                 ? frame.size() - mainWindow->geometry().size()
                                 : window->frameGeometry().size() - window->size();
    // a little slack below: its frame may be thicker than the main window's
    insideSize = insideSize.boundedTo(room.size() - decoration - QSize(0, kGap));
    const QSize outer = insideSize + decoration;
    const int rightRoom = room.right() - frame.right() - kGap;
    const int leftRoom = frame.left() - room.left() - kGap;
    // room on the screen for both, but on neither side as the main window stands: it moves
    // towards the edge it is nearer, as far as the other needs
    if (outer.width() > rightRoom && outer.width() > leftRoom
        && frame.width() + kGap + outer.width() <= room.width()) {
        const int shift = rightRoom >= leftRoom ? -(outer.width() - rightRoom) : outer.width() - leftRoom;
        frame.translate(shift, 0);
        mainWindow->move(frame.topLeft());
    }
    // the inside of its frame is placed: a frame position is taken for the inside as long as
    // the window manager has not yet told the frame, which the main window's stands in for
    const bool frameKnown = window->frameGeometry() != window->geometry();
    const QWidget *framed = frameKnown ? window : mainWindow;
    const QPoint inset = framed->geometry().topLeft() - framed->frameGeometry().topLeft();
    const QPoint spot = spotBeside(frame, outer, room, preferred) + inset;
    window->setGeometry(QRect(spot, insideSize));
    return spot;
}

WindowFamily::WindowFamily(QMainWindow &mainWindow) : QObject(&mainWindow), m_main(mainWindow)
{
    // the Review and the help come and go from several places; whether they are up is seen
    // here, as their windows show and hide
    qApp->installEventFilter(this);
}

WindowFamily::~WindowFamily()
{
    delete m_notePad;
    delete m_chat;
    delete m_statistics;
    delete m_review;
}

WindowFamily::PanePlacement WindowFamily::platformPanePlacement()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ? PanePlacement::docked
                                                                                 : PanePlacement::besideWindow;
}

void WindowFamily::adopt(Tcetvelform *notePad, Tchatform *chat, Ttarihform *statistics)
{
    m_notePad = notePad;
    m_notePad->placeBeside(m_main.frameGeometry());
    connect(m_notePad, &Tcetvelform::codeComposed, this, &WindowFamily::codeComposed);
    m_chat = chat;
    m_chat->setMainWindow(&m_main);
    m_chat->setNotePad(m_notePad);
    m_statistics = statistics;
    updateNotePadAbove();
}

void WindowFamily::toggleNotePad()
{
    dockPanes();
    if (!m_notePad)
        return;
    const bool opening = !m_notePad->isVisible();
    if (opening && m_notePad->isWindow()) {
        // placed where it is seen whole, as the main window stands now
        m_notePad->placeBeside(m_main.frameGeometry());
        m_notePad->move(keptInside(m_notePad->pos(), m_notePad->frameGeometry().size(), availableRoom(&m_main)));
    }
    m_notePad->toggleVisible();
}

void WindowFamily::openChat()
{
    if (!m_chat)
        return;
    dockPanes();
    clearChatLine();
    // a pane has its place in the window
    const bool place = !m_chatPlaced && m_chat->isWindow();
    m_chatPlaced = true;
    m_chat->show();
    // placed once it is shown, when its frame is known
    if (place)
        placeBesideMainWindow(&m_main, m_chat, BesideSide::right);
    m_chat->raise();
    m_chat->activateWindow();
}

void WindowFamily::showReview(const ReviewInput &input, QAction *quit)
{
    if (!m_review) {
        // the main window's: it stays above it and goes with it when the program ends
        m_review = new ReviewWindow(&m_main);
        m_review->addAction(quit);
        // grown to its columns once they are filled in: still beside, unless it was moved
        connect(m_review, &ReviewWindow::ready, this, [this] {
            if ((m_review->geometry().topLeft() - m_reviewSpot).manhattanLength() <= 4)
                placeReview();
        });
    }
    const bool place = !m_review->isVisible();
    m_review->showReview(input);
    m_review->show();
    // placed once it is shown: a position given before is taken for the inside of its frame
    if (place)
        placeReview();
    m_review->raise();
    m_review->activateWindow();
}

void WindowFamily::hideReview()
{
    if (m_review)
        m_review->hide();
}

void WindowFamily::placeReview()
{
    if (!m_review)
        return;
    // narrower where that makes room beside the main window, down to what its columns need
    // (known once it has shown a review; it widens to them when they are filled in); on a
    // screen too narrow for both side by side, down to the room beside the main window at the
    // screen's edge, its columns scrolled, rather than over the main window
    const QRect room = availableRoom(&m_main);
    const QRect frame = m_main.frameGeometry();
    const int decoration = frame.width() - m_main.width();
    const int sideRoom = std::max(room.right() - frame.right(), frame.left() - room.left()) - kGap;
    const int besideAtEdge = room.width() - frame.width() - kGap - decoration;
    QSize size = m_review->size();
    if (size.width() + decoration > sideRoom)
        size.setWidth(std::max({sideRoom - decoration, std::min(m_review->neededWidth(), besideAtEdge),
                                m_review->minimumSizeHint().width()}));
    m_reviewSpot = placeBesideMainWindow(&m_main, m_review, BesideSide::right, size);
}

void WindowFamily::closeAll()
{
    if (m_notePad)
        m_notePad->close();
    if (m_chat)
        m_chat->hide();
    if (m_review)
        m_review->close();
    HelpWindow::instance()->close();
}

void WindowFamily::dockPanes()
{
    if (m_panePlacement != PanePlacement::docked)
        return;
    // the note pad next to the board whose guess box it fills, the chat beyond it; the board
    // keeps its place and the window grows by the width of the panes shown
    for (QWidget *pane : {static_cast<QWidget *>(m_notePad), static_cast<QWidget *>(m_chat)}) {
        if (!pane || !pane->isWindow())
            continue;
        connect(new DockedPane(pane, &m_main), &DockedPane::keyboardLeft, this, &WindowFamily::keyboardLeftPane);
    }
}

void WindowFamily::signalChatLine()
{
    if (m_chat && m_chat->isVisible() && m_chat->isActiveWindow())
        return;
    const bool newlyWaiting = !m_chatUnread;
    m_chatUnread = true;
    // the status text is left as it is: it may be telling whose turn it is
    emit chatLineWaitingChanged(true);
    QApplication::alert(&m_main);
    // with none of the game's windows in front, the marks in them are not seen, and where
    // the window system has no attention mark for a program (Wayland) the desktop's
    // notifications are what reach the player; once for the lines waiting now
    if (!newlyWaiting || QApplication::activeWindow())
        return;
    if (!m_chatAlert)
        m_chatAlert = new DesktopNotice(this);
    m_chatAlert->show(tr("New chat line"), tr("Your opponent wrote in the chat window (Internet > Chat!)."));
}

void WindowFamily::clearChatLine()
{
    m_chatUnread = false;
    if (m_chatAlert)
        m_chatAlert->withdraw();
    emit chatLineWaitingChanged(false);
}

void WindowFamily::updateNotePadAbove()
{
    if (!m_notePad || !m_notePad->isWindow())
        return;
    const bool covered = (m_review && m_review->isVisible()) || HelpWindow::instanceVisible();
    setStaysAbove(m_notePad, !covered);
    // a window manager raises the main window's children with it: the pad goes back under
    // the others, still above the main window it belongs to
    if (covered && m_notePad->isVisible())
        m_notePad->lower();
}

bool WindowFamily::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        // a line waiting in the chat window is read once that window is brought to the front
        // (while the chat window is being destroyed it is no Tchatform any more)
        if (m_chatUnread && qobject_cast<Tchatform *>(watched))
            clearChatLine();
        if (watched == &m_main)
            QMetaObject::invokeMethod(this, &WindowFamily::updateNotePadAbove, Qt::QueuedConnection);
        break;
    case QEvent::Show:
    case QEvent::Hide:
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()
            && (qobject_cast<ReviewWindow *>(watched) || qobject_cast<HelpWindow *>(watched)))
            updateNotePadAbove();
        break;
    default:
        break;
    }
    return false;
}

} // namespace kodavci
