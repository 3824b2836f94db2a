/*
 * Lays a statistics record over the bytes of an existing store and returns the resulting bytes.
 * Content that parses as plain is merged in memory; anything else goes through QSettings on a
 * temporary copy.
 */
#include "store/ini_copy.h"

#include <QFile>

namespace kodavci::ini_copy {

using namespace statistics_format;

void writeRecord(QSettings &settings, const TStatistics &stats, std::optional<std::uint16_t> mark)
{
    for (const auto &[key, value] : recordValues(stats, mark))
        settings.setValue(key, value);
}

std::optional<QByteArray> mergeRecord(const store_file::Folder &folder, const QString &name, const QByteArray &base,
                                      const TStatistics &stats, std::optional<std::uint16_t> mark)
{
    // An empty base counts as an empty plain store only where kPlainStores holds; otherwise
    // parsePlain decides.
    std::optional<PlainValues> plain = base.isEmpty() && kPlainStores ? PlainValues() : parsePlain(base);
    if (plain) {
        for (const auto &[key, value] : recordValues(stats, mark))
            plain->insert(key, QString::number(value));
        return formatPlain(*plain);
    }
    std::optional<QByteArray> merged;
    withIniCopy(folder, name, base, [&](QSettings &settings, const QString &path) {
        writeRecord(settings, stats, mark);
        settings.sync();
        QFile file(path);
        // Read back only after a sync without error; otherwise merged stays empty and the caller
        // gets nullopt.
        if (settings.status() == QSettings::NoError && file.open(QIODevice::ReadOnly))
            merged = file.readAll();
        return true;
    });
    return merged;
}

} // namespace kodavci::ini_copy
