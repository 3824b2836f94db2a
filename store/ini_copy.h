// The QSettings use: a file that is not in the one form read and written directly is parsed and
// written by QSettings, on a private copy beside it, so its bytes stay exactly those QSettings
// writes.
#pragma once

#include "store/statistics_format.h"
#include "store/store_file.h"

#include <QFile>
#include <QSettings>
#include <QVariant>
#include <optional>
#include <utility>

namespace kodavci::ini_copy {

// Runs use(settings, path) on a copy of bytes opened by QSettings, in group. The copy is made
// in a private folder beside the file name (see store_file::CopyFolder), never in the temporary
// folder: there another user may be able to swap what its removal walks through. False when no
// copy could be made.
template <typename Use>
bool withSettingsCopy(const store_file::Folder &folder, const QString &name, const QByteArray &bytes,
                      const QString &group, Use &&use)
{
    const std::unique_ptr<store_file::CopyFolder> copy = store_file::CopyFolder::make(folder, name);
    if (!copy)
        return false;
    const QString path = copy->filePath(name);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    // A fresh name each time: QSettings caches what it parsed by file name and size and time.
    bool result = false;
    {
        QSettings settings(path, QSettings::IniFormat);
        if (!group.isEmpty())
            settings.beginGroup(group);
        result = use(settings, path);
    }
    return result;
}

// The same on a copy of the statistics store, at the record's group.
template <typename Use>
bool withIniCopy(const store_file::Folder &folder, const QString &name, const QByteArray &bytes, Use &&use)
{
    return withSettingsCopy(folder, name, bytes, statistics_format::kKeyGroup, std::forward<Use>(use));
}

void writeRecord(QSettings &settings, const TStatistics &stats, std::optional<std::uint16_t> mark = std::nullopt);

// Runs use(valueOf, hasKey) on the values under the key that bytes hold: valueOf(name) gives
// one, invalid when it is missing, and hasKey says whether the key holds any value at all.
// False when QSettings was needed and no copy could be made for it.
template <typename Use>
bool withValues(const store_file::Folder &folder, const QString &name, const QByteArray &bytes, Use &&use)
{
    if (const std::optional<statistics_format::PlainValues> plain = statistics_format::parsePlain(bytes)) {
        const auto valueOf = [&plain](const QString &key) {
            const auto it = plain->constFind(key);
            return it == plain->cend() ? QVariant() : QVariant(*it);
        };
        use(valueOf, true);
        return true;
    }
    return withIniCopy(folder, name, bytes, [&](QSettings &settings, const QString &) {
        const auto valueOf = [&settings](const QString &key) { return settings.value(key); };
        use(valueOf, !settings.childKeys().isEmpty());
        return true;
    });
}

// What the file holds once the record (and the mark) is saved into what it held, byte for byte
// as QSettings would write it; nothing when no copy could be made for QSettings.
std::optional<QByteArray> mergeRecord(const store_file::Folder &folder, const QString &name, const QByteArray &base,
                                      const TStatistics &stats, std::optional<std::uint16_t> mark);

} // namespace kodavci::ini_copy
