#include "ui/main_window.h"

#include "match/language.h"
#include "ui/about_box.h"
#include "ui/announce.h"
#include "ui/board_view.h"
#include "ui/chat_window.h"
#include "ui/code_entry.h"
#include "ui/colour_square.h"
#include "ui/desktop_notice.h"
#include "ui/docked_pane.h"
#include "ui/help_window.h"
#include "ui/new_game_dialog.h"
#include "ui/notepad_window.h"
#include "ui/pictures.h"
#include "ui/review_window.h"
#include "ui/seven_segment.h"
#include "ui/statistics_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextEdit>
#include <QRegularExpression>
#include <algorithm>
#include <QTimer>

namespace kodavci {

namespace {

constexpr int kClientWidth = 339;
constexpr int kClientHeight = 368;
constexpr int kStatusHeight = 19;
const QColor kFaceColour(0xE3, 0xE3, 0xE3);

struct PortraitPlace {
    int top;
    int width;
    int height;
};
// every portrait stands with its bottom edge at y 42
constexpr PortraitPlace kPortraits[9] = {{8, 32, 34},  {9, 33, 33},  {10, 33, 32},
                                         {9, 34, 33},  {9, 34, 33},  {8, 30, 34},
                                         {11, 34, 31}, {9, 34, 33},  {8, 31, 34}};

// Where a window of this size goes beside frame (the main window's frame): to the right,
// else to the left, else on the side with more room, kept on the screen.
QPoint besideFrame(const QRect &frame, const QSize &size, const QRect &room)
{
    constexpr int gap = 8;
    const int rightRoom = room.right() - frame.right() - gap;
    const int leftRoom = frame.left() - gap - room.left();
    int x = frame.right() + 1 + gap;
    if (size.width() > rightRoom && (size.width() <= leftRoom || leftRoom > rightRoom))
        x = frame.left() - gap - size.width();
    x = std::clamp(x, room.left(), std::max(room.left(), room.right() + 1 - size.width()));
    const int y = std::clamp(frame.top(), room.top(),
                             std::max(room.top(), room.bottom() + 1 - size.height()));
    return {x, y};
}

// A status line cut to room: the last sentence often says whose turn it is, so it stays
// whole and the text before it is cut instead, as long as that leaves the start readable.
QString fitStatusLine(const QString &line, const QFontMetrics &metrics, int room)
{
    if (metrics.horizontalAdvance(line) <= room)
        return line;
    // the last ". " or "; " that ends a sentence ("2. guess" is a number, not an end)
    int end = -1;
    for (int i = int(line.size()) - 2; i > 0 && end < 0; --i) {
        const QChar c = line.at(i);
        if ((c == QLatin1Char('.') || c == QLatin1Char(';')) && line.at(i + 1) == QLatin1Char(' ')
            && !line.at(i - 1).isDigit())
            end = i;
    }
    if (end > 0) {
        const QString tail = line.mid(end + 1);
        const int tailWidth = metrics.horizontalAdvance(tail);
        if (tailWidth <= room * 2 / 3)
            return metrics.elidedText(line.left(end + 1), Qt::ElideRight, room - tailWidth) + tail;
    }
    return metrics.elidedText(line, Qt::ElideRight, room);
}

// Whether the start-up shows the main window before its first dialog (Wayland) or after it.
bool startUpWindowFirst()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// the face colour of a classic desktop's 3D light, with the text colour that goes with it
// whatever the desktop's palette (white text of a dark one would vanish on it)
void setFacePalette(QWidget *widget)
{
    QPalette face = widget->palette();
    face.setColor(QPalette::Window, kFaceColour);
    face.setColor(QPalette::WindowText, Qt::black);
    widget->setPalette(face);
    widget->setAutoFillBackground(true);
}

} // namespace

Tkodavciform::Tkodavciform(const WindowServices &services, QWidget *parent)
    : QMainWindow(parent), m_services(services)
{
    setObjectName(QStringLiteral("kodavciform"));
    setWindowTitle(applicationTitle());
    // the icon comes once the first New Game dialog is drawn (finishStartUpDrawing)
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);

    // until the contents are built (buildContents), a face of the client's size holds its place
    auto *placeholder = new QWidget(this);
    placeholder->setFixedSize(kClientWidth, kClientHeight - kStatusHeight);
    setFacePalette(placeholder);
    setCentralWidget(placeholder);
    menuBar()->setObjectName(QStringLiteral("anamenu"));
    // an item's height for the bar until its menus are built, so the window has its size
    m_menuPlaceholder = menuBar()->addAction(QStringLiteral(" "));
    m_menuPlaceholder->setEnabled(false);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(kStatusHeight);
    m_statusLabel = new QLabel(StatusBar1);
    m_statusLabel->setObjectName(QStringLiteral("statuspanel"));
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_statusLabel->setFrameShape(QFrame::NoFrame);
    // a long status text is cut at the window's edge; it never widens the window
    m_statusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_statusLabel->setMinimumWidth(1);
    StatusBar1->addWidget(m_statusLabel, 1);
    // a waiting chat line is marked beside the status text, which stays the match's own
    m_chatNotice = new QLabel(StatusBar1);
    m_chatNotice->setObjectName(QStringLiteral("chatnotice"));
    m_chatNotice->setTextFormat(Qt::PlainText);
    m_chatNotice->setContentsMargins(6, 0, 6, 0);
    QFont noticeFont = m_chatNotice->font();
    noticeFont.setBold(true);
    m_chatNotice->setFont(noticeFont);
    m_chatNotice->hide();
    StatusBar1->addPermanentWidget(m_chatNotice);
    m_statusLabel->installEventFilter(this);
    setStatusBar(StatusBar1);

    m_announcer = new Announcer(this);

