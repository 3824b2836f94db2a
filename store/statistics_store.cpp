#include "store/statistics_store.h"

#include "store/ini_copy.h"
#include "store/log.h"
#include "store/statistics_format.h"
#include "store/store_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace kodavci {

using namespace statistics_format;
using ini_copy::withValues;
using ini_copy::writeRecord;

namespace {

#ifdef Q_OS_WIN
const QString kRegistryParent = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE");
const QString kRegistryKey = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Kodavci");
#endif

// The start-up treats larger counters as damage and clears them all.
constexpr std::int32_t kSaneCounterLimit = 900000;
// "<file>.damaged", then ".damaged.1" and so on up to this many names.
constexpr int kAsideNames = 1000;

// What the player is told. Each names the file it is about.
const char *const kLinkOfOther = QT_TRANSLATE_NOOP(
    "StatisticsStore", "The statistics are not being saved: %1 is a link that belongs to another user.");
const char *const kLinkToOther = QT_TRANSLATE_NOOP(
    "StatisticsStore", "The statistics are not being saved: %1 is a link to a file of another user.");
const char *const kLinkToNothing = QT_TRANSLATE_NOOP(
    "StatisticsStore", "The statistics are not being saved: %1 is a link to a file that does not exist.");
const char *const kLockIsLink = QT_TRANSLATE_NOOP(
    "StatisticsStore",
    "The statistics are not being saved: %1 is a link, and the lock made there would replace what it points to.");
const char *const kCannotSetAside = QT_TRANSLATE_NOOP(
    "StatisticsStore", "The statistics are not being saved: the damaged file %1 could not be set aside.");
const char *const kDamagedKept = QT_TRANSLATE_NOOP(
    "StatisticsStore", "The statistics file was damaged and has been set aside as %1; your statistics are kept.");
const char *const kDamagedLost = QT_TRANSLATE_NOOP(
    "StatisticsStore",
    "The statistics file was damaged and has been set aside as %1; no statistics could be read from it, so they "
    "start from zero.");
const char *const kTooLargeKept = QT_TRANSLATE_NOOP(
    "StatisticsStore",
    "The statistics file was far larger than the game ever writes and has been set aside as %1; your statistics "
    "are kept.");
const char *const kTooLargeLost = QT_TRANSLATE_NOOP(
    "StatisticsStore",
    "The statistics file was far larger than the game ever writes and has been set aside as %1; no statistics "
    "could be read from it, so they start from zero.");

const char *const kFolderOfOther = QT_TRANSLATE_NOOP(
    "StatisticsStore", "The statistics are not being saved: %1 belongs to another user.");
const char *const kLockNotFile = QT_TRANSLATE_NOOP(
    "StatisticsStore", "The statistics are not being saved: %1 is not a file, and the lock cannot be made there.");
const char *const kNotWritable = QT_TRANSLATE_NOOP(
    "StatisticsStore", "The statistics are not being saved: %1 may not be written.");
const char *const kNotFile = QT_TRANSLATE_NOOP(
    "StatisticsStore", "The statistics are not being saved: %1 is not a file.");
const char *const kNoFolder = QT_TRANSLATE_NOOP(
    "StatisticsStore", "The statistics are not being saved: the folder %1 could not be made.");

const char *const kWriteFailed = QT_TRANSLATE_NOOP(
    "StatisticsStore", "The statistics are not being saved: writing %1 failed.");
const char *const kOpenToOthers = QT_TRANSLATE_NOOP(
    "StatisticsStore", "The statistics are not being saved: other users may write in %1.");
const char *const kLockHeld = QT_TRANSLATE_NOOP(
    "StatisticsStore", "The statistics are not being saved: another copy of the game holds %1.");

const char *noticeFor(store_file::Refusal refusal)
{
    using store_file::Refusal;
    switch (refusal) {
    case Refusal::LinkOfOther:
        return kLinkOfOther;
    case Refusal::LinkToOther:
        return kLinkToOther;
    case Refusal::LinkToNothing:
        return kLinkToNothing;
    case Refusal::FolderOfOther:
    case Refusal::FileOfOther:
        return kFolderOfOther;
    case Refusal::OpenToOthers:
        return kOpenToOthers;
    case Refusal::LockIsLink:
        return kLockIsLink;
    case Refusal::LockNotFile:
        return kLockNotFile;
    case Refusal::NotWritable:
        return kNotWritable;
    case Refusal::NotFile:
        return kNotFile;
    case Refusal::NoFolder:
        return kNoFolder;
    case Refusal::None:
        break;
    }
    return nullptr;
}

void applySanityCheck(TStatistics &stats)
{
    for (int i = 0; i < kCounterCount; ++i) {
        if (stats.counter(i) > kSaneCounterLimit) {
            stats.clearCounters();
            return;
        }
    }
}

} // namespace

