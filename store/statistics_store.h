// The statistics record and the per-user store that keeps it between runs.
#pragma once

#include "core/statistics_record.h"

#include <QList>
#include <QSet>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class QSettings;
class QVariant;

namespace kodavci {

namespace store_file {
class Lock;
struct Place;
} // namespace store_file

// Keeps TStatistics under the key "\SOFTWARE\Kodavci" as the 32-bit integer values "A".."K".
//
// On Windows the key lives in the registry under HKEY_CURRENT_USER, elsewhere in the INI file
// <GenericConfigLocation>/kodavci/statistics.ini, as the group SOFTWARE/Kodavci (written by
// QSettings as "[SOFTWARE]" with keys "Kodavci\A" and so on). Per user rather than machine-wide:
// an ordinary user may not write the machine-wide root, and every save would be lost.
//
// The INI file is read and written by this class, its bytes exactly those QSettings writes: a
// file that holds the record alone is read and written directly (statistics_format.h), any other
// through QSettings on a private copy beside it (ini_copy.h). The file is reached and written
// safely (store_file.h):
// - every folder on its path, from the root down, belongs to the user running the program (or
//   to root, above the user's own folders), and so does every link on it and what the link leads
//   to; a link that points nowhere is never followed. The file is the user's, and no one else
//   may write in its folder (nor the lock's): another user's file put in its place is not read
//   as the player's, nor written. Run by root with another user's home, nothing there is
//   written: a planted link would otherwise turn a save into an overwrite of any file on the
//   machine, and files made there would be root's, lost to the user's saves.
// - a save holds "<file>.lock" (the lock QSettings itself uses) once, rereads and merges the
//   file under it, and replaces the file through a temporary file beside it: a killed save
//   leaves the previous file whole, and of two instances saving at once the last one's record
//   stands. A lock of another user's is no copy's of the player's and is not waited for. A save
//   that would write what the file already holds touches nothing. What killed saves leave is
//   cleared at start and by the next save.
// - a file that is not the program's own (damaged, or larger than any store it writes) is
//   set aside as "<file>.damaged" (never deleted) and a valid record found in it is kept.
//
// Failures end the operation quietly; those the player should know of (the statistics are not
// being saved and why, or the file was set aside) are kept for takeNotice().
class StatisticsStore : public StatisticsSink {
public:
    StatisticsStore();
    explicit StatisticsStore(QString iniFilePath);
    ~StatisticsStore() override;

    StatisticsStore(const StatisticsStore &) = delete;
    StatisticsStore &operator=(const StatisticsStore &) = delete;

    // Once at start-up, before the language, the portrait and the rating are applied.
    void loadStatisticsAtStart(TStatistics &stats);
    // Right before the statistics window opens: picks up what another instance saved.
    void reloadStatistics(TStatistics &stats);
    // Writes the whole record except "J".
    void saveStatistics(const TStatistics &stats) override;

    // How long a save waits for another live instance to release the lock before it gives up
    // (and writes nothing). A lock that no live instance holds is cleared at once.
    void setLockWait(std::chrono::milliseconds wait) { m_lockWait = wait; }

    // The oldest notice not yet taken, translated now: one line saying that the statistics are
    // not being saved and why, or that the file was set aside. Each reason is told once; empty
    // when there is nothing to tell.
    QString takeNotice();

    // The INI file, or the registry path on Windows.
    QString location() const { return m_location; }

    // What the start-up writes as "J" when it finds the store damaged.
    static constexpr std::uint16_t damagedStoreMark = 1101;
    // A record takes some 150 bytes; no store this program writes comes near this size, so a
    // larger file is not its own. Small enough to parse in well under a millisecond.
    static constexpr qint64 storeSizeLimit = 64 * 1024;

protected:
    // Whether the entry at path belongs to the user the program runs as, beyond the owner the
    // system reports for it (always checked). A test overrides it to play another user's files.
    virtual bool belongsToUser(const QString &path) const;

private:
    struct Snapshot;

    // The key open for reading and writing, or null when it is missing (and may not be
    // created) or cannot be written. The registry only.
    std::unique_ptr<QSettings> openNative(bool createWhenMissing) const;
    std::optional<std::int32_t> readInteger(const QVariant &value) const;
    // Reads "A".."K" in order, assigning each value as it is read; false at the first failed read.
    // valueOf(name) gives a value under the key, invalid when there is none.
    template <typename ValueOf>
    bool readRecord(const ValueOf &valueOf, TStatistics &stats) const;
    bool readRecord(QSettings &settings, TStatistics &stats) const;
    void loadNative(TStatistics &stats);

    // The file as it is now: where it is, whether it may be used, the bytes it starts with.
    Snapshot snapshot(bool createFolder);
    // Whether a write may go on at the place the snapshot found; when not, the player has been told.
    bool mayWrite(const Snapshot &snap);
    // The lock held for one write at the place; null when the write must not happen, and then
    // the player is told why when it was to save.
    std::unique_ptr<store_file::Lock> lock(const store_file::Place &place, bool saving);
    // Locks, rereads, sets a file that is not the program's own aside (telling whether the
    // statistics were kept), merges the record and the mark, if any, into what the file holds
    // and replaces it: the one way the file is written. Without a record it only sets aside.
    void commit(const TStatistics *stats, std::optional<std::uint16_t> mark, bool kept);
    // Renames the file to the first free "<file>.damaged[.n]"; the new name, empty on failure.
    QString setAside(const Snapshot &snap);
    // Clears what killed saves left beside the file at the place, under the lock.
    void clearLeftovers(const store_file::Place &place);

    void tell(const char *source, const QString &argument);
    void allIsWell() { m_told.clear(); }

    QString m_location;
    bool m_native = false;
    std::chrono::milliseconds m_lockWait{3000};

    struct Notice {
        const char *source;
        QString argument;
    };
    QList<Notice> m_notices;
    QSet<QString> m_told; // reasons told since the last save that went through
};

} // namespace kodavci