    Tyenioyunformu::setHelpHandler(
        [](int context) { HelpWindow::openContext(installedLanguage(), context); });

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // centred on the screen
    placeCentred();
}

void Tkodavciform::buildContents()
{
    if (m_client)
        return;
    m_client = new QWidget;
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setFixedSize(kClientWidth, kClientHeight - kStatusHeight);
    setFacePalette(m_client);
    m_client->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    buildTop(m_client);
    buildBoardArea(m_client);
    buildMenus();
    // in the placeholder's place; on a window already shown, it shows with what it holds
    setCentralWidget(m_client);
    if (!isVisible())
        placeCentred();
}

void Tkodavciform::placeCentred()
{
    // its size now, not when it is shown: the first dialog is placed over it before that
    layout()->activate();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize size = sizeHint();
        move(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
    }
}

void Tkodavciform::showEvent(QShowEvent *event)
{
    // shown other than by the start-up, it is shown whole
    if (!m_startUpRunning)
        buildContents();
    QMainWindow::showEvent(event);
}

Tkodavciform::~Tkodavciform()
{
    delete m_notePad;
    delete m_chat;
    delete m_statisticsWindow;
    delete m_review;
}

void Tkodavciform::buildTop(QWidget *client)
{
    for (int i = 0; i < 2; ++i) {
        const int left = i == 0 ? 125 : 173;
        auto *bevel = new QFrame(client);
        bevel->setObjectName(i == 0 ? QStringLiteral("Bevel1") : QStringLiteral("Bevel2"));
        bevel->setGeometry(left, 16, 33, 25);
        bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        auto *box = new ScoreBox(client);
        box->setObjectName(i == 0 ? QStringLiteral("PaintBox1") : QStringLiteral("PaintBox2"));
        box->setGeometry(left, 16, 33, 25);
        box->setTallySource([this, i] { return m_tallies[std::size_t(i)]; });
        (i == 0 ? PaintBox1 : PaintBox2) = box;
    }

    for (int i = 0; i < 9; ++i) {
        const PortraitPlace &p = kPortraits[i];
        auto *label = new SvgPicture(QStringLiteral(":/images/portrait%1.svg").arg(i + 1),
                                     QSize(p.width, p.height), client);
        label->setObjectName(QStringLiteral("resim%1").arg(i + 1));
        label->setGeometry(86, p.top, p.width, p.height);
        label->setCursor(Qt::PointingHandCursor);
        // Tab reaches the portrait shown; Space or Enter shows the next one
        label->setFocusPolicy(Qt::TabFocus);
        label->installEventFilter(this);
        label->hide();
        m_portraits[std::size_t(i)] = label;
    }
    Image2 = new SvgPicture(QStringLiteral(":/images/portrait1.svg"), QSize(32, 34), client, true);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(213, 8, 32, 34);

    ratinglabel = new QLabel(QStringLiteral("0"), client);
    ratinglabel->setObjectName(QStringLiteral("ratinglabel"));
    ratinglabel->setFont(pixelFont(QStringLiteral("Verdana"), 9));
    ratinglabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    ratinglabel->setGeometry(20, 29, 50, 12);
    ratingshape = new ColourSquare(client);
    ratingshape->setObjectName(QStringLiteral("ratingshape"));
    ratingshape->setGeometry(72, 31, 9, 9);
}

