// The main window: both boards, the guess boxes, the tallies, the portrait, the
// rating and the menus. It is the screen of the match controller.
#pragma once

#include "core/clock.h"
#include "core/random.h"
#include "match/match_controller.h"
#include "match/match_view.h"
#include "ui/chat_window.h"
#include "ui/notepad_window.h"
#include "ui/review_window.h"
#include "ui/statistics_window.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTextEdit;

namespace kodavci {

class Announcer;
class BoardView;
class ColourSquare;
class DesktopNotice;
class Prompts;
class ScoreBox;
class Tcetvelform;
class Tchatform;
class Ttarihform;
class Tyenioyunformu;

// What the main window is given by the program's composition root.
struct WindowServices {
    RandomSource *random = nullptr;  // the New Game dialog's "?" draws from it
};

// The screen of the match controller: it shows what the controller tells it and hands the
// player's clicks to the controller. The Internet menu's items are signals for whoever owns
// the connection.
class Tkodavciform : public QMainWindow, public MatchView {
    Q_OBJECT
public:
    explicit Tkodavciform(const WindowServices &services, QWidget *parent = nullptr);
    ~Tkodavciform() override;

    // The controller this window is the screen of; set once, before the start-up.
    void setController(MatchController &controller);
    // The start-up's screens, which the composition root runs around its own steps:
    // beginStartUp before it reads the store; then showStartUp presents the empty window and
    // the first New Game dialog when its turn comes (at once, or once the window's first
    // frame is on the screen), and runs afterFirstDialog once that dialog is answered.
    void beginStartUp();
    void showStartUp(std::function<void()> afterFirstDialog);
    // The note pad, the chat and the statistics windows, built once by the composition root
    // (after the first New Game dialog); the window opens them from its menus.
    void adoptSecondaryWindows(Tcetvelform *notePad, Tchatform *chat, Ttarihform *statistics);

    // How a new game dialog is shown; the program runs it modally, tests drive it.
    using DialogRunner = std::function<void(Tyenioyunformu &)>;
    void setNewGameDialogRunner(DialogRunner runner) { m_dialogRunner = std::move(runner); }

    const MatchController &controller() const { return *m_controller; }
    Tcetvelform *notePad() const { return m_notePad; }
    Tchatform *chatWindow() const { return m_chat; }
    Ttarihform *statisticsWindow() const { return m_statisticsWindow; }
    ReviewWindow *reviewWindow() const { return m_review; }

    // Where the note pad and the chat show: windows of their own beside the main window, or
    // panes docked at the right of its board where the window system places windows itself
    // and keeps none above another (Wayland). Taken from the platform; read when either is
    // first shown.
    enum class PanePlacement { besideWindow, docked };
    static PanePlacement platformPanePlacement();
    void setPanePlacement(PanePlacement placement) { m_panePlacement = placement; }
    PanePlacement panePlacement() const { return m_panePlacement; }

    // menu handlers
    void yenioyunmenuitemClick();
    void button1Click();
    void tarih1Click();
    void rintintinClick();
    void cikisClick();
    void yardm1Click();
    void hakknda1Click();
    void turkceClick();
    void englishClick();
    void selectPortrait(int k);
    void reviewClick();
    void giveUpClick();

    void applyLanguage();

    // MatchView
    void showMatchStart(TGameMode mode) override;
    void showLamps(bool shown, const LampsLit &lit) override;
    void openGuessBox(GuessSide side) override;
    void closeGuessBoxes() override;
    void appendBoardLine(GuessSide board, const QString &line) override;
    void showBoardsScrolling() override;
    void showMatchOver(const QString &overLeftBoard, const QString &overRightBoard) override;
    void setStatusText(const QString &text) override;
    void showTallies(int first, int second) override;
    void showRating(std::int32_t rating, std::uint32_t rgb) override;
    void announce(const QString &text) override;

    // The check mark of the Listen item.
    void setListenChecked(bool checked);
    // The check mark of the Internet menu's "ask the router" switch.
    void setRouterAskChecked(bool checked);
    // A chat line of the peer has arrived: when the chat window is hidden or behind, the
    // status line, the Chat item and the window manager say so.
    void signalChatLine();
    bool chatLineWaiting() const { return m_chatUnread; }

