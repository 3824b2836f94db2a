/*
 * Builds the lobby's widgets over a model it does not own and turns what the player does into
 * signals, without touching the network itself. The table shows the model through a sorting proxy,
 * so its indexes are proxy indexes and nicknames are fetched through NickRole, not by row number.
 * The owner reports back with setJoined(), setJoinable() and setFinding(); the two flags, the
 * current row and the own nickname together decide in updateButtons() what is enabled. A request
 * such as leaving changes no flag here until the owner answers.
 */
#include "ui/xmpp/lobby_window.h"

#include "ui/announce.h"
#include "ui/xmpp/plain_text.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace kodavci {

namespace {
// the room's chat keeps its last lines; a flood pushes the oldest out
constexpr int kChatLines = 1000;
}

// The model is held by reference and must outlive the window. The widgets come first, then the
// layouts and the tab order; the texts and the first button state are set last, since
// retranslate() and setJoined() reach into nearly all the widgets.
LobbyWindow::LobbyWindow(LobbyModel &model, QWidget *parent)
    : QWidget(parent, Qt::Window), m_model(model)
{
    setObjectName(QStringLiteral("lobbyWindow"));
    m_announcer = new Announcer(this);

    m_line = new QLabel(this);
    m_line->setObjectName(QStringLiteral("lobbyLine"));
    // Without this QLabel guesses the format, and a line that looks like HTML would be rendered as
    // markup.
    m_line->setTextFormat(Qt::PlainText);
    m_line->setWordWrap(true);
    m_line->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    m_nickLabel = new QLabel(this);
    m_nickLabel->setObjectName(QStringLiteral("lobbyNickLabel"));
    m_nick = new QLineEdit(this);
    m_nick->setObjectName(QStringLiteral("lobbyNick"));
    m_nick->setMaxLength(64);
    m_nickLabel->setBuddy(m_nick);
    m_join = new QPushButton(this);
    m_join->setObjectName(QStringLiteral("lobbyJoin"));
    m_leave = new QPushButton(this);
    m_leave->setObjectName(QStringLiteral("lobbyLeave"));
    connect(m_join, &QPushButton::clicked, this, [this] {
        const QString nick = m_nick->text().trimmed();
        if (!nick.isEmpty())
            emit joinRequested(nick);
    });
    // Goes through the button rather than the signal: click() does nothing on a disabled button,
    // so Return cannot join while Join is off.
    connect(m_nick, &QLineEdit::returnPressed, m_join, &QPushButton::click);
    connect(m_leave, &QPushButton::clicked, this, &LobbyWindow::leaveRequested);

    m_listLabel = new QLabel(this);
    m_listLabel->setObjectName(QStringLiteral("lobbyListLabel"));
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setObjectName(QStringLiteral("lobbySorted"));
    m_sorted->setSourceModel(&m_model);
    // Sorts by the raw nickname, not by the display text, which carries isolating marks and
    // "(you)".
    m_sorted->setSortRole(LobbyModel::NickRole);
    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("lobbyList"));
    m_list->setModel(m_sorted);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab then leaves the table for the next control instead of walking through its cells.
    m_list->setTabKeyNavigation(false);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->horizontalHeader()->setSectionResizeMode(LobbyModel::nickColumn, QHeaderView::Interactive);
    m_list->setColumnWidth(LobbyModel::nickColumn, 170);
    m_list->setColumnWidth(LobbyModel::stateColumn, 160);
    // the sort is the proxy's, by the nickname as it came; the rows only say who plays
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(LobbyModel::nickColumn, Qt::AscendingOrder);
    m_list->setWordWrap(false);
    m_listLabel->setBuddy(m_list);
    // Enter or a double click invites; not "activated", which some desktops send on a single
    // click that only meant to pick the row
    connect(m_list, &QTableView::doubleClicked, this, [this] { inviteCurrent(); });
    // Lets eventFilter() see the table's keys before the table does.
    m_list->installEventFilter(this);

    m_invite = new QPushButton(this);
    m_invite->setObjectName(QStringLiteral("lobbyInvite"));
    connect(m_invite, &QPushButton::clicked, this, &LobbyWindow::inviteCurrent);
    m_find = new QPushButton(this);
    m_find->setObjectName(QStringLiteral("lobbyFind"));
    m_find->setCheckable(true);
    // toggled also fires when code sets the button, which is why setFinding() blocks its signals.
    connect(m_find, &QPushButton::toggled, this, &LobbyWindow::findToggled);

    m_chatLabel = new QLabel(this);
    m_chatLabel->setObjectName(QStringLiteral("lobbyChatLabel"));
    m_chat = new QPlainTextEdit(this);
    m_chat->setObjectName(QStringLiteral("lobbyChatLog"));
    m_chat->setReadOnly(true);
    m_chat->setUndoRedoEnabled(false);
    m_chat->setMaximumBlockCount(kChatLines);
    // The log is read-only, so Tab has no use in it and moves the focus on.
    m_chat->setTabChangesFocus(true);
    m_chatLabel->setBuddy(m_chat);
    m_say = new QLineEdit(this);
    m_say->setObjectName(QStringLiteral("lobbySayText"));
    m_say->setMaxLength(1000);
    m_sayButton = new QPushButton(this);
    m_sayButton->setObjectName(QStringLiteral("lobbySay"));
    // Shared by the button and by Return in the field. Outside the room, or with blanks alone,
    // nothing is sent and the typed text stays.
    auto say = [this] {
        const QString text = m_say->text().trimmed();
        if (text.isEmpty() || !m_joined)
            return;
        emit sayRequested(text);
        m_say->clear();
    };
    connect(m_sayButton, &QPushButton::clicked, this, say);
    connect(m_say, &QLineEdit::returnPressed, this, say);

    auto *top = new QHBoxLayout;
    top->addWidget(m_nickLabel);
    top->addWidget(m_nick, 1);
    top->addWidget(m_join);
    top->addWidget(m_leave);
    auto *left = new QVBoxLayout;
    left->addWidget(m_listLabel);
    left->addWidget(m_list, 1);
    auto *rowButtons = new QHBoxLayout;
    rowButtons->addWidget(m_invite);
    rowButtons->addWidget(m_find);
    rowButtons->addStretch();
    left->addLayout(rowButtons);
    auto *right = new QVBoxLayout;
    right->addWidget(m_chatLabel);
    right->addWidget(m_chat, 1);
    auto *sayRow = new QHBoxLayout;
    sayRow->addWidget(m_say, 1);
    sayRow->addWidget(m_sayButton);
    right->addLayout(sayRow);
    auto *panes = new QHBoxLayout;
    panes->addLayout(left, 3);
    panes->addLayout(right, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_line);
    layout->addLayout(top);
    layout->addLayout(panes, 1);

    // Each call links one pair, so the chain runs in reading order: name, Join, Leave, players,
    // Invite, Find, chat log, own line, Say. A new control has to be put into the chain between
    // its neighbours.
    setTabOrder(m_nick, m_join);
    setTabOrder(m_join, m_leave);
    setTabOrder(m_leave, m_list);
    setTabOrder(m_list, m_invite);
    setTabOrder(m_invite, m_find);
    setTabOrder(m_find, m_chat);
    setTabOrder(m_chat, m_say);
    setTabOrder(m_say, m_sayButton);

    connect(&m_model, &LobbyModel::batchApplied, this, &LobbyWindow::announceBatch);
    // Must follow setModel(), which gives the view a new selection model; a connection made
    // earlier would hang on the old one.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, &LobbyWindow::updateButtons);
    resize(800, 440);
    retranslate();
    setJoined(false);
}