void Tkodavciform::buildBoardArea(QWidget *client)
{
    auto makeBoard = [&](const char *name, int left) {
        auto *board = new BoardView(client);
        board->setObjectName(QLatin1String(name));
        board->setGeometry(left, 75, 142, 193);
        board->setFont(pixelFont(QStringLiteral("Verdana"), 12));
        board->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        board->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        board->setLineWrapMode(QTextEdit::NoWrap);
        board->setUndoRedoEnabled(false);
        board->document()->setDocumentMargin(2);
        QTextOption option = board->document()->defaultTextOption();
        option.setAlignment(Qt::AlignHCenter);
        board->document()->setDefaultTextOption(option);
        QPalette pal = board->palette();
        pal.setColor(QPalette::Base, kFaceColour);
        pal.setColor(QPalette::Text, Qt::black);
        board->setPalette(pal);
        board->viewport()->setCursor(Qt::ArrowCursor);
        board->viewport()->installEventFilter(this);
        return board;
    };
    m1 = makeBoard("m1", 19);
    m2 = makeBoard("m2", 175);

    struct HeaderPlace {
        const char *name;
        const char *caption;
        int left;
        int top;
    };
    const HeaderPlace headers[8] = {{"Labeln1", "n", 33, 56},     {"Labelm1", "****", 61, 57},
                                    {"Labeld1", "+", 117, 57},    {"Labely1", "-", 137, 57},
                                    {"Labeln2", "n", 189, 55},    {"Labelm2", "****", 217, 56},
                                    {"Labeld2", "+", 273, 56},    {"Labely2", "-", 293, 56}};
    for (std::size_t i = 0; i < 8; ++i) {
        auto *label = new QLabel(QLatin1String(headers[i].caption), client);
        label->setObjectName(QLatin1String(headers[i].name));
        label->setFont(pixelFont(QStringLiteral("Fixedsys"), 11));
        QPalette pal = label->palette();
        // a grey that still reads on the face, thin strokes too (6.9:1; #808080 gives 3.1:1)
        pal.setColor(QPalette::WindowText, QColor(0x4a, 0x4a, 0x4a));
        label->setPalette(pal);
        label->move(headers[i].left, headers[i].top);
        label->adjustSize();
        m_headers[i] = label;
    }

    auto makeGuessBox = [&](const char *name, int left, int top) {
        auto *box = new QLineEdit(client);
        box->setObjectName(QLatin1String(name));
        box->setGeometry(left, top, 40, 22);
        box->setFont(pixelFont(QStringLiteral("Verdana"), 12));
        makeCodeBox(box);
        box->setAlignment(Qt::AlignCenter);
        box->setTextMargins(0, 0, 0, 0);
        box->installEventFilter(this);
        return box;
    };
    tahminkutusu1 = makeGuessBox("tahminkutusu1", 56, 277);
    tahminkutusu2 = makeGuessBox("tahminkutusu2", 204, 276);
    auto makeOk = [&](const char *name, int left) {
        auto *ok = new QPushButton(QStringLiteral("ok"), client);
        ok->setObjectName(QLatin1String(name));
        ok->setGeometry(left, 280, 20, 17);
        ok->setAutoDefault(true);
        QFont f = ok->font();
        f.setPixelSize(10);
        ok->setFont(f);
        return ok;
    };
    ok_bir = makeOk("ok_bir", 102);
    ok_iki = makeOk("ok_iki", 250);
    connect(ok_bir, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->submitGuess(GuessSide::first, tahminkutusu1->text());
    });
    connect(ok_iki, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->submitGuess(GuessSide::second, tahminkutusu2->text());
    });
    connect(tahminkutusu1, &QLineEdit::textChanged, this, [this] { guessTextChanged(1); });
    connect(tahminkutusu2, &QLineEdit::textChanged, this, [this] { guessTextChanged(2); });

    const int lampLeft[3] = {228, 252, 276};
    for (int i = 0; i < 3; ++i) {
        auto *off = new SvgPicture(QStringLiteral(":/images/lamp_off.svg"), QSize(21, 20), client);
        off->setObjectName(QStringLiteral("ampul%1").arg(i + 1));
        off->setGeometry(lampLeft[i], 276, 21, 20);
        auto *on = new SvgPicture(QStringLiteral(":/images/lamp_on.svg"), QSize(21, 20), client);
        on->setObjectName(QStringLiteral("ampul%1y").arg(i + 1));
        on->setGeometry(lampLeft[i], 276, 21, 20);
        m_lampOff[std::size_t(i)] = off;
        m_lampOn[std::size_t(i)] = on;
    }

    Button1 = new QPushButton(client);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(132, 312, 73, 33);
    Button1->setAutoDefault(true);
    Button1->hide();
    connect(Button1, &QPushButton::clicked, this, &Tkodavciform::button1Click);
    // the review of a finished match is offered beside New Game
    analizbutonu = new QPushButton(client);
    analizbutonu->setObjectName(QStringLiteral("analizbutonu"));
    analizbutonu->setGeometry(212, 312, 73, 33);
    analizbutonu->setAutoDefault(true);
    analizbutonu->hide();
    connect(analizbutonu, &QPushButton::clicked, this, &Tkodavciform::reviewClick);

    xxx = new QPushButton(client);
    xxx->setObjectName(QStringLiteral("xxx"));
    xxx->setGeometry(40, 328, 0, 0);
    xxx->setFlat(true);
    xxx->setAccessibleName(tr("no guess expected now"));

    setTabOrder(tahminkutusu1, ok_bir);
    setTabOrder(ok_bir, tahminkutusu2);
    setTabOrder(tahminkutusu2, ok_iki);
    setTabOrder(ok_iki, Button1);
    setTabOrder(Button1, analizbutonu);
    // the boards are read, line by line, after the controls of the turn
    setTabOrder(analizbutonu, m1);
    setTabOrder(m1, m2);

    // no match runs before the first new game dialog
    tahminkutusu2->hide();
    ok_iki->hide();
    showLamps(false, LampsLit{});
}