    // The whole status text; the bar shows it on one line, cut to fit.
    QString statusText() const;

signals:
    // The Internet menu's items.
    void listenRequested();
    void connectRequested();
    void disconnectRequested();
    void myAddressRequested();
    // The "ask the router" switch of the Internet menu was set by the player.
    void routerAskToggled(bool ask);
    // The window is closing: the connection goes first.
    void closing();
    // The first New Game dialog is on the screen, or was closed before it was drawn: what
    // the start-up put off until then runs now.
    void startUpDrawn();
    // The Statistics item, before the statistics window opens: the record is to be read
    // again (and the window built, if the start-up has not yet).
    void statisticsRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // the client area and the menus, built once
    void buildContents();
    void placeCentred();
    void buildBoardArea(QWidget *client);
    void buildTop(QWidget *client);
    void buildMenus();
    // true when the dialog started a match
    bool showNewGameDialog();
    bool askForNewGame();
    void clearChatNotice();
    void setLanguage(TLanguage language);
    void guessTextChanged(int box);
    void showPortrait(int k);
    void continueStartUp();
    void continueAfterFirstFrame();
    void presentStartUp();
    void finishStartUpDrawing();
    void writeComposedCode(const QString &code);
    // The keyboard leaves a control about to be hidden or disabled for a guess box, else the
    // parking place xxx.
    void parkFocus(QWidget *leaving);
    void setBoardsScrolling(bool scrolling);
    void setSecretLabels(const QString &overLeftBoard, const QString &overRightBoard);
    void setNewGameButtonVisible(bool visible);
    void setInternetItemsEnabled(bool enabled);

    WindowServices m_services;
    MatchController *m_controller = nullptr;
    std::function<void()> m_afterFirstDialog;  // the start-up's step after its first dialog
    DialogRunner m_dialogRunner;
    bool m_scrolling = false;
    std::array<int, 2> m_tallies{};  // as the match last told them
    // the first New Game dialog until it is drawn, and what waits for that
    QDialog *m_startUpDialog = nullptr;
    bool m_startUpDrawn = false;
    QPointer<QDialog> m_startUpDialogOpen;  // the first New Game dialog, while it lives
    bool m_showAtStartUpFrame = false;      // the main window is shown after that frame
    bool m_startUpRunning = false;          // from runStartUp to the dialog's first frame
    bool m_waitingForFirstFrame = false;    // the dialog waits for the main window's frame
    int m_startUpPortrait = 0;

    QWidget *m_client = nullptr;
    Announcer *m_announcer = nullptr;
    BoardView *m1 = nullptr;
    BoardView *m2 = nullptr;
    std::array<QLabel *, 8> m_headers{};  // Labeln1, Labelm1, Labeld1, Labely1, then the twins
    QLineEdit *tahminkutusu1 = nullptr;
    QLineEdit *tahminkutusu2 = nullptr;
    QPushButton *ok_bir = nullptr;
    QPushButton *ok_iki = nullptr;
    std::array<QLabel *, 3> m_lampOff{};
    std::array<QLabel *, 3> m_lampOn{};
    QPushButton *Button1 = nullptr;
    QPushButton *analizbutonu = nullptr;
    QPushButton *xxx = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *m_statusLabel = nullptr;
    QLabel *m_chatNotice = nullptr;  // at the bar's right while a chat line waits
    ScoreBox *PaintBox1 = nullptr;
    ScoreBox *PaintBox2 = nullptr;
    std::array<QLabel *, 9> m_portraits{};
    QLabel *Image2 = nullptr;
    QLabel *ratinglabel = nullptr;
    ColourSquare *ratingshape = nullptr;

    QMenu *Oyun1 = nullptr;
    QMenu *Lisan1 = nullptr;
    QMenu *internetmenu = nullptr;
    QMenu *yardim = nullptr;
    QAction *yenioyunmenuitem = nullptr;
    QAction *Tarih1 = nullptr;
    QAction *rintintin = nullptr;
    QAction *Analiz1 = nullptr;
    QAction *Pes1 = nullptr;
    QAction *turkce = nullptr;
    QAction *english = nullptr;
    QAction *cikis = nullptr;
    QAction *FileListenItem = nullptr;
    QAction *FileConnectItem = nullptr;
    QAction *FileDisconnectItem = nullptr;
    QAction *MyIpAddress1 = nullptr;
    QAction *ChatItem = nullptr;
    QAction *RouterItem = nullptr;
    bool m_routerAsk = true;  // RouterItem's check mark, also before the menus are built
    QAction *Yardm1 = nullptr;
    QAction *Hakknda1 = nullptr;
    QPointer<QAction> m_menuPlaceholder;  // holds the bar's height until the menus are built

    QPointer<Tcetvelform> m_notePad;
    QPointer<Tchatform> m_chat;
    QPointer<Ttarihform> m_statisticsWindow;
    QPointer<ReviewWindow> m_review;
    QString m_statusFull;
    bool m_chatUnread = false;
    bool m_chatPlaced = false;
    void showStatus();
    void openChat();
    // the note pad and the chat into the window as panes, when they are placed so
    void dockPanes();
    PanePlacement m_panePlacement = platformPanePlacement();
    // beside the main window, on its screen
    void placeReview();
    QPoint m_reviewSpot;
    void noticeChatLineInBackground();
    DesktopNotice *m_chatAlert = nullptr;  // made at the first chat line in the background
};

} // namespace kodavci
