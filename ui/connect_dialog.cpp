/*
 * Collects the address to connect to, either typed or taken from a list of found games that stays
 * live while the dialog is open. The constructor ends with refresh(), which runs again on each
 * FoundGames::changed and rebuilds the rows from nothing. Each row carries a key and a connect
 * text; pick() copies them to m_pickedKey and the address box, and typing drops the key again.
 * answer() returns the two together, and runConnectDialog() reads it once the dialog is accepted.
 */
#include "ui/connect_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace kodavci {

namespace {
constexpr int kKeyRole = Qt::UserRole;
constexpr int kConnectTextRole = Qt::UserRole + 1;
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

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("gamesList"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAccessibleName(tr("Games on this network"));
    layout->addWidget(m_list);

    auto *label = new QLabel(prompt, this);
    layout->addWidget(label);
    m_address = new QLineEdit(initial, this);
    m_address->setObjectName(QStringLiteral("hostAddress"));
    label->setBuddy(m_address);
    layout->addWidget(m_address);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(m_list, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *current) { pick(current); });
    // Clicking the row that is already current changes no current item, so this connection is what
    // fills the box again in that case.
    connect(m_list, &QListWidget::itemClicked, this, &ConnectDialog::pick);
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        // Picking comes before accepting, so that answer() already holds this row's address and
        // key.
        pick(item);
        accept();
    });
    // a typed address is the player's own, whatever row was picked before
    connect(m_address, &QLineEdit::textEdited, this, [this] {
        // textEdited fires for the user's edits but not for setText(), so pick() and refresh() can
        // fill the box without losing the key here.
        m_pickedKey.clear();
        const QSignalBlocker block(m_list);
        m_list->clearSelection();
        m_list->setCurrentItem(nullptr);
    });

    if (m_games)
        connect(m_games, &FoundGames::changed, this, &ConnectDialog::refresh);
    refresh();
    m_address->setFocus();
    // At least 420 pixels wide: a hint of 300 becomes 420, one of 600 stays.
    resize(qMax(sizeHint().width(), 420), sizeHint().height());
}

QString ConnectDialog::rowText(const FoundGame &game)
{
    if (game.thisComputer)
        return tr("%1 — %2 (this computer)").arg(game.name, game.address);
    return tr("%1 — %2").arg(game.name, game.address);
}

void ConnectDialog::pick(QListWidgetItem *item)
{
    // currentItemChanged passes null when no row is current; the box then keeps its text.
    if (!item)
        return;
    m_pickedKey = item->data(kKeyRole).toString();
    m_address->setText(item->data(kConnectTextRole).toString());
}

void ConnectDialog::refresh()
{
    if (!m_games) {
        m_status->hide();
        m_list->hide();
        return;
    }
    const QList<FoundGame> games = m_games->state() == FoundGames::State::Unavailable
                                       ? QList<FoundGame>{}
                                       : m_games->games();
    {
        // With signals blocked, clearing and refilling the list cannot reach pick(), so
        // m_pickedKey survives to find the same game among the new rows. It also means that
        // restoring the row does not fill the box, which is why the address is updated by hand
        // below.
        const QSignalBlocker block(m_list);
        m_list->clear();
        for (const FoundGame &game : games) {
            auto *item = new QListWidgetItem(rowText(game), m_list);
            item->setData(kKeyRole, game.key);
            item->setData(kConnectTextRole, game.connectText);
            if (game.key == m_pickedKey) {
                m_list->setCurrentItem(item);
                // the game may answer at another address now
                if (m_address->text() != game.connectText)
                    m_address->setText(game.connectText);
            }
        }
    }
    if (!m_pickedKey.isEmpty() && !m_list->currentItem())
        m_pickedKey.clear();  // the picked game went: the text is only text now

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
    // isHidden() reflects the explicit show() or hide() made in refresh(), so the text can be read
    // before the dialog itself is on screen, when isVisible() would still be false.
    return m_status->isHidden() ? QString() : m_status->text();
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
