// The statistics record and the per-user store that keeps it between runs.
#pragma once

#include "stats/statistics_record.h"

#include <QString>
#include <memory>
#include <optional>

class QSettings;

namespace kodavci {

// Keeps TStatistics under the key "\SOFTWARE\Kodavci" as the 32-bit integer values "A".."K".
//
// On Windows the key lives in the registry under HKEY_CURRENT_USER, elsewhere in the INI file
// <GenericConfigLocation>/kodavci/statistics.ini, as the group SOFTWARE/Kodavci (written by
// QSettings as "[SOFTWARE]" with keys "Kodavci\A" and so on). Per user rather than machine-wide:
// an ordinary user may not write the machine-wide root, and every save would be lost.
//
// An INI save goes through QSettings, which holds a lock file while it rereads, merges and
// writes, and writes through a temporary file renamed over the old one: a killed save leaves
// the previous file whole, and of two instances saving at once the last one's record stands.
//
// Nothing here is ever reported to the user: every failure ends the operation quietly.
class StatisticsStore {
public:
    StatisticsStore();
    explicit StatisticsStore(QString iniFilePath);
    ~StatisticsStore();

    StatisticsStore(const StatisticsStore &) = delete;
    StatisticsStore &operator=(const StatisticsStore &) = delete;

    // Once at start-up, before the language, the portrait and the rating are applied.
    void loadStatisticsAtStart(TStatistics &stats);
    // Right before the statistics window opens: picks up what another instance saved.
    void reloadStatistics(TStatistics &stats);
    // Writes the whole record except "J".
    void saveStatistics(const TStatistics &stats);

    // The INI file, or the registry path on Windows.
    QString location() const { return m_location; }

    // What the start-up writes as "J" when it finds the store damaged.
    static constexpr std::uint16_t damagedStoreMark = 1101;

private:
    // The key open for reading and writing, or null when it is missing (and may not be
    // created) or cannot be written.
    std::unique_ptr<QSettings> open(bool createWhenMissing) const;
    std::optional<std::int32_t> readInteger(QSettings &settings, const QString &name) const;
    // Reads "A".."K" in order, assigning each value as it is read; false at the first failed read.
    bool readRecord(QSettings &settings, TStatistics &stats) const;
    static void writeRecord(QSettings &settings, const TStatistics &stats);
    // False while another instance keeps the store locked for long (nothing is written then).
    bool mayWriteNow() const;

    QString m_location;
    bool m_native = false;
};

} // namespace kodavci