void Tkodavciform::buildMenus()
{
    QMenuBar *bar = menuBar();
    delete m_menuPlaceholder;
    auto action = [this](QMenu *menu, const char *name, void (Tkodavciform::*slot)()) {
        auto *a = menu->addAction(QString());
        a->setObjectName(QLatin1String(name));
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };

    Oyun1 = bar->addMenu(QString());
    Oyun1->setObjectName(QStringLiteral("Oyun1"));
    yenioyunmenuitem = action(Oyun1, "yenioyunmenuitem", &Tkodavciform::yenioyunmenuitemClick);
    yenioyunmenuitem->setShortcut(QKeySequence(Qt::Key_F2));
    Tarih1 = action(Oyun1, "Tarih1", &Tkodavciform::tarih1Click);
    Tarih1->setShortcut(QKeySequence(Qt::Key_F3));
    rintintin = action(Oyun1, "rintintin", &Tkodavciform::rintintinClick);
    Analiz1 = action(Oyun1, "Analiz1", &Tkodavciform::reviewClick);
    Pes1 = action(Oyun1, "Pes1", &Tkodavciform::giveUpClick);
    Analiz1->setEnabled(false);
    Pes1->setEnabled(false);
    // the review opens once a match is over; giving up needs a match against the computer
    connect(Oyun1, &QMenu::aboutToShow, this, [this] {
        if (!m_controller)
            return;
        Analiz1->setEnabled(m_controller->reviewAvailable());
        Pes1->setEnabled(m_controller->canGiveUp());
    });
    Lisan1 = Oyun1->addMenu(QString());
    Lisan1->setObjectName(QStringLiteral("Lisan1"));
    auto *languages = new QActionGroup(this);
    turkce = action(Lisan1, "turkce", &Tkodavciform::turkceClick);
    english = action(Lisan1, "english", &Tkodavciform::englishClick);
    for (QAction *a : {turkce, english}) {
        a->setCheckable(true);
        languages->addAction(a);
    }
    turkce->setText(QStringLiteral("&Türkçe"));
    english->setText(QStringLiteral("&English"));
    turkce->setChecked(true);
    Oyun1->addSeparator()->setObjectName(QStringLiteral("N3"));
    cikis = action(Oyun1, "cikis", &Tkodavciform::cikisClick);
    cikis->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    internetmenu = bar->addMenu(QStringLiteral("&Internet"));
    internetmenu->setObjectName(QStringLiteral("internetmenu"));
    FileListenItem = action(internetmenu, "FileListenItem", nullptr);
    FileListenItem->setCheckable(true);
    FileConnectItem = action(internetmenu, "FileConnectItem", nullptr);
    FileDisconnectItem = action(internetmenu, "FileDisconnectItem", nullptr);
    internetmenu->addSeparator()->setObjectName(QStringLiteral("N1"));
    MyIpAddress1 = action(internetmenu, "MyIpAddress1", nullptr);
    ChatItem = action(internetmenu, "ChatItem", nullptr);
    internetmenu->addSeparator()->setObjectName(QStringLiteral("N5"));
    RouterItem = action(internetmenu, "RouterItem", nullptr);
    RouterItem->setCheckable(true);
    RouterItem->setChecked(m_routerAsk);
    connect(RouterItem, &QAction::toggled, this, &Tkodavciform::routerAskToggled);
    // the check mark is the connection's to set, not the click's
    connect(FileListenItem, &QAction::triggered, this, &Tkodavciform::listenRequested);
    connect(FileConnectItem, &QAction::triggered, this, &Tkodavciform::connectRequested);
    connect(FileDisconnectItem, &QAction::triggered, this, &Tkodavciform::disconnectRequested);
    connect(MyIpAddress1, &QAction::triggered, this, &Tkodavciform::myAddressRequested);
    connect(ChatItem, &QAction::triggered, this, &Tkodavciform::openChat);
    setInternetItemsEnabled(false);

    yardim = bar->addMenu(QString());
    yardim->setObjectName(QStringLiteral("yardim"));
    Yardm1 = action(yardim, "Yardm1", &Tkodavciform::yardm1Click);
    Yardm1->setShortcut(QKeySequence(Qt::Key_F1));
    yardim->addSeparator()->setObjectName(QStringLiteral("N4"));
    Hakknda1 = action(yardim, "Hakknda1", &Tkodavciform::hakknda1Click);

    // F1 on a highlighted item opens the help of that item
    for (QMenu *menu : {Oyun1, internetmenu})
        menu->installEventFilter(this);

    // the shortcuts work wherever the focus is in the window
    for (QAction *a : {yenioyunmenuitem, Tarih1, cikis, Yardm1}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
}

void Tkodavciform::setController(MatchController &controller)
{
    m_controller = &controller;
}

void Tkodavciform::beginStartUp()
{
    // What comes first on the screen is the New Game dialog, and it has the keyboard. Where a
    // window appears with its first frame and the last one to appear is raised and focused
    // (Wayland), the main window's frame comes first and the dialog, its child, over it.
    // Elsewhere the dialog comes first and the main window is shown beneath it after the
    // dialog's first frame. Either way the main window's contents are built after that frame;
    // a window on the screen already has them, and paints only after that frame.
    m_startUpRunning = true;
    const bool windowFirst = startUpWindowFirst();
    if (isVisible() && !windowFirst)
        setUpdatesEnabled(false);
    m_showAtStartUpFrame = !isVisible() && !windowFirst;
}

void Tkodavciform::showStartUp(std::function<void()> afterFirstDialog)
{
    m_afterFirstDialog = std::move(afterFirstDialog);
    const bool windowFirst = startUpWindowFirst();
    m_startUpPortrait = m_controller->statistics().portrait;
    if (m_client)
        presentStartUp();

    if (windowFirst && !isVisible()) {
        // the dialog once the main window's first frame is on the screen, or after a while
        // without one (a window that is never drawn, such as a minimised one)
        m_waitingForFirstFrame = true;
        installEventFilter(this);
        show();
        QTimer::singleShot(2000, this, &Tkodavciform::continueAfterFirstFrame);
        return;
    }
    continueStartUp();
}

void Tkodavciform::continueAfterFirstFrame()
{
    if (!m_waitingForFirstFrame)
        return;
    m_waitingForFirstFrame = false;
    removeEventFilter(this);
    continueStartUp();
}

void Tkodavciform::presentStartUp()
{
    // the portrait step; its save waits until the dialog is drawn (finishStartUpDrawing)
    showPortrait(m_startUpPortrait);
    closeGuessBoxes();
    m_controller->refreshRating();
    applyLanguage();
}

void Tkodavciform::continueStartUp()
{
    showNewGameDialog();

    if (auto next = std::exchange(m_afterFirstDialog, {}))
        next();
}

void Tkodavciform::adoptSecondaryWindows(Tcetvelform *notePad, Tchatform *chat, Ttarihform *statistics)
{
    m_notePad = notePad;
    m_notePad->placeBeside(frameGeometry());
    connect(m_notePad, &Tcetvelform::codeComposed, this, &Tkodavciform::writeComposedCode);
    m_chat = chat;
    m_chat->setMainWindow(this);
    m_chat->installEventFilter(this);
    m_chat->setNotePad(m_notePad);
    m_statisticsWindow = statistics;
}

void Tkodavciform::writeComposedCode(const QString &code)
{
    // the note pad emits only when its target policy above allows it
    tahminkutusu1->setText(code);
}

bool Tkodavciform::showNewGameDialog()
{
    Tyenioyunformu dialog(m_controller->newGameContext(), *m_services.random, this);
    if (!m_startUpDrawn) {
        m_startUpDialog = &dialog;
        m_startUpDialogOpen = &dialog;
        dialog.installEventFilter(this);
    }
    if (m_dialogRunner)
        m_dialogRunner(dialog);
    else
        dialog.exec();
    m_startUpDialog = nullptr;
    // closed before it was ever drawn: what waited for it runs now, still before the match
    finishStartUpDrawing();
    const NewGameResult chosen = withComputerSecret(dialog.chosen(), *m_services.random);
    m_controller->applyNewGame(chosen);
    // cancelled before any match: the empty window says how to begin
    if (!chosen.start && !m_controller->matchStarted())
        setStatusText(tr("No match yet: press F2 to start one."));
    // back from the dialog, the keyboard goes to the guess box
    if (tahminkutusu1->isEnabled())
        tahminkutusu1->setFocus();
    return chosen.start.has_value();
}

void Tkodavciform::yenioyunmenuitemClick()
{
    askForNewGame();
}

void Tkodavciform::button1Click()
{
    // a started match opens the guess boxes and gives the first the keyboard; Cancel leaves
    // the finished match's window as it was
    askForNewGame();
}

bool Tkodavciform::askForNewGame()
{
    const bool offered = Button1->isVisible();
    // the keyboard goes nowhere while the dialog is open: back from it, it goes straight to
    // the guess box, not along the Tab order from the hidden button
    if (Button1->hasFocus() || focusWidget() == Button1)
        Button1->clearFocus();
    Button1->hide();
    // the reset comes with a started match (applyNewGame): Cancel leaves the match as it was,
    // and a finished match keeps offering the next one
    const bool started = showNewGameDialog();
    if (!started && offered)
        setNewGameButtonVisible(true);
    return started;
}

void Tkodavciform::tarih1Click()
{
    emit statisticsRequested();
    if (m_statisticsWindow)
        m_statisticsWindow->exec();
}

void Tkodavciform::rintintinClick()
{
    dockPanes();
    if (m_notePad)
        m_notePad->toggleVisible();
}

void Tkodavciform::cikisClick()
{
    emit closing();
    close();
}

void Tkodavciform::closeEvent(QCloseEvent *event)
{
    emit closing();
    if (m_notePad)
        m_notePad->close();
    if (m_chat)
        m_chat->hide();
    // Quit ends the program with every window
    if (m_review)
        m_review->close();
    HelpWindow::instance()->close();
    QMainWindow::closeEvent(event);
}

void Tkodavciform::yardm1Click()
{
    HelpWindow::openTopic(helpTopicForLanguage(m_controller->state().language));
}

void Tkodavciform::hakknda1Click()
{
    Thakkindaform about(this);
    about.exec();
}

void Tkodavciform::setLanguage(TLanguage language)
{
    m_controller->setLanguage(language);
    installLanguage(language);
    applyLanguage();
}

void Tkodavciform::turkceClick()
{
    turkce->setChecked(true);
    setLanguage(TLanguage::turkish);
}

void Tkodavciform::englishClick()
{
    english->setChecked(true);
    setLanguage(TLanguage::english);
}

void Tkodavciform::applyLanguage()
{
    Oyun1->setTitle(tr("&Game"));
    yenioyunmenuitem->setText(tr("&New Game"));
    Tarih1->setText(tr("&Statistics"));
    rintintin->setText(tr("&Ran Tan Plan"));
    Analiz1->setText(tr("Re&view"));
    Pes1->setText(tr("Give &up"));
    analizbutonu->setText(tr("Review", "the button beside New Game"));
    analizbutonu->setAccessibleName(tr("review of the last match"));
    Lisan1->setTitle(tr("&Language"));
    cikis->setText(tr("&Quit"));
    FileListenItem->setText(tr("&Listen"));
    FileConnectItem->setText(tr("&Connect.."));
    FileDisconnectItem->setText(tr("&Disconnect"));
    MyIpAddress1->setText(tr("My &IP Address.."));
    RouterItem->setText(tr("Ask the &router to open the port"));
    ChatItem->setText(m_chatUnread ? tr("C&hat! (a new line)") : tr("C&hat!"));
    m_chatNotice->setText(tr("New chat line"));
    m_chatNotice->setToolTip(tr("Your opponent wrote in the chat window (Internet > Chat!)."));
    m_chatNotice->setAccessibleName(m_chatNotice->toolTip());
    yardim->setTitle(tr("&Help"));
    Yardm1->setText(tr("&Help"));
    Hakknda1->setText(tr("&About..."));
    Button1->setText(tr("New Game"));
    const QString number = tr("guess number");
    m_headers[0]->setToolTip(number);
    m_headers[4]->setToolTip(number);
    m_headers[1]->setToolTip(tr("target number, which is the secret number of second player"));
    m_headers[5]->setToolTip(tr("target number, which is the secret number of first player"));
    const QString plus = tr("the number of digits positioned correctly");
    const QString minus = tr("the number of digits not positioned correctly");
    m_headers[2]->setToolTip(plus);
    m_headers[6]->setToolTip(plus);
    m_headers[3]->setToolTip(minus);
    m_headers[7]->setToolTip(minus);
    const QString hint = tr("Enter your next guess here.");
    tahminkutusu1->setToolTip(hint);
    tahminkutusu2->setToolTip(hint);
    tahminkutusu1->setAccessibleName(tr("first player's guess"));
    tahminkutusu2->setAccessibleName(tr("second player's guess"));
    ok_bir->setAccessibleName(tr("submit the first player's guess"));
    ok_iki->setAccessibleName(tr("submit the second player's guess"));
    m1->setAccessibleName(tr("first player's board"));
    m2->setAccessibleName(tr("second player's board"));
    ratinglabel->setAccessibleDescription(tr("rating"));
    PaintBox1->setAccessibleName(tr("games won by the first player"));
    PaintBox2->setAccessibleName(tr("games won by the second player"));
    for (QLabel *portrait : m_portraits)
        portrait->setAccessibleName(tr("portrait (click or press Space for the next one)"));
    Image2->setAccessibleName(tr("second player's portrait"));
    ratingshape->setAccessibleName(tr("rating colour"));
    Button1->setAccessibleName(Button1->text());
    for (std::size_t i = 0; i < 3; ++i) {
        m_lampOff[i]->setAccessibleName(tr("lamp %1: the computer is not close yet").arg(i + 1));
        m_lampOn[i]->setAccessibleName(tr("lamp %1: the computer is getting close").arg(i + 1));
    }
    const bool isTurkish = m_controller->state().language == TLanguage::turkish;
    turkce->setChecked(isTurkish);
    english->setChecked(!isTurkish);
}

void Tkodavciform::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_client)
        applyLanguage();
    QMainWindow::changeEvent(event);
}

