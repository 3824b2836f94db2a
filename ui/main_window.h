// The main window: both boards, the guess boxes, the tallies, the portrait, the
// rating and the menus. It is the screen of the match controller and its controls.
#pragma once

#include "core/random.h"
#include "match/match_controller.h"
#include "match/match_view.h"
#include "ui/chat_window.h"
#include "ui/notepad_window.h"
#include "ui/review_window.h"
#include "ui/statistics_window.h"
#include "ui/window_family.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QDialog;
class QFocusFrame;
class QFrame;
class QKeyEvent;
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
class Prompts;
class ScoreBox;
class StatusLabel;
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

    // The steps the start-up asks for, in the order it decides.
    // The window shown as it is: activated, or beneath the New Game dialog that is open,
    // which keeps the keyboard. Shown this way, it is not built yet if it was not before.
    enum class FaceShow { activated, beneathDialog };
    void showFace(FaceShow how);
    // A window already on the screen paints nothing until released.
    void holdFace(bool held);
    // The client area and the menus, once; then what the record says (the portrait, the
    // rating, the language).
    void buildContents();
    bool hasContents() const { return m_client != nullptr; }
    void showStoredRecord(int portrait);
    // frameDrawn(surface) once that surface's next frame is on the screen; for the New Game
    // dialog, also when the next one closes before it was ever drawn.
    enum class Surface { window, newGameDialog };
    void noticeNextFrame(Surface surface);
    // The New Game dialog over the window; its value is handed on (newGameChosen). True when
    // it started a match.
    bool putUpNewGameDialog();
    // Drawing the icon at every size the window system asks for is the slowest single step
    // of opening a window: the start-up asks for it once the first dialog is drawn.
    void showIcon();

    // How a new game dialog is shown; the program runs it modally, tests drive it.
    using DialogRunner = std::function<void(Tyenioyunformu &)>;
    void setNewGameDialogRunner(DialogRunner runner) { m_dialogRunner = std::move(runner); }

    const MatchController &controller() const { return *m_controller; }
    // The note pad, the chat, the statistics and the Review: where they stand and when.
    WindowFamily &family() { return *m_family; }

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
    // The whole status text; the bar shows it on one line, its last sentence kept whole
    // where it can be, else cut to fit.
    QString statusText() const;
    // The Internet menu, for the items of whoever adds its own (null until the menus are
    // built, after the first New Game dialog's frame: menusBuilt).
    QMenu *internetMenu() const { return internetmenu; }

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
    // What the New Game dialog was answered with, to be applied to the match.
    void newGameChosen(const NewGameResult &chosen);
    // See noticeNextFrame.
    void frameDrawn(Surface surface);
    // The menus are built (internetMenu).
    void menusBuilt();
    // The Statistics item, before the statistics window opens: the record is to be read
    // again (and the window built, if the start-up has not yet).
    void statisticsRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void placeCentred();
    void buildBoardArea(QWidget *client);
    void buildTop(QWidget *client);
    void buildMenus();
    bool askForNewGame();
    void showChatLineWaiting(bool waiting);
    void setLanguage(TLanguage language);
    void guessTextChanged(int box);
    void showPortrait(int k);
    void frameSeen(Surface surface);
    void writeComposedCode(const QString &code);
    // The keyboard leaves a control about to be hidden or disabled for a guess box, else the
    // parking place xxx.
    void parkFocus(QWidget *leaving);
    void setBoardsScrolling(bool scrolling);
    void setSecretLabels(const QString &overLeftBoard, const QString &overRightBoard);
    void setNewGameButtonVisible(bool visible);
    void setInternetItemsEnabled(bool enabled);
    // the eventFilter's concerns, one each
    bool menuHelpKey(QMenu *menu, QKeyEvent *event);
    bool boardClicked();
    bool portraitEvent(int index, QEvent *event);

    WindowServices m_services;
    MatchController *m_controller = nullptr;
    DialogRunner m_dialogRunner;
    WindowFamily *m_family = nullptr;
    bool m_scrolling = false;
    std::array<int, 2> m_tallies{};  // as the match last told them
    bool m_showingFace = false;             // shown by showFace: not built for that
    QPointer<QDialog> m_openDialog;         // the New Game dialog, while it is up
    bool m_noticeDialogFrame = false;       // frameDrawn is owed for the next dialog
    QObject *m_frameWatch = nullptr;

    QWidget *m_client = nullptr;
    Announcer *m_announcer = nullptr;
    BoardView *m1 = nullptr;
    BoardView *m2 = nullptr;
    QFocusFrame *m_focusFrame = nullptr;  // around a board or the portrait that has the keyboard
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
    StatusLabel *m_statusLabel = nullptr;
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
};

} // namespace kodavci