struct StatisticsStore::Snapshot {
    enum State { Refused, Unusable, Missing, Present };
    State state = Unusable;
    store_file::Place place;
    QByteArray bytes;       // the whole file, or the whole lines of its first storeSizeLimit bytes
    bool oversized = false;
    bool own = false;       // text the program could have written, within the limit
#ifdef Q_OS_UNIX
    struct stat st {};
#endif
};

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

QString StatisticsStore::takeNotice()
{
    if (m_notices.isEmpty())
        return {};
    const Notice notice = m_notices.takeFirst();
    return QCoreApplication::translate("StatisticsStore", notice.source)
        .arg(QDir::toNativeSeparators(notice.argument));
}

void StatisticsStore::tell(const char *source, const QString &argument)
{
    if (!source)
        return;
    const QString reason = QLatin1String(source) + u'\n' + argument;
    if (m_told.contains(reason))
        return;
    m_told.insert(reason);
    m_notices.append({source, argument});
}

bool StatisticsStore::belongsToUser(const QString &path) const
{
    Q_UNUSED(path);
    return true;
}

StatisticsStore::Snapshot StatisticsStore::snapshot(bool createFolder)
{
    Snapshot snap;
    if (m_location.isEmpty())
        return snap;
    snap.place = store_file::locate(QFileInfo(m_location).absoluteFilePath(), createFolder,
                                    [this](const QString &path) { return belongsToUser(path); });
    store_file::Place &place = snap.place;
    switch (place.kind) {
    case store_file::Place::Refused:
        tell(noticeFor(place.refusal), place.about);
        snap.state = Snapshot::Refused;
        return snap;
    case store_file::Place::Unusable:
        return snap;
    case store_file::Place::Missing:
    case store_file::Place::File:
        break;
    }
    if (!place.folder.isOpen()) {
        // the store's folder is not there yet, and was not to be made
        snap.state = Snapshot::Missing;
        return snap;
    }
    const bool exists = place.kind == store_file::Place::File;
    // The file is replaced through a temporary file beside it, and the lock is made beside the
    // store's own name, so both folders must be writable too. A store the user may not write
    // counts as not opened, and the player is told it is not being saved.
    if (!store_file::mayReplace(place.folder, place.name, exists, place.rootsFile)
        || !store_file::mayReplace(place.lockFolder, place.lockName, false)) {
        tell(kNotWritable, exists ? place.path() : place.folder.path());
        snap.state = Snapshot::Refused;
        return snap;
    }
    if (!exists) {
        snap.state = Snapshot::Missing;
        return snap;
    }

    // Never more than the limit (and one byte to tell a file just over it) is read: a damaged
    // store may be of any size.
    std::optional<store_file::Contents> contents = store_file::read(place.folder, place.name, storeSizeLimit);
    if (!contents)
        return snap;
    QByteArray bytes = std::move(contents->bytes);
#ifdef Q_OS_UNIX
    snap.st = contents->st;
#endif
    snap.oversized = contents->size > storeSizeLimit || bytes.size() > storeSizeLimit;
    if (snap.oversized) {
        // Only whole lines of the first part: a cut line would read as a wrong value.
        bytes.truncate(bytes.lastIndexOf('\n', storeSizeLimit - 1) + 1);
    }
    snap.own = !snap.oversized && isOwnText(bytes);
    snap.bytes = std::move(bytes);
    snap.state = Snapshot::Present;
    return snap;
}

std::unique_ptr<store_file::Lock> StatisticsStore::lock(const store_file::Place &place, bool saving)
{
    // The lock QSettings takes for this file, so an instance of an older build still keeps out.
    store_file::Lock::Outcome outcome;
    store_file::Refusal refusal;
    const QString lockPath = place.lockFolder.path() + u'/' + place.lockName;
    std::unique_ptr<store_file::Lock> held = store_file::Lock::take(
        place.lockFolder, place.lockName, m_lockWait, outcome, refusal,
        [this](const QString &path) { return belongsToUser(path); });
    if (outcome == store_file::Lock::Refused) {
        tell(noticeFor(refusal), lockPath);
    } else if (outcome == store_file::Lock::Busy && saving) {
        qCWarning(lcStore) << "statistics not saved: the store stays locked by another copy";
        tell(kLockHeld, lockPath);
    } else if (outcome == store_file::Lock::Failed && saving) {
        qCWarning(lcStore) << "statistics not saved: no lock could be made at" << lockPath;
        tell(kWriteFailed, place.path());
    }
    return held;
}