void Tkodavciform::selectPortrait(int k)
{
    showPortrait(k);
    m_controller->setPortrait(k);
}

void Tkodavciform::showPortrait(int k)
{
    if (k >= 1 && k <= 9) {
        m_portraits[std::size_t(k - 1)]->hide();
        m_portraits[std::size_t(k % 9)]->show();
    }
}

void Tkodavciform::finishStartUpDrawing()
{
    if (m_startUpDrawn)
        return;
    m_startUpDrawn = true;
    m_startUpRunning = false;
    if (!m_client) {
        buildContents();
        presentStartUp();
    }
    if (m_showAtStartUpFrame) {
        m_showAtStartUpFrame = false;
        // beneath the dialog, which keeps the keyboard: the window manager is told not to
        // give the new window the focus, and without one the dialog is raised over it
        setAttribute(Qt::WA_ShowWithoutActivating);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
        if (m_startUpDialogOpen && m_startUpDialogOpen->isVisible()) {
            m_startUpDialogOpen->raise();
            m_startUpDialogOpen->activateWindow();
        }
    } else if (!updatesEnabled()) {
        setUpdatesEnabled(true);
        // now, not at the next update: the paints asked for while it was off are still
        // pending and would keep a new request from being sent
        repaint();
    }
    // the start-up's save of the portrait, which touches the disk and may wait for the lock
    // of another running copy
    m_controller->setPortrait(m_startUpPortrait);
    // drawing the icon at every size the window system asks for is the slowest single step of
    // opening a window
    setWindowIcon(programIcon());
    emit startUpDrawn();
}

