// The record's form in the INI file: the names and values a save writes, and the file QSettings
// writes for a store that holds the record alone, read and written here directly.
#pragma once

#include "core/statistics_record.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kodavci::statistics_format {

// "A".."H", the eight counters.
inline constexpr int kCounterCount = 8;
// The group the record is kept under: the key "\SOFTWARE\Kodavci".
inline const QString kKeyGroup = QStringLiteral("SOFTWARE/Kodavci");

QString counterName(int index);

// A decimal 32-bit integer, as the INI file holds it: optional sign, digits, nothing else.
std::optional<std::int32_t> parseInteger(const QString &text);

// Text QSettings could have written, or a person editing it: UTF-8 without control characters,
// each line empty, a comment, a [section] or key=value. QSettings itself reads nearly anything
// without complaint (a line of random bytes becomes a key), so it cannot tell.
bool isOwnText(const QByteArray &bytes);

// The values a save writes, each under its name: "A".."H", "I" and "K", and "J" when a mark
// goes with them.
std::vector<std::pair<QString, int>> recordValues(const TStatistics &stats,
                                                  std::optional<std::uint16_t> mark = std::nullopt);

// Whether stores of the record alone are read and written here (not where QSettings ends its
// lines with CR LF).
#ifndef Q_OS_WIN
inline constexpr bool kPlainStores = true;
#else
inline constexpr bool kPlainStores = false;
#endif

using PlainValues = QMap<QString, QString>; // name -> the integer as text

// The file QSettings writes for a store that holds nothing but values of the record: the group
// line, then a "Kodavci\X=<integer>" line a value, in the order of the names. Nearly every store
// is exactly that (QSettings would read every one of those values as the same text); anything
// else goes through QSettings. Nothing when the bytes are not such a file.
std::optional<PlainValues> parsePlain(const QByteArray &bytes);
QByteArray formatPlain(const PlainValues &values);

// Whether the values are already what a save of stats (and the mark) would write. valueOf(name)
// gives a value under the key, invalid when there is none.
template <typename ValueOf>
bool holdsRecord(const ValueOf &valueOf, const TStatistics &stats, std::optional<std::uint16_t> mark)
{
    for (const auto &[name, value] : recordValues(stats, mark)) {
        const QVariant v = valueOf(name);
        if (v.typeId() != QMetaType::QString || v.toString() != QString::number(value))
            return false;
    }
    return true;
}

} // namespace kodavci::statistics_format
