/*
 * Folds presences into a list of rows and a hash from nickname to row number, and works out who
 * should play whom among those looking. A batch goes through apply(), which first sorts its
 * entries into changed, leaving and arriving and then tells the views in that order, so the row
 * numbers gathered at the start hold until they are used. The hash must match the rows again when
 * apply() returns, since find() and setSelf() look rows up through it. Pairing reads the rows
 * afresh on each call and stores nothing.
 */
#include "ui/xmpp/lobby_model.h"

#include "ui/xmpp/plain_text.h"

#include <QCoreApplication>
#include <algorithm>

namespace kodavci {

LobbyPairing pairLookingPlayers(QStringList looking, const QString &self)
{
    // code units, not the locale's collation: every copy must agree on the order
    std::sort(looking.begin(), looking.end(),
              [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
    // Doubles are neighbours after the sort; one left in would shift the positions and so the
    // pairs.
    looking.erase(std::unique(looking.begin(), looking.end()), looking.end());
    const qsizetype at = looking.indexOf(self);
    if (at < 0)
        return {};
    // With Ana, Bo, Cy: Ana at 0 gets Bo and invites, Bo at 1 gets Ana and waits, Cy at 2 points
    // to 3, past the end, and gets nobody.
    const qsizetype partner = at % 2 == 0 ? at + 1 : at - 1;
    if (partner >= looking.size())
        return {};
    return {looking.at(partner), at < partner};
}

LobbyModel::LobbyModel(QObject *parent) : QAbstractTableModel(parent) {}

void LobbyModel::apply(const QList<OccupantChange> &batch)
{
    if (batch.isEmpty())
        return;
    QHash<QString, qsizetype> last;
    last.reserve(batch.size());
    // insert() overwrites, so a nickname ends with the index of its final entry. For Ana in, Bo
    // in, Ana out the hash holds Ana 2 and Bo 1, and the loop below skips entry 0.
    for (qsizetype i = 0; i < batch.size(); ++i)
        last.insert(batch.at(i).nick, i);

    QList<Occupant> arriving;
    QList<int> leaving;
    QStringList arrivedNicks;
    QStringList leftNicks;
    int firstChanged = -1;
    int lastChanged = -1;
    for (qsizetype i = 0; i < batch.size(); ++i) {
        const OccupantChange &change = batch.at(i);
        if (change.nick.isEmpty() || last.value(change.nick) != i)
            continue;
        // Done before the row is looked at, so an own row that arrives in this batch is inserted
        // already marked as own.
        if (change.own && change.present && m_self != change.nick)
            setSelf(change.nick);
        const auto row = m_rowOf.constFind(change.nick);
        if (change.present) {
            if (row == m_rowOf.constEnd()) {
                arriving.append({change.nick, change.state, change.rating});
                arrivedNicks.append(change.nick);
                continue;
            }
            Occupant &occupant = m_rows[*row];
            if (occupant.state == change.state && occupant.rating == change.rating)
                continue;
            occupant.state = change.state;
            occupant.rating = change.rating;
            // Widens one span over the changed rows: changes in rows 3 and 9 are signalled once,
            // as 3 to 9.
            firstChanged = firstChanged < 0 ? *row : qMin(firstChanged, *row);
            lastChanged = qMax(lastChanged, *row);
        } else if (row != m_rowOf.constEnd()) {
            leaving.append(*row);
            leftNicks.append(change.nick);
        }
    }

    // Sent before the removals, while the gathered row numbers still hold.
    if (firstChanged >= 0)
        emit dataChanged(index(firstChanged, 0), index(lastChanged, columnCount_ - 1));

    if (!leaving.isEmpty()) {
        std::sort(leaving.begin(), leaving.end(), std::greater<int>());
        // one removal a run of neighbouring rows, from the bottom up so the rows above keep
        // their numbers
        qsizetype i = 0;
        // Leaving rows 7, 4, 3, 2 give two removals: 7 alone, then 2 to 4.
        while (i < leaving.size()) {
            const int bottom = leaving.at(i);
            int first = bottom;
            qsizetype j = i + 1;
            while (j < leaving.size() && leaving.at(j) == first - 1)
                first = leaving.at(j++);
            beginRemoveRows(QModelIndex(), first, bottom);
            // The nicknames are read from the rows, so the hash entries must go before the rows
            // do.
            for (int r = first; r <= bottom; ++r)
                m_rowOf.remove(m_rows.at(r).nick);
            m_rows.remove(first, bottom - first + 1);
            endRemoveRows();
            i = j;
        }
        // After the descending sort the last number is the lowest removed row; rows above it did
        // not move.
        reindexFrom(leaving.last());
    }

    if (!arriving.isEmpty()) {
        // Arrivals go in after the removals, so the new numbers are final, and into the hash
        // before endInsertRows(), so a slot run by the insertion can already find them.
        const int first = int(m_rows.size());
        beginInsertRows(QModelIndex(), first, first + int(arriving.size()) - 1);
        m_rows.append(arriving);
        for (int r = first; r < int(m_rows.size()); ++r)
            m_rowOf.insert(m_rows.at(r).nick, r);
        endInsertRows();
    }
    if (!arrivedNicks.isEmpty() || !leftNicks.isEmpty())
        emit batchApplied(arrivedNicks, leftNicks);
}

void LobbyModel::reindexFrom(int row)
{
    for (int r = row; r < int(m_rows.size()); ++r)
        m_rowOf[m_rows.at(r).nick] = r;
}

// The own nickname is kept, and batchApplied is not emitted: the views see a reset, not a list of
// leavers.
void LobbyModel::clear()
{
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    m_rowOf.clear();
    endResetModel();
}

// Refreshes the old own row and the new one, as the "(you)" moves between them. A nickname without
// a row needs no signal: its row reads m_self once it is there.
void LobbyModel::setSelf(const QString &nick)
{
    const QString before = std::exchange(m_self, nick);
    for (const QString &n : {before, nick}) {
        const auto row = m_rowOf.constFind(n);
        if (row != m_rowOf.constEnd())
            emit dataChanged(index(*row, nickColumn), index(*row, nickColumn));
    }
}

int LobbyModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LobbyModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QString LobbyModel::stateText(OccupantState state)
{
    switch (state) {
    case OccupantState::open:
        return tr("open for a match");
    case OccupantState::looking:
        return tr("looking for an opponent");
    case OccupantState::playing:
        return tr("playing");
    }
    return QString();
}

QVariant LobbyModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const Occupant &o = m_rows.at(index.row());
    if (role == NickRole)
        return o.nick;
    const bool isSelf = !m_self.isEmpty() && o.nick == m_self;
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case nickColumn:
            return isSelf ? tr("%1 (you)").arg(isolatedText(o.nick)) : isolatedText(o.nick);
        case stateColumn:
            return stateText(o.state);
        case ratingColumn:
            // Tests whether a rating was reported, not its value: 0 shows as 0, a missing one as
            // an empty cell.
            return o.rating ? QVariant(*o.rating) : QVariant(QString());
        }
    }
    if (role == Qt::AccessibleTextRole && index.column() == nickColumn)
        return isSelf ? tr("%1 (you)").arg(visibleText(o.nick, kShownNameLength)) : visibleText(o.nick, kShownNameLength);
    if (role == Qt::TextAlignmentRole && index.column() == ratingColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

QVariant LobbyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case nickColumn:
        return tr("Player");
    case stateColumn:
        return tr("State");
    case ratingColumn:
        return tr("Rating");
    }
    return QVariant();
}

// Null for an unknown nickname. The pointer leads into m_rows, so use it before the next apply()
// or clear(), which may move or drop the row.
const Occupant *LobbyModel::find(const QString &nick) const
{
    const auto row = m_rowOf.constFind(nick);
    return row == m_rowOf.constEnd() ? nullptr : &m_rows.at(*row);
}

QStringList LobbyModel::lookingNicks() const
{
    QStringList out;
    for (const Occupant &o : m_rows) {
        if (o.state == OccupantState::looking)
            out.append(o.nick);
    }
    return out;
}

// The own nickname is among the candidates just when its row is looking; otherwise
// pairLookingPlayers() does not find it and the partner stays empty.
LobbyPairing LobbyModel::pairing() const
{
    if (m_self.isEmpty())
        return {};
    return pairLookingPlayers(lookingNicks(), m_self);
}

} // namespace kodavci