void Tkodavciform::guessTextChanged(int box)
{
    QLineEdit *edit = box == 1 ? tahminkutusu1 : tahminkutusu2;
    QPushButton *ok = box == 1 ? ok_bir : ok_iki;
    if (edit->text().size() == 4) {
        ok->setEnabled(true);
        ok->setFocus();
    }
}

bool Tkodavciform::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_statusLabel && event->type() == QEvent::Resize) {
        showStatus();
        return false;
    }
    // a line waiting in the chat window is read once that window is brought to the front
    // (the type first: while the chat window is being destroyed it is no Tchatform any more)
    if (event->type() == QEvent::WindowActivate && m_chatUnread && watched == m_chat) {
        clearChatNotice();
        return false;
    }
    if (watched == this && m_waitingForFirstFrame && event->type() == QEvent::Paint) {
        // queued: the frame is on the screen by then
        QMetaObject::invokeMethod(this, &Tkodavciform::continueAfterFirstFrame, Qt::QueuedConnection);
        return false;
    }
    if (watched == m_startUpDialog && event->type() == QEvent::Paint) {
        m_startUpDialog->removeEventFilter(this);
        m_startUpDialog = nullptr;
        // queued: the frame is on the screen by then
        QMetaObject::invokeMethod(this, &Tkodavciform::finishStartUpDrawing, Qt::QueuedConnection);
        return false;
    }
    if (!m_client)
        return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1
        && (watched == Oyun1 || watched == internetmenu)) {
        auto *menu = static_cast<QMenu *>(watched);
        const int context = menu == internetmenu ? 6
                            : menu->activeAction() == yenioyunmenuitem ? 5 : 1;
        menu->close();
        HelpWindow::openContext(m_controller->state().language, context);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        if (watched == tahminkutusu1 || watched == tahminkutusu2)
            return filterCodeKeyEvent(static_cast<QLineEdit *>(watched), static_cast<QKeyEvent *>(event))
                   == CodeKey::refused;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m1->viewport() || watched == m2->viewport()) {
            if (tahminkutusu1->isEnabled())
                tahminkutusu1->setFocus();
            else
                xxx->setFocus();
            return true;
        }
        for (int i = 0; i < 9; ++i) {
            if (watched == m_portraits[std::size_t(i)]) {
                selectPortrait(i + 1);
                return true;
            }
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        for (int i = 0; i < 9; ++i) {
            if (watched == m_portraits[std::size_t(i)]
                && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
                selectPortrait(i + 1);
                m_portraits[std::size_t((i + 1) % 9)]->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- MatchView

void Tkodavciform::showMatchStart(TGameMode mode)
{
    const bool twoPlayers = mode == TGameMode::humanVsHuman;
    // the review of the match before would be a hint for this one
    parkFocus(analizbutonu);
    analizbutonu->hide();
    Analiz1->setEnabled(false);
    Pes1->setEnabled(mode == TGameMode::humanVsComputer);
    if (m_review)
        m_review->hide();
    setSecretLabels(QStringLiteral("****"), QStringLiteral("****"));
    m1->clearLines();
    m2->clearLines();
    setNewGameButtonVisible(false);
    setBoardsScrolling(false);
    tahminkutusu2->setVisible(twoPlayers);
    ok_iki->setVisible(twoPlayers);
    Image2->setVisible(twoPlayers);
    setInternetItemsEnabled(mode == TGameMode::internet);
    for (QLineEdit *box : {tahminkutusu2, tahminkutusu1}) {
        box->clear();
        box->setEnabled(true);
    }
    ok_bir->setEnabled(true);
    ok_iki->setEnabled(true);
    if (mode == TGameMode::internet) {
        // closed until the peer's code comes
        parkFocus(ok_bir);
        ok_bir->setEnabled(false);
        parkFocus(tahminkutusu1);
        tahminkutusu1->setEnabled(false);
    } else {
        tahminkutusu1->setFocus();
    }
}

void Tkodavciform::showLamps(bool shown, const LampsLit &lit)
{
    for (std::size_t i = 0; i < 3; ++i) {
        m_lampOff[i]->setVisible(shown && !lit[i]);
        m_lampOn[i]->setVisible(shown && lit[i]);
    }
}

void Tkodavciform::openGuessBox(GuessSide side)
{
    const bool first = side == GuessSide::first;
    QLineEdit *edit = first ? tahminkutusu1 : tahminkutusu2;
    QPushButton *ok = first ? ok_bir : ok_iki;
    QLineEdit *otherEdit = first ? tahminkutusu2 : tahminkutusu1;
    QPushButton *otherOk = first ? ok_iki : ok_bir;
    edit->setEnabled(true);
    ok->setEnabled(true);
    edit->clear();
    // the keyboard goes straight there, not along the Tab order from the box that closes
    edit->setFocus();
    otherEdit->clear();
    otherEdit->setEnabled(false);
    otherOk->setEnabled(false);
}

void Tkodavciform::closeGuessBoxes()
{
    for (QWidget *control : std::initializer_list<QWidget *>{ok_bir, tahminkutusu1, ok_iki, tahminkutusu2}) {
        parkFocus(control);
        control->setEnabled(false);
    }
}

void Tkodavciform::appendBoardLine(GuessSide board, const QString &line)
{
    (board == GuessSide::first ? m1 : m2)->appendLine(line);
}

void Tkodavciform::showBoardsScrolling()
{
    setBoardsScrolling(true);
}

void Tkodavciform::showMatchOver(const QString &overLeftBoard, const QString &overRightBoard)
{
    setNewGameButtonVisible(true);
    analizbutonu->setVisible(true);
    Analiz1->setEnabled(true);
    Pes1->setEnabled(false);
    setSecretLabels(overLeftBoard, overRightBoard);
}

void Tkodavciform::setBoardsScrolling(bool scrolling)
{
    if (scrolling == m_scrolling)
        return;
    m_scrolling = scrolling;
    for (QTextEdit *memo : {m1, m2}) {
        memo->setVerticalScrollBarPolicy(scrolling ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
    }
    // the lines move left by half a scroll bar; the headers follow them
    const int shift = scrolling ? -7 : 7;
    for (QLabel *label : m_headers)
        label->move(label->x() + shift, label->y());
}

void Tkodavciform::setSecretLabels(const QString &overLeftBoard, const QString &overRightBoard)
{
    m_headers[1]->setText(overLeftBoard);
    m_headers[1]->adjustSize();
    m_headers[5]->setText(overRightBoard);
    m_headers[5]->adjustSize();
}

void Tkodavciform::parkFocus(QWidget *leaving)
{
    // Left to itself, the keyboard would move along the Tab order (the portrait, the review
    // button) and a screen reader would read each stop on the way.
    if (focusWidget() != leaving)
        return;
    for (QLineEdit *box : {tahminkutusu1, tahminkutusu2}) {
        if (box != leaving && box->isVisible() && box->isEnabled()) {
            box->setFocus();
            return;
        }
    }
    xxx->setFocus();
}

void Tkodavciform::announce(const QString &text)
{
    m_announcer->announce(text);
}

void Tkodavciform::reviewClick()
{
    if (!m_controller || !m_controller->reviewAvailable())
        return;
    const TMatchState &s = m_controller->state();
    ReviewInput input;
    input.record = m_controller->matchRecord();
    input.mode = s.mode;
    input.handScored = s.isVsComputer() && !s.autoScoring;
    // what a board searched for, where the match has shown it
    if (s.secondSecret && isAdmissible(*s.secondSecret))
        input.firstBoardTarget = s.secondSecret;
    if (s.firstSecret && isAdmissible(*s.firstSecret))
        input.secondBoardTarget = s.firstSecret;
    // the main window's: it stays above it and goes with it when the program ends
    if (!m_review) {
        m_review = new ReviewWindow(this);
        // Quit works from the review too
        m_review->addAction(cikis);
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

void Tkodavciform::placeReview()
{
    QScreen *screen = this->screen();
    if (!screen || !m_review)
        return;
    constexpr int gap = 8;
    const QRect room = screen->availableGeometry();
    QRect frame = frameGeometry();
    // its frame may not be known yet: the main window's is a good guess
    const QSize decoration = frame.size() - geometry().size();
    QSize size = m_review->size();
    // narrower where that makes room beside the main window, down to what its columns need
    // (known once it has shown a review; it widens to them when they are filled in)
    const int rightRoom = room.right() - frame.right() - gap;
    const int leftRoom = frame.left() - room.left() - gap;
    if (size.width() + decoration.width() > std::max(rightRoom, leftRoom))
        size.setWidth(std::max({std::max(rightRoom, leftRoom) - decoration.width(),
                                m_review->neededWidth(), m_review->minimumSizeHint().width()}));
    // a little slack: its frame may be thicker than the main window's
    size = size.boundedTo(room.size() - decoration - QSize(0, 8));
    // Room on the screen for both, but on neither side of the main window as it stands: the
    // main window moves towards the edge it is nearer, as far as the review needs.
    const int reviewWidth = size.width() + decoration.width();
    if (reviewWidth > rightRoom && reviewWidth > leftRoom
        && frame.width() + gap + reviewWidth <= room.width()) {
        const int shift = rightRoom >= leftRoom ? -(reviewWidth - rightRoom) : reviewWidth - leftRoom;
        frame.translate(shift, 0);
        move(frame.topLeft());
    }
    // the inside of its frame is placed: a frame position is taken for the inside as long as
    // the window manager has not yet told the frame
    const QPoint inset = geometry().topLeft() - frameGeometry().topLeft();
    m_reviewSpot = besideFrame(frame, size + decoration, room) + inset;
    m_review->setGeometry(QRect(m_reviewSpot, size));
}

void Tkodavciform::giveUpClick()
{
    if (!m_controller || !m_controller->canGiveUp())
        return;
    m_controller->giveUp();
    reviewClick();
}

void Tkodavciform::setNewGameButtonVisible(bool visible)
{
    if (!visible)
        parkFocus(Button1);
    Button1->setVisible(visible);
    if (visible)
        Button1->setFocus();
}

void Tkodavciform::setStatusText(const QString &text)
{
    m_statusFull = text;
    showStatus();
}

void Tkodavciform::showStatus()
{
    // one line: a text's line breaks become separators, and what does not fit is cut
    // with an ellipsis; the whole text stays in the tooltip and for screen readers
    QStringList lines = m_statusFull.split(QRegularExpression(QStringLiteral("[\\r\\n]+")),
                                           Qt::SkipEmptyParts);
    for (QString &line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    const QString oneLine = lines.join(QStringLiteral("  \u00b7  "));
    const int room = std::max(1, m_statusLabel->contentsRect().width());
    m_statusLabel->setText(fitStatusLine(oneLine, m_statusLabel->fontMetrics(), room));
    m_statusLabel->setToolTip(oneLine == m_statusLabel->text() ? QString() : m_statusFull);
    m_statusLabel->setAccessibleDescription(m_statusFull);
}

void Tkodavciform::signalChatLine()
{
    if (m_chat && m_chat->isVisible() && m_chat->isActiveWindow())
        return;
    const bool newlyWaiting = !m_chatUnread;
    m_chatUnread = true;
    ChatItem->setText(tr("C&hat! (a new line)"));
    // the status text is left as it is: it may be telling whose turn it is
    m_chatNotice->show();
    QApplication::alert(this);
    if (newlyWaiting)
        noticeChatLineInBackground();
}

void Tkodavciform::noticeChatLineInBackground()
{
    // with none of the game's windows in front, the marks in them are not seen, and where
    // the window system has no attention mark for a program (Wayland) the desktop's
    // notifications are what reach the player; once for the lines waiting now
    if (QApplication::activeWindow())
        return;
    if (!m_chatAlert)
        m_chatAlert = new DesktopNotice(this);
    m_chatAlert->show(tr("New chat line"), tr("Your opponent wrote in the chat window (Internet > Chat!)."));
}

void Tkodavciform::clearChatNotice()
{
    m_chatUnread = false;
    if (m_chatAlert)
        m_chatAlert->withdraw();
    ChatItem->setText(tr("C&hat!"));
    m_chatNotice->hide();
}

void Tkodavciform::openChat()
{
    if (!m_chat)
        return;
    dockPanes();
    clearChatNotice();
    // a pane has its place in the window
    const bool place = !m_chatPlaced && m_chat->isWindow();
    m_chatPlaced = true;
    m_chat->show();
    if (place) {
        // beside the main window, on the screen it is on; placed once it is shown, when
        // its frame is known (where the window system places windows itself, it is a pane)
        const QRect frame = frameGeometry();
        const QSize size = m_chat->frameGeometry().size();
        QPoint spot(frame.right() + 8, frame.top());
        if (QScreen *screen = this->screen()) {
            const QRect room = screen->availableGeometry();
            // the right side, else the left, else as far right as the screen goes
            if (spot.x() + size.width() > room.right() + 1) {
                if (frame.left() - 8 - size.width() >= room.left())
                    spot.setX(frame.left() - 8 - size.width());
                else
                    spot.setX(std::max(room.left(), room.right() + 1 - size.width()));
            }
            spot.setY(std::clamp(spot.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
        }
        m_chat->move(spot);
    }
    m_chat->raise();
    m_chat->activateWindow();
}

Tkodavciform::PanePlacement Tkodavciform::platformPanePlacement()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ? PanePlacement::docked
                                                                                 : PanePlacement::besideWindow;
}

void Tkodavciform::dockPanes()
{
    if (m_panePlacement != PanePlacement::docked)
        return;
    // the note pad next to the board whose guess box it fills, the chat beyond it; the board
    // keeps its place and the window grows by the width of the panes shown
    for (QWidget *pane : {static_cast<QWidget *>(m_notePad), static_cast<QWidget *>(m_chat)}) {
        if (!pane || !pane->isWindow())
            continue;
        // as from a window put away: back to where the player types, not along the Tab order
        connect(new DockedPane(pane, this), &DockedPane::keyboardLeft, this, [this] { parkFocus(focusWidget()); });
    }
}

QString Tkodavciform::statusText() const
{
    return m_statusFull;
}

void Tkodavciform::showTallies(int first, int second)
{
    m_tallies = {first, second};
    PaintBox1->repaint();
    PaintBox2->repaint();
}

void Tkodavciform::showRating(std::int32_t rating, std::uint32_t rgb)
{
    ratinglabel->setText(QString::number(rating));
    ratingshape->setColour(rgb);
}

void Tkodavciform::setInternetItemsEnabled(bool enabled)
{
    for (QAction *a : {FileListenItem, FileDisconnectItem, FileConnectItem, ChatItem})
        a->setEnabled(enabled);
}

void Tkodavciform::setListenChecked(bool checked)
{
    buildContents();  // the menus may be asked for before the start-up has built them
    FileListenItem->setChecked(checked);
}

void Tkodavciform::setRouterAskChecked(bool checked)
{
    // before the menus are built (the start-up builds them after the first dialog's frame),
    // they take it when they are
    m_routerAsk = checked;
    if (!RouterItem)
        return;
    const QSignalBlocker quiet(RouterItem);
    RouterItem->setChecked(checked);
}

} // namespace kodavci
