// The main window: both boards, the guess boxes, the tallies, the portrait, the
// rating and the menus. It is the screen of the match controller.
#pragma once

#include "game/clock.h"
#include "game/match_controller.h"
#include "game/match_view.h"
#include "game/random.h"
#include "net/chat_window.h"
#include "net/connection_manager.h"
#include "notepad/notepad_window.h"
#include "stats/statistics_window.h"
#include "stats/statistics.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTextEdit;

namespace kodavci {

class ColourSquare;
class PeerLink;
class Prompts;
class ScoreBox;
class Tcetvelform;
class Tchatform;
class Ttarihform;
class Tyenioyunformu;

// What the main window is given; tests hand in their own clock, random source,
// prompts, store and network port.
struct AppServices {
    // The struct is kept by value but not what it points to, so those objects have to outlive the
    // window.
    const Clock *clock = nullptr;
    RandomSource *random = nullptr;
    Prompts *prompts = nullptr;
    StatisticsStore *store = nullptr;   // null: nothing is stored
    // 1024 is the first port above 0 to 1023, which Unix-like systems by default keep for
    // privileged processes.
    quint16 port = 1024;
};

// QMainWindow has to stay the first base: moc needs the QObject branch first when a class with
// Q_OBJECT inherits from several.
class Tkodavciform : public QMainWindow, public MatchView, public PeerPort, public NetworkView {
    Q_OBJECT
public:
    explicit Tkodavciform(const AppServices &services, QWidget *parent = nullptr);
    ~Tkodavciform() override;

    // The start-up sequence up to the first match, then the other windows.
    void runStartUp();

    // How a new game dialog is shown; the program runs it modally, tests drive it.
    using DialogRunner = std::function<void(Tyenioyunformu &)>;
    void setNewGameDialogRunner(DialogRunner runner) { m_dialogRunner = std::move(runner); }

    MatchController &controller() { return *m_controller; }
    // A reference to the window's own record, not a copy: a write through it changes m_statistics
    // at once, and by itself neither saves nor repaints.
    TStatistics &statistics() { return m_statistics; }
    // Null until the note pad exists and again once it is destroyed, because the QPointer behind
    // it clears itself. The next two accessors behave alike, so callers test the result.
    Tcetvelform *notePad() const { return m_notePad; }
    Tchatform *chatWindow() const { return m_chat; }
    Ttarihform *statisticsWindow() const { return m_statisticsWindow; }
    ConnectionManager *connection() const { return m_connection; }
    PeerLink *peerLink() const { return m_link; }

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

    void applyLanguage();

    // MatchView
    void appendBoardLine(int board, const QString &line) override;
    void clearBoards() override;
    void setBoardsScrolling(bool scrolling) override;
    // Answers from the flag, not from the scroll bars, so setBoardsScrolling() has to keep
    // m_scrolling in step.
    bool boardsScrolling() const override { return m_scrolling; }
    void setSecretLabels(const QString &overLeftBoard, const QString &overRightBoard) override;
    QString guessText(int box) const override;
    void clearGuessBox(int box) override;
    void setGuessBoxEnabled(int box, bool enabled) override;
    void focusGuessBox(int box) override;
    void setOkEnabled(int box, bool enabled) override;
    void setSecondPlayerControlsVisible(bool visible) override;
    void setSecondPortraitVisible(bool visible) override;
    void setLampsVisible(bool visible) override;
    void setLampLit(int lamp, bool lit) override;
    void setNewGameButtonVisible(bool visible) override;
    // One override serves both MatchView and NetworkView, which declare the same signature, so the
    // match and the connection share one status text.
    void setStatusText(const QString &text) override;
    void repaintTallies() override;
    void showRating(std::int32_t rating, std::uint32_t rgb) override;
    void setInternetItemsEnabled(bool enabled) override;

    // PeerPort
    void sendToPeer(const QString &text) override;
    void closeClient() override;
    bool startInternetMatch() override;

    // NetworkView (the status text is MatchView's)
    void setListenChecked(bool checked) override;

    QString statusText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildBoardArea(QWidget *client);
    void buildTop(QWidget *client);
    void buildMenus();
    void createSecondaryWindows();
    void showNewGameDialog();
    void setLanguage(TLanguage language);
    void guessTextChanged(int box);
    void refreshLampPictures();
    void writeComposedCode(const QString &code);

    AppServices m_services;
    TStatistics m_statistics;
    // Members are destroyed in reverse order, so the controller goes before the record and the
    // services above it. Child widgets still alive at that point are deleted later, by the base
    // class, so nothing they do while being destroyed may reach the controller.
    std::unique_ptr<MatchController> m_controller;
    DialogRunner m_dialogRunner;
    bool m_scrolling = false;

    QWidget *m_client = nullptr;
    QTextEdit *m1 = nullptr;
    QTextEdit *m2 = nullptr;
    // Indices 0 to 3 hold the four named labels, with Labely1 at 3, and the twins fill 4 to 7.
    std::array<QLabel *, 8> m_headers{};  // Labeln1, Labelm1, Labeld1, Labely1, then the twins
    QLineEdit *tahminkutusu1 = nullptr;
    QLineEdit *tahminkutusu2 = nullptr;
    QPushButton *ok_bir = nullptr;
    QPushButton *ok_iki = nullptr;
    // Index i, from 0 to 2, means the same lamp in m_lampOff, m_lampOn and m_lampLit.
    std::array<QLabel *, 3> m_lampOff{};
    std::array<QLabel *, 3> m_lampOn{};
    // Kept apart from m_lampsShown, so hiding the lamps need not lose which of them are lit.
    std::array<bool, 3> m_lampLit{};
    bool m_lampsShown = false;
    QPushButton *Button1 = nullptr;
    QPushButton *xxx = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *m_statusLabel = nullptr;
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
    QAction *turkce = nullptr;
    QAction *english = nullptr;
    QAction *cikis = nullptr;
    // Qt flips a checkable action's mark on a click before it emits triggered(), so a handler sees
    // the mark already changed; setListenChecked() is the way to set it to the connection's real
    // state.
    QAction *FileListenItem = nullptr;
    QAction *FileConnectItem = nullptr;
    QAction *FileDisconnectItem = nullptr;
    QAction *MyIpAddress1 = nullptr;
    QAction *ChatItem = nullptr;
    QAction *Yardm1 = nullptr;
    QAction *Hakknda1 = nullptr;

    QPointer<Tcetvelform> m_notePad;
    QPointer<Tchatform> m_chat;
    QPointer<Ttarihform> m_statisticsWindow;
    // Plain pointers, unlike the three above: they do not turn null when their object is deleted,
    // so neither may be used after that.
    PeerLink *m_link = nullptr;
    ConnectionManager *m_connection = nullptr;
};

} // namespace kodavci