QString StatisticsStore::setAside(const Snapshot &snap)
{
    const QString &from = snap.place.name;
    for (int n = 0; n < kAsideNames; ++n) {
        QString to = from + QStringLiteral(".damaged");
        if (n > 0)
            to += u'.' + QString::number(n);
        const store_file::Renamed renamed = store_file::renameKeeping(snap.place.folder, from, to);
        if (renamed == store_file::Renamed::Done)
            return snap.place.folder.path() + u'/' + to;
        if (renamed == store_file::Renamed::Failed)
            break;
    }
    tell(kCannotSetAside, snap.place.path());
    return {};
}

void StatisticsStore::clearLeftovers(const store_file::Place &place)
{
    // What saves killed halfway leave beside the file is cleared under the lock, where no
    // other instance is in the middle of a save.
    if (!place.folder.isOpen() || store_file::countLeftovers(place.folder, place.name) == 0)
        return;
    const std::unique_ptr<store_file::Lock> held = lock(place, false);
    if (held)
        store_file::clearLeftovers(place.folder, place.name);
}

bool StatisticsStore::mayWrite(const Snapshot &snap)
{
    if (snap.state == Snapshot::Missing || snap.state == Snapshot::Present)
        return true;
    // A refusal has been told with its reason; a place that could not be looked at is told too.
    if (snap.state == Snapshot::Unusable && !m_location.isEmpty())
        tell(kWriteFailed, m_location);
    return false;
}

void StatisticsStore::commit(const TStatistics *stats, std::optional<std::uint16_t> mark, bool kept)
{
    const Snapshot before = snapshot(true);
    if (!mayWrite(before))
        return;
    const std::unique_ptr<store_file::Lock> held = lock(before.place, true);
    if (!held)
        return;
    // Read again under the lock: another instance may have saved since.
    const Snapshot snap = snapshot(true);
    if (!mayWrite(snap))
        return;
    // At most one temporary file stands beside the store: the one this save makes.
    store_file::clearLeftovers(snap.place.folder, snap.place.name);
    QByteArray base;
    if (snap.state == Snapshot::Present) {
        if (snap.own) {
            base = snap.bytes;
        } else {
            const QString aside = setAside(snap);
            if (aside.isEmpty())
                return;
            tell(snap.oversized ? (kept ? kTooLargeKept : kTooLargeLost) : (kept ? kDamagedKept : kDamagedLost), aside);
        }
    }
    if (!stats)
        return;

    bool same = false;
    if (snap.state == Snapshot::Present && snap.own) {
        withValues(snap.place.folder, snap.place.name, snap.bytes,
                   [&](const auto &valueOf, bool) { same = holdsRecord(valueOf, *stats, mark); });
        if (same) {
            allIsWell();
            return;
        }
    }
    const std::optional<QByteArray> merged = ini_copy::mergeRecord(snap.place.folder, snap.place.name, base, *stats, mark);
    if (!merged) {
        tell(kWriteFailed, snap.place.path());
        return;
    }

#ifdef Q_OS_UNIX
    // A file written in place of one set aside keeps its mode and owner too.
    const struct stat *old = snap.state == Snapshot::Present ? &snap.st : nullptr;
    if (store_file::replace(snap.place.folder, snap.place.name, *merged, old)) {
        allIsWell();
    } else {
        qCWarning(lcStore) << "statistics not saved to" << snap.place.path();
        tell(kWriteFailed, snap.place.path());
    }
#endif
}

std::unique_ptr<QSettings> StatisticsStore::openNative(bool createWhenMissing) const
{
#ifdef Q_OS_WIN
    if (!createWhenMissing) {
        QSettings parent(kRegistryParent, QSettings::NativeFormat);
        if (!parent.childGroups().contains(QStringLiteral("Kodavci"), Qt::CaseInsensitive))
            return nullptr;
    }
    auto settings = std::make_unique<QSettings>(kRegistryKey, QSettings::NativeFormat);
    if (settings->status() != QSettings::NoError || !settings->isWritable())
        return nullptr;
    return settings;
#else
    Q_UNUSED(createWhenMissing);
    return nullptr;
#endif
}

