/*
 * Keeps a list of found games and an address box in step, then hands back what the player settled
 * on. Each change in the games source runs refresh(), which merges the games into the model and
 * finds the picked one again by its key. A row choice runs pick(), which writes the row's connect
 * text into the box and remembers the key, while typing forgets the key. A non-empty m_pickedKey
 * therefore means that the box was filled from that game. The event filter sees the list's mouse
 * events before the view does.
 */
#include "ui/connect_dialog.h"

#include "match/display_text.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSet>
#include <QVBoxLayout>
#include <utility>

namespace kodavci {

// Merges by key in two passes, removals first. With rows A, B, C and games D, C (changed), A, row
// B goes, D is appended and C is replaced in place, giving A, C, D. A key that comes twice in the
// list still gets one row, holding the later entry.
void FoundGamesModel::update(const QList<FoundGame> &games)
{
    QSet<QString> keys;
    for (const FoundGame &g : games)
        keys.insert(g.key);
    // Runs from the last row up, so a removal does not shift the rows still to be checked.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        if (keys.contains(m_rows.at(row).key))
            continue;
        // The begin and end calls must enclose the change: through them the view and its selection
        // model adjust the indexes they hold.
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }
    for (const FoundGame &g : games) {
        const int row = rowOf(g.key);
        if (row < 0) {
            beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
            m_rows.append(g);
            endInsertRows();
        } else if (m_rows.at(row) != g) {
            m_rows[row] = g;
            emit dataChanged(index(row), index(row));
        }
    }
}

int FoundGamesModel::rowOf(const QString &key) const
{
    for (int row = 0; row < m_rows.size(); ++row)
        if (m_rows.at(row).key == key)
            return row;
    return -1;
}

int FoundGamesModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows, so a valid parent reports none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FoundGamesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const FoundGame &g = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return ConnectDialog::rowText(g);
    case KeyRole:
        return g.key;
    case ConnectTextRole:
        return g.connectText;
    default:
        return {};
    }
}

ConnectDialog::ConnectDialog(const QString &caption, const QString &prompt, const QString &initial,
                             FoundGames *games, QWidget *parent)
    : QDialog(parent), m_games(games)
{
    setObjectName(QStringLiteral("connectDialog"));
    setWindowTitle(caption);

    auto *layout = new QVBoxLayout(this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("gamesStatus"));
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    layout->addWidget(m_status);

    m_model = new FoundGamesModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("gamesList"));
    m_list->setModel(m_model);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformItemSizes(true);
    m_list->setAccessibleName(tr("Games on this network"));
    layout->addWidget(m_list);

    auto *label = new QLabel(prompt, this);
    layout->addWidget(label);
    m_address = new QLineEdit(initial, this);
    m_address->setObjectName(QStringLiteral("hostAddress"));
    label->setBuddy(m_address);
    layout->addWidget(m_address);
    m_refusal = new QLabel(this);
    m_refusal->setObjectName(QStringLiteral("connectRefusal"));
    m_refusal->setTextFormat(Qt::PlainText);
    m_refusal->setWordWrap(true);
    m_refusal->hide();
    layout->addWidget(m_refusal);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The view acts on the row that was pressed: a click whose release lands on another row
    // is only a press (the view's own rule), and a double click whose second press finds
    // another game under it (the list changed between the two) does nothing (eventFilter).
    m_list->viewport()->installEventFilter(this);
    // This has to follow setModel(), which gives the view a new selection model. It also covers
    // moving through the rows by keyboard.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { pick(current); });
    // A click on the row that is already current emits no currentChanged, so it is picked here. On
    // another row both signals run and pick() just sets the same values twice.
    connect(m_list, &QListView::clicked, this, &ConnectDialog::pick);
    connect(m_list, &QListView::activated, this, [this](const QModelIndex &index) {
        pick(index);
        accept();
    });
    // a typed address is the player's own, whatever row was picked before
    connect(m_address, &QLineEdit::textEdited, this, [this] {
        // textEdited comes from the user's edits only, not from setText(), so pick() and refresh()
        // can fill the box without losing the key.
        m_pickedKey.clear();
        m_refusal->hide();
        const QSignalBlocker block(m_list->selectionModel());
        m_list->selectionModel()->clear();
    });

    if (m_games)
        connect(m_games, &FoundGames::changed, this, &ConnectDialog::refresh);
    // The signal reports later changes only, so the first fill is done by hand. No key is picked
    // yet, so the initial text stays.
    refresh();
    m_address->setFocus();
    resize(qMax(sizeHint().width(), 420), sizeHint().height());
}

