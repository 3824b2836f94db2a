#include "store/statistics_store.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

namespace kodavci {

namespace {

const QString kKeyGroup = QStringLiteral("SOFTWARE/Kodavci");
#ifdef Q_OS_WIN
const QString kRegistryParent = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE");
const QString kRegistryKey = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Kodavci");
#endif

constexpr int kCounterCount = 8;
// The start-up treats larger counters as damage and clears them all.
constexpr std::int32_t kSaneCounterLimit = 900000;

QString counterName(int index)
{
    return QString(QChar(u'A' + index));
}

// A decimal 32-bit integer, as the INI file holds it: optional sign, digits, nothing else.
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
    bool ok = false;
    const int value = t.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// QSettings holds "<file>.lock" while it writes. An instance killed right after creating that
// file leaves it empty, and QSettings would then wait half a minute before taking it over,
// with the window frozen. Clear such a leftover quickly; give up the write (quietly) if a
// live instance keeps the lock for seconds.
bool lockIsFree(const QString &iniPath)
{
    QLockFile probe(iniPath + QStringLiteral(".lock"));
    probe.setStaleLockTime(std::chrono::milliseconds(1000));
    if (!probe.tryLock(std::chrono::milliseconds(3000)))
        return false;
    probe.unlock();
    return true;
}

} // namespace

StatisticsStore::StatisticsStore()
{
#ifdef Q_OS_WIN
    m_native = true;
    m_location = kRegistryKey;
#else
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!base.isEmpty())
        m_location = base + QStringLiteral("/kodavci/statistics.ini");
#endif
}

StatisticsStore::StatisticsStore(QString iniFilePath) : m_location(std::move(iniFilePath)) {}

StatisticsStore::~StatisticsStore() = default;

std::unique_ptr<QSettings> StatisticsStore::open(bool createWhenMissing) const
{
    if (m_location.isEmpty())
        return nullptr;
#ifdef Q_OS_WIN
    if (m_native) {
        if (!createWhenMissing) {
            QSettings parent(kRegistryParent, QSettings::NativeFormat);
            if (!parent.childGroups().contains(QStringLiteral("Kodavci"), Qt::CaseInsensitive))
                return nullptr;
        }
        auto settings = std::make_unique<QSettings>(kRegistryKey, QSettings::NativeFormat);
        if (settings->status() != QSettings::NoError || !settings->isWritable())
            return nullptr;
        return settings;
    }
#endif
    const QFileInfo file(m_location);
    const QString folder = file.absolutePath();
    if (file.exists()) {
        // The file is replaced through a temporary file beside it, so its folder must be
        // writable too.
        if (!file.isFile() || !file.isReadable() || !file.isWritable() || !QFileInfo(folder).isWritable())
            return nullptr;
    } else {
        if (!createWhenMissing)
            return nullptr;
        if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable())
            return nullptr;
    }
    auto settings = std::make_unique<QSettings>(m_location, QSettings::IniFormat);
    if (settings->status() == QSettings::AccessError)
        return nullptr;
    // A damaged file (FormatError) still opens: what it holds is read as far as it goes,
    // and the next write replaces it whole.
    settings->beginGroup(kKeyGroup);
    // An INI group exists only while it holds a value.
    if (!createWhenMissing && settings->childKeys().isEmpty())
        return nullptr;
    return settings;
}

std::optional<std::int32_t> StatisticsStore::readInteger(QSettings &settings, const QString &name) const
{
    const QVariant value = settings.value(name);
    switch (value.typeId()) {
    case QMetaType::Int:
        return value.toInt();
    case QMetaType::UInt: // a registry DWORD
        return static_cast<std::int32_t>(value.toUInt());
    case QMetaType::QString:
        // Text is how an INI file holds numbers; in the registry it is a value of another type.
        if (m_native)
            return std::nullopt;
        return parseInteger(value.toString());
    default:
        return std::nullopt;
    }
}

bool StatisticsStore::readRecord(QSettings &settings, TStatistics &stats) const
{
    for (int i = 0; i < kCounterCount; ++i) {
        const auto v = readInteger(settings, counterName(i));
        if (!v)
            return false;
        stats.counter(i) = *v;
    }
    const auto language = readInteger(settings, QStringLiteral("I"));
    if (!language)
        return false;
    stats.turkish = *language != 0;

    // A save never writes "J", so a store that only saves have written has none: a missing
    // "J" is no failure and leaves initMark as it is. A "J" that is there must be valid.
    if (settings.contains(QStringLiteral("J"))) {
        const auto mark = readInteger(settings, QStringLiteral("J"));
        if (!mark || *mark < 0 || *mark > 65535)
            return false;
        stats.initMark = static_cast<std::uint16_t>(*mark);
    }

    // Negative values do not fit the field and count as failed reads like those above 9.
    const auto portrait = readInteger(settings, QStringLiteral("K"));
    if (!portrait || *portrait < 0 || *portrait > 9)
        return false;
    stats.portrait = static_cast<std::uint8_t>(*portrait);
    return true;
}

void StatisticsStore::writeRecord(QSettings &settings, const TStatistics &stats)
{
    for (int i = 0; i < kCounterCount; ++i)
        settings.setValue(counterName(i), stats.counter(i));
    settings.setValue(QStringLiteral("I"), stats.turkish ? 1 : 0);
    settings.setValue(QStringLiteral("K"), int(stats.portrait));
}

bool StatisticsStore::mayWriteNow() const
{
    return m_native || lockIsFree(m_location);
}

void StatisticsStore::loadStatisticsAtStart(TStatistics &stats)
{
    stats.portrait = 1;
    stats.turkish = false;
    auto settings = open(false);
    if (!settings)
        return;

    if (!readRecord(*settings, stats)) {
        stats.clearCounters();
        stats.initMark = damagedStoreMark;
        if (!mayWriteNow())
            return;
        // The mark and the rewritten record go out in one write.
        settings->setValue(QStringLiteral("J"), int(damagedStoreMark));
        writeRecord(*settings, stats);
        settings->sync();
        return;
    }

    for (int i = 0; i < kCounterCount; ++i) {
        if (stats.counter(i) > kSaneCounterLimit) {
            stats.clearCounters();
            break;
        }
    }
}

void StatisticsStore::reloadStatistics(TStatistics &stats)
{
    auto settings = open(true);
    if (!settings) {
        stats.clearCounters();
        stats.turkish = false;
        stats.portrait = 1;
        return;
    }
    readRecord(*settings, stats);
}

void StatisticsStore::saveStatistics(const TStatistics &stats)
{
    auto settings = open(true);
    if (!settings || !mayWriteNow())
        return;
    writeRecord(*settings, stats);
    settings->sync();
}

} // namespace kodavci
