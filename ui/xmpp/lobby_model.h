// The players in the lobby room as a table: nickname, state and the rating each reports. It
// takes the room's presences in batches, as the network hands them over, and changes only the
// rows a batch touches: a thousand players arriving within seconds cost a handful of row
// insertions, never a reset or a sort of the whole list. Rows stay in the order the players
// came; a view sorts them through a proxy if it wants.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kodavci {

// What a player in the lobby says they are doing.
enum class OccupantState { open, looking, playing };

// One player's presence in the room, as the network reports it: there, with a state and a
// rating, or gone.
struct OccupantChange {
    QString nick;
    bool present = true;
    OccupantState state = OccupantState::open;
    std::optional<qint32> rating;
    bool own = false;  // the player's own presence in the room
};

struct Occupant {
    QString nick;
    OccupantState state = OccupantState::open;
    std::optional<qint32> rating;
};

// "Find me an opponent" without a bot: every copy in the room sees the same looking players,
// sorts their nicknames by code unit and pairs neighbours (first with second, third with
// fourth...). Each of a pair computes the same partner; the lower nickname invites. An odd one
// out waits for the next looking player.
struct LobbyPairing {
    QString partner;           // empty: nobody to pair with yet
    bool selfInvites = false;  // this side sends the invitation
};
LobbyPairing pairLookingPlayers(QStringList looking, const QString &self);

class LobbyModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { nickColumn, stateColumn, ratingColumn, columnCount_ };
    // the nickname as the network gave it (the display role shows it made safe)
    static constexpr int NickRole = Qt::UserRole + 1;

    explicit LobbyModel(QObject *parent = nullptr);

    // Applies one batch of presences in one pass: the last word of a batch on a nickname is
    // the one that counts.
    void apply(const QList<OccupantChange> &batch);
    // Everyone gone (the room left or lost).
    void clear();

    // The own nickname in the room: its row says so, it is never offered an invitation.
    void setSelf(const QString &nick);
    QString self() const { return m_self; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const Occupant *find(const QString &nick) const;
    const Occupant &at(int row) const { return m_rows.at(row); }
    QStringList lookingNicks() const;
    // The partner for the own nickname among the looking players (the own one counted).
    LobbyPairing pairing() const;

    static QString stateText(OccupantState state);

signals:
    // After a batch: who came and who went (for the screen reader's summary).
    void batchApplied(const QStringList &arrived, const QStringList &left);

private:
    void reindexFrom(int row);

    QList<Occupant> m_rows;
    QHash<QString, int> m_rowOf;
    QString m_self;
};

} // namespace kodavci
