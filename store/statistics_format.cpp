/*
 * Converts the record to named integers, judges whether store text is plausible, and turns a
 * record-only INI file into a name-to-text map and back. parsePlain is strict: when it returns
 * nothing, withValues falls back to QSettings. isOwnText is broader, and its verdict decides
 * whether a save merges into the file or sets it aside. Reading and writing share the two constant
 * prefixes.
 */
#include "store/statistics_format.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <QStringTokenizer>

namespace kodavci::statistics_format {

namespace {
const QByteArray kPlainGroupLine = QByteArrayLiteral("[SOFTWARE]\n");
const QByteArray kPlainKeyPrefix = QByteArrayLiteral("Kodavci\\");
} // namespace

QString counterName(int index)
{
    return QString(QChar(u'A' + index));
}

std::optional<std::int32_t> parseInteger(const QString &text)
{
    const QString t = text.trimmed();
    int start = (t.startsWith(u'-') || t.startsWith(u'+')) ? 1 : 0;
    if (t.size() == start)
        return std::nullopt;
    for (int i = start; i < t.size(); ++i) {
        if (t.at(i) < u'0' || t.at(i) > u'9')
            return std::nullopt;
    }
    // Digits alone do not prove a fit: "2147483648" passes the loop, but toInt clears ok.
    bool ok = false;
    const int value = t.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

bool isOwnText(const QByteArray &bytes)
{
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(bytes);
    if (decode.hasError())
        return false;
    for (QStringView line : QStringTokenizer(text, u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        for (const QChar c : line) {
            if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f)
                return false;
        }
        // Trimming must follow the control check, or it would strip a form feed at either end
        // unseen.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                return false;
            continue;
        }
        // Rejects both a missing '=' (-1) and an empty name (0).
        if (line.indexOf(u'=') <= 0)
            return false;
    }
    return true;
}

std::vector<std::pair<QString, int>> recordValues(const TStatistics &stats,
                                                  std::optional<std::uint16_t> mark)
{
    std::vector<std::pair<QString, int>> values;
    for (int i = 0; i < kCounterCount; ++i)
        values.emplace_back(counterName(i), stats.counter(i));
    values.emplace_back(QStringLiteral("I"), stats.turkish ? 1 : 0);
    values.emplace_back(QStringLiteral("K"), int(stats.portrait));
    if (mark)
        values.emplace_back(QStringLiteral("J"), int(*mark));
    return values;
}

std::optional<PlainValues> parsePlain(const QByteArray &bytes)
{
    // The required final newline guarantees that indexOf below finds an end for each line.
    if (!kPlainStores || !bytes.startsWith(kPlainGroupLine) || !bytes.endsWith('\n'))
        return std::nullopt;
    PlainValues values;
    char last = 0;
    const qsizetype nameAt = kPlainKeyPrefix.size();
    for (qsizetype at = kPlainGroupLine.size(); at < bytes.size();) {
        const qsizetype end = bytes.indexOf('\n', at);
        const QByteArrayView line(bytes.constData() + at, end - at);
        at = end + 1;
        // The shortest line is 11 bytes, as in "Kodavci\A=5"; testing the size first keeps the
        // later indexing in range.
        if (line.size() < nameAt + 3 || !line.startsWith(kPlainKeyPrefix) || line.at(nameAt + 1) != '=')
            return std::nullopt;
        const char name = line.at(nameAt);
        // Names must strictly rise, so duplicates and an order such as A, C, B are refused;
        // formatPlain could not reproduce those bytes from the map.
        if (name < 'A' || name > 'K' || name <= last)
            return std::nullopt;
        const QByteArrayView value = line.sliced(nameAt + 2);
        const qsizetype digitsAt = value.startsWith('-') ? 1 : 0;
        if (value.size() == digitsAt)
            return std::nullopt;
        for (qsizetype i = digitsAt; i < value.size(); ++i) {
            if (value.at(i) < '0' || value.at(i) > '9')
                return std::nullopt;
        }
        // The value stays text without a range check, so "007" is kept as it stands.
        values.insert(QString(QLatin1Char(name)), QString::fromLatin1(value));
        last = name;
    }
    if (values.isEmpty())
        return std::nullopt;
    return values;
}

QByteArray formatPlain(const PlainValues &values)
{
    QByteArray text = kPlainGroupLine;
    // QMap iterates in key order, which puts "J" before "K" although recordValues lists it last.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        text += kPlainKeyPrefix + it.key().toLatin1() + '=' + it.value().toLatin1() + '\n';
    return text;
}

} // namespace kodavci::statistics_format