bool ConnectDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_list->viewport())
        return QDialog::eventFilter(watched, event);
    const auto keyAt = [this](QEvent *e) {
        // Off the rows indexAt() gives an invalid index, whose data is empty, so the key there is
        // an empty string.
        return m_list->indexAt(static_cast<QMouseEvent *>(e)->position().toPoint())
            .data(FoundGamesModel::KeyRole)
            .toString();
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QString key = keyAt(event);
        // Example with an interval of 400 ms: game A is pressed, a refresh puts game B in its
        // place, and a press 200 ms later lands on B. That press is swallowed.
        const bool second = m_pressed.isValid()
                            && m_pressed.elapsed() <= QApplication::doubleClickInterval();
        // a second press that finds another game under it because the list changed in between
        if (second && m_listChanged && !m_pressedKey.isEmpty() && key != m_pressedKey) {
            // The release of the swallowed press is still to come and must not reach the view
            // either. Invalidating the timer makes the next press count as a first one.
            m_ignoreRelease = true;
            m_pressed.invalidate();
            return true;
        }
        m_pressedKey = key;
        m_pressed.start();
        m_listChanged = false;
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (keyAt(event) != m_pressedKey || m_ignoreRelease)
            return true;
        break;
    case QEvent::MouseButtonRelease:
        // Reads and resets the flag in one step, so one swallowed press costs one release.
        if (std::exchange(m_ignoreRelease, false))
            return true;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

QString ConnectDialog::rowText(const FoundGame &game)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside a game's name is not
    // replaced by the address.
    if (game.thisComputer)
        return tr("%1 — %2 (this computer)").arg(displaySafe(game.name), displaySafe(game.address));
    return tr("%1 — %2").arg(displaySafe(game.name), displaySafe(game.address));
}

void ConnectDialog::pick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    m_pickedKey = index.data(FoundGamesModel::KeyRole).toString();
    m_address->setText(index.data(FoundGamesModel::ConnectTextRole).toString());
    m_refusal->hide();
}

void ConnectDialog::refresh()
{
    if (!m_games) {
        m_status->hide();
        m_list->hide();
        return;
    }
    // An unavailable source counts as an empty list, so rows from before are removed as well.
    const QList<FoundGame> games = m_games->state() == FoundGames::State::Unavailable
                                       ? QList<FoundGame>{}
                                       : m_games->games();
    m_listChanged = true;
    {
        // When the current row is removed, the selection model moves on to a neighbour. Unblocked,
        // that would call pick() and put a game the player never chose into the box, before
        // m_pickedKey is looked up below.
        const QSignalBlocker block(m_list->selectionModel());
        m_model->update(games);
        const int picked = m_pickedKey.isEmpty() ? -1 : m_model->rowOf(m_pickedKey);
        if (picked >= 0) {
            m_list->selectionModel()->setCurrentIndex(m_model->index(picked),
                                                      QItemSelectionModel::ClearAndSelect);
            // the game may answer at another address now
            const QString text = m_model->game(picked).connectText;
            // setText() moves the cursor and drops the undo history, so an unchanged address is
            // left alone.
            if (m_address->text() != text)
                m_address->setText(text);
        } else if (!m_pickedKey.isEmpty()) {
            m_pickedKey.clear();  // the picked game went: the text is only text now
            // Also undoes the selection model's move to a neighbouring row.
            m_list->selectionModel()->clear();
        }
    }

    QString status;
    if (m_games->state() == FoundGames::State::Unavailable)
        status = tr("Games on this network cannot be listed on this computer (Avahi is not "
                    "running). Type the address of the computer to connect to.");
    else if (!games.isEmpty())
        status = tr("Games on this network:");
    else if (m_games->state() == FoundGames::State::Looking)
        status = tr("Looking for games on this network…");
    else
        status = tr("No games found on this network. Type the address of the computer to "
                    "connect to.");
    m_status->setText(status);
    m_status->show();
    m_list->setVisible(!games.isEmpty());
}

QString ConnectDialog::statusText() const
{
    // isHidden() tells whether the label itself was hidden, so the text can be read even before
    // the dialog is on screen.
    return m_status->isHidden() ? QString() : m_status->text();
}

QString ConnectDialog::refusalText() const
{
    return m_refusal->isHidden() ? QString() : m_refusal->text();
}

void ConnectDialog::accept()
{
    // Blanks alone count as no address, but answer() returns the text untrimmed.
    if (m_pickedKey.isEmpty() && m_address->text().trimmed().isEmpty()) {
        m_refusal->setText(m_games ? tr("Type the address of the computer to connect to, or pick a game.")
                                   : tr("Type the address of the computer to connect to."));
        m_refusal->show();
        m_address->setFocus();
        return;
    }
    QDialog::accept();
}

Prompts::ConnectAnswer ConnectDialog::answer() const
{
    return {m_address->text(), m_pickedKey};
}

std::optional<Prompts::ConnectAnswer> runConnectDialog(QWidget *parent, const QString &caption,
                                                       const QString &prompt,
                                                       const QString &initial, FoundGames *games)
{
    ConnectDialog dialog(caption, prompt, initial, games, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.answer();
}

} // namespace kodavci
