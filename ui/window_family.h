// The main window's family: the note pad, the chat, the statistics and the Review window, where
// they stand (beside the main window, inside the screen, or docked into it as panes where the
// window system places windows itself), which of them stays above which, and the chat's line
// waiting to be read with its desktop notice. The main window opens them from its menus and
// shows the waiting line in its own bar and menu; everything else about them is here.
#pragma once

#include "ui/beside_placement.h"

#include <QObject>
#include <QPointer>

class QAction;
class QMainWindow;

namespace kodavci {

class DesktopNotice;
class ReviewWindow;
class Tcetvelform;
class Tchatform;
class Ttarihform;
struct ReviewInput;

class WindowFamily : public QObject {
    Q_OBJECT
public:
    explicit WindowFamily(QMainWindow &mainWindow);
    ~WindowFamily() override;

    // The note pad, the chat and the statistics windows, built once after the first New Game
    // dialog; the main window's children from then on.
    void adopt(Tcetvelform *notePad, Tchatform *chat, Ttarihform *statistics);

    Tcetvelform *notePad() const { return m_notePad; }
    Tchatform *chatWindow() const { return m_chat; }
    Ttarihform *statisticsWindow() const { return m_statistics; }
    ReviewWindow *reviewWindow() const { return m_review; }

    // Where the note pad and the chat show: windows of their own beside the main window, or
    // panes docked at the right of its board where the window system places windows itself
    // and keeps none above another (Wayland). Taken from the platform; read when either is
    // first shown.
    enum class PanePlacement { besideWindow, docked };
    static PanePlacement platformPanePlacement();
    void setPanePlacement(PanePlacement placement) { m_panePlacement = placement; }
    PanePlacement panePlacement() const { return m_panePlacement; }

    // The main menu's items: shown without taking the keyboard from where the player is.
    void toggleNotePad();
    void openChat();
    // The Review of this input, beside the main window; Quit works from it too.
    void showReview(const ReviewInput &input, QAction *quit);
    void hideReview();
    // Quit: every window of the family goes with the main window.
    void closeAll();

    // A chat line of the peer has arrived: when the chat window is hidden or behind, it waits
    // (chatLineWaitingChanged), the window manager is asked for attention and, with none of
    // the game's windows in front, the desktop is told once.
    void signalChatLine();
    bool chatLineWaiting() const { return m_chatUnread; }

signals:
    // The note pad's four chosen digits, for the first guess box.
    void codeComposed(const QString &code);
    void chatLineWaitingChanged(bool waiting);
    // A pane was put away with the keyboard in it: the keyboard is somewhere in the main
    // window now, wherever the Tab order took it.
    void keyboardLeftPane();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearChatLine();
    void dockPanes();
    void placeReview();
    // The note pad stays above the main window, and above the others only while neither the
    // Review nor the help is open: it never covers them.
    void watchCoveredWindow(QWidget *window);
    void updateNotePadAbove();

    QMainWindow &m_main;
    QPointer<Tcetvelform> m_notePad;
    QPointer<Tchatform> m_chat;
    QPointer<Ttarihform> m_statistics;
    QPointer<ReviewWindow> m_review;
    PanePlacement m_panePlacement = platformPanePlacement();
    bool m_chatUnread = false;
    bool m_chatPlaced = false;
    QPoint m_reviewSpot;
    DesktopNotice *m_chatAlert = nullptr;  // made at the first chat line in the background
};

} // namespace kodavci