std::optional<std::int32_t> StatisticsStore::readInteger(const QVariant &value) const
{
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

template <typename ValueOf>
bool StatisticsStore::readRecord(const ValueOf &valueOf, TStatistics &stats) const
{
    for (int i = 0; i < kCounterCount; ++i) {
        const auto v = readInteger(valueOf(counterName(i)));
        if (!v)
            return false;
        stats.counter(i) = *v;
    }
    const auto language = readInteger(valueOf(QStringLiteral("I")));
    if (!language)
        return false;
    stats.turkish = *language != 0;

    // A save never writes "J", so a store that only saves have written has none: a missing
    // "J" is no failure and leaves initMark as it is. A "J" that is there must be valid.
    if (const QVariant j = valueOf(QStringLiteral("J")); j.isValid()) {
        const auto mark = readInteger(j);
        if (!mark || *mark < 0 || *mark > 65535)
            return false;
        stats.initMark = static_cast<std::uint16_t>(*mark);
    }

    // Negative values do not fit the field and count as failed reads like those above 9.
    const auto portrait = readInteger(valueOf(QStringLiteral("K")));
    if (!portrait || *portrait < 0 || *portrait > 9)
        return false;
    stats.portrait = static_cast<std::uint8_t>(*portrait);
    return true;
}

bool StatisticsStore::readRecord(QSettings &settings, TStatistics &stats) const
{
    return readRecord([&settings](const QString &name) { return settings.value(name); }, stats);
}

void StatisticsStore::loadNative(TStatistics &stats)
{
    auto settings = openNative(false);
    if (!settings)
        return;
    if (!readRecord(*settings, stats)) {
        stats.clearCounters();
        stats.initMark = damagedStoreMark;
        // The mark and the rewritten record go out in one write.
        writeRecord(*settings, stats, damagedStoreMark);
        settings->sync();
        return;
    }
    applySanityCheck(stats);
}

void StatisticsStore::loadStatisticsAtStart(TStatistics &stats)
{
    stats.portrait = 1;
    stats.turkish = false;
    if (m_native) {
        loadNative(stats);
        return;
    }
    const Snapshot snap = snapshot(false);
    if (snap.state == Snapshot::Present || snap.state == Snapshot::Missing)
        clearLeftovers(snap.place);
    if (snap.state != Snapshot::Present)
        return;

    bool hasKey = false;
    bool complete = false;
    bool hasMark = false;
    TStatistics found = stats;
    if (!withValues(snap.place.folder, snap.place.name, snap.bytes, [&](const auto &valueOf, bool holdsValues) {
            hasKey = holdsValues;
            complete = hasKey && readRecord(valueOf, found);
            hasMark = valueOf(QStringLiteral("J")).isValid();
        }))
        return;

    if (snap.own) {
        // An INI group exists only while it holds a value: no values, no key.
        if (!hasKey)
            return;
        stats = found;
        if (!complete) {
            stats.clearCounters();
            stats.initMark = damagedStoreMark;
            // The mark and the rewritten record go out in one write.
            commit(&stats, damagedStoreMark, false);
            return;
        }
        applySanityCheck(stats);
        return;
    }

    // Not the program's own: set aside, keeping what could be read of the record. A store
    // reached through the player's own link is written anew at once, so the link keeps
    // pointing at a file.
    std::optional<std::uint16_t> mark;
    if (hasKey) {
        stats = found;
        if (complete) {
            applySanityCheck(stats);
            if (hasMark)
                mark = stats.initMark;
        } else {
            stats.clearCounters();
            stats.initMark = damagedStoreMark;
            mark = damagedStoreMark;
        }
    }
    commit(hasKey || snap.place.viaLink ? &stats : nullptr, mark, complete);
}

void StatisticsStore::reloadStatistics(TStatistics &stats)
{
    if (m_native) {
        auto settings = openNative(true);
        if (!settings) {
            stats.clearCounters();
            stats.turkish = false;
            stats.portrait = 1;
            return;
        }
        readRecord(*settings, stats);
        return;
    }
    const Snapshot snap = snapshot(true);
    if (snap.state == Snapshot::Refused || snap.state == Snapshot::Unusable) {
        stats.clearCounters();
        stats.turkish = false;
        stats.portrait = 1;
        return;
    }
    if (snap.state == Snapshot::Missing)
        return; // an empty key: the first read fails
    // A damaged file is read as far as it goes; one over the limit only as far as its first part.
    withValues(snap.place.folder, snap.place.name, snap.bytes,
               [&](const auto &valueOf, bool) { readRecord(valueOf, stats); });
}

void StatisticsStore::saveStatistics(const TStatistics &stats)
{
    if (m_native) {
        if (auto settings = openNative(true)) {
            writeRecord(*settings, stats);
            settings->sync();
        }
        return;
    }
    const Snapshot snap = snapshot(true);
    if (!mayWrite(snap))
        return;
    // A save that changes nothing (the one every start-up makes) neither locks nor writes.
    if (snap.state == Snapshot::Present && snap.own) {
        bool same = false;
        withValues(snap.place.folder, snap.place.name, snap.bytes,
                   [&](const auto &valueOf, bool) { same = holdsRecord(valueOf, stats, std::nullopt); });
        if (same) {
            allIsWell();
            return;
        }
    }
    commit(&stats, std::nullopt, true);
}

} // namespace kodavci