// Sets the window's fixed texts in one place, so that a language change can run it again. The & in
// a label gives its buddy a shortcut key; fields whose label is missing or says more than a name
// get an accessible name too.
void LobbyWindow::retranslate()
{
    setWindowTitle(tr("Lobby"));
    m_nickLabel->setText(tr("Your &name in the room:"));
    m_nick->setAccessibleName(tr("your name in the room"));
    m_join->setText(tr("&Join"));
    m_leave->setText(tr("&Leave"));
    m_listLabel->setText(tr("&Players (Enter on a row invites that player):"));
    m_list->setAccessibleName(tr("players in the lobby"));
    m_invite->setText(tr("&Invite"));
    m_find->setText(tr("&Find me an opponent"));
    m_chatLabel->setText(tr("Room &chat:"));
    m_chat->setAccessibleName(tr("room chat"));
    m_say->setAccessibleName(tr("your line for the room"));
    m_sayButton->setText(tr("&Say"));
}

void LobbyWindow::changeEvent(QEvent *event)
{
    // Qt sends this event when a translator is installed or removed.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

bool LobbyWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return is the main key, Enter the one on the number pad. Returning true keeps the key
        // from the table; other keys pass through.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            inviteCurrent();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Closing while joined asks to leave the room first. The close is not held back for an answer.
void LobbyWindow::closeEvent(QCloseEvent *event)
{
    if (m_joined)
        emit leaveRequested();
    QWidget::closeEvent(event);
}

// An empty line hides the label, so it takes no room in the layout.
void LobbyWindow::showLine(const QString &line)
{
    m_line->setText(line);
    m_line->setVisible(!line.isEmpty());
}

QString LobbyWindow::lineText() const
{
    return m_line->text();
}

void LobbyWindow::setNickname(const QString &nick)
{
    m_nick->setText(nick);
}

QString LobbyWindow::nickname() const
{
    return m_nick->text().trimmed();
}

void LobbyWindow::setJoined(bool joined)
{
    m_joined = joined;
    // A search cannot outlive the stay in the room. The button is released without findToggled, so
    // the owner must end its own search itself.
    if (!joined)
        setFinding(false);
    updateButtons();
}

void LobbyWindow::setJoinable(bool joinable)
{
    m_joinable = joinable;
    updateButtons();
}

// Run again whenever an input changes: the joined or joinable flag, the current row, or a batch
// that may have changed the own nickname. Any column of the row will do here, as the model gives
// the nickname for NickRole in all of them.
void LobbyWindow::updateButtons()
{
    m_join->setEnabled(!m_joined && m_joinable);
    m_nick->setEnabled(!m_joined);
    m_leave->setEnabled(m_joined);
    m_find->setEnabled(m_joined);
    m_say->setEnabled(m_joined);
    m_sayButton->setEnabled(m_joined);
    const QModelIndex current = m_list->currentIndex();
    const QString nick = current.isValid() ? current.data(LobbyModel::NickRole).toString() : QString();
    m_invite->setEnabled(m_joined && !nick.isEmpty() && nick != m_model.self());
}

void LobbyWindow::setFinding(bool finding)
{
    // setChecked() would otherwise emit toggled, and the owner would get its own change back as a
    // request from the player.
    const QSignalBlocker quiet(m_find);
    m_find->setChecked(finding);
}

bool LobbyWindow::finding() const
{
    return m_find->isChecked();
}

// Enter and double clicks come here without passing the Invite button, so its conditions are
// checked again: joined, a row chosen, and not the own one.
void LobbyWindow::inviteCurrent()
{
    const QModelIndex current = m_list->currentIndex();
    if (!m_joined || !current.isValid())
        return;
    const QString nick = current.siblingAtColumn(LobbyModel::nickColumn).data(LobbyModel::NickRole).toString();
    if (!nick.isEmpty() && nick != m_model.self())
        emit inviteRequested(nick);
}

// Both values go into one arg() call, which fills the places in a single pass. With two chained
// calls a nickname containing "%2" would be replaced by the message.
void LobbyWindow::appendChatLine(const QString &nick, const QString &text)
{
    // plain text only: the log takes no markup, and what the room sends is made visible
    m_chat->appendPlainText(tr("%1: %2").arg(isolatedText(nick), isolatedText(text, kShownLineLength)));
}

QStringList LobbyWindow::chatLines() const
{
    return m_chat->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Arrivals and departures are told apart: three in and one out gives a count for the arrivals and
// a name for the one who left. Names go through visibleText() alone, since the isolating marks
// serve the screen, not speech.
void LobbyWindow::announceBatch(const QStringList &arrived, const QStringList &left)
{
    if (!isVisible())
        return;
    // a crowd arriving is said as a count, not a thousand names
    if (arrived.size() == 1)
        m_announcer->announce(tr("%1 entered the lobby.").arg(visibleText(arrived.first(), kShownNameLength)));
    else if (arrived.size() > 1)
        m_announcer->announce(tr("Players entered the lobby: %1.").arg(arrived.size()));
    if (left.size() == 1)
        m_announcer->announce(tr("%1 left the lobby.").arg(visibleText(left.first(), kShownNameLength)));
    else if (left.size() > 1)
        m_announcer->announce(tr("Players left the lobby: %1.").arg(left.size()));
    // The batch may have brought a new own nickname while the current row stayed, which
    // currentChanged would not report.
    updateButtons();
}

} // namespace kodavci
