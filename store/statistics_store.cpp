#include "store/statistics_store.h"

#include "store/log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringTokenizer>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <climits>
#include <cstdio>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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
// Longer chains of links than this are not followed (the system itself gives up at 40).
constexpr int kMaxLinkHops = 16;
// How often a save looks again at a lock a live instance holds.
constexpr int kLockPollMs = 10;
// QLockFile writes a few short lines; a larger file at the lock's place is no lock.
constexpr qint64 kLockSizeLimit = 4096;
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

void applySanityCheck(TStatistics &stats)
{
    for (int i = 0; i < kCounterCount; ++i) {
        if (stats.counter(i) > kSaneCounterLimit) {
            stats.clearCounters();
            return;
        }
    }
}

// Text QSettings could have written, or a person editing it: UTF-8 without control characters,
// each line empty, a comment, a [section] or key=value. QSettings itself reads nearly anything
// without complaint (a line of random bytes becomes a key), so it cannot tell.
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
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                return false;
            continue;
        }
        if (line.indexOf(u'=') <= 0)
            return false;
    }
    return true;
}

// QSettings parses and formats files only, so it is given a copy in a folder of its own (made
// private by QTemporaryDir, and in the temporary folder, where no other user can swap it): what
// it writes there never reaches the store by a path someone else controls.
template <typename Use>
bool withIniCopy(const QByteArray &bytes, Use &&use)
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kodavci-XXXXXX"));
    if (!dir.isValid())
        return false;
    const QString path = dir.filePath(QStringLiteral("statistics.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    // A fresh name each time: QSettings caches what it parsed by file name and size and time.
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(kKeyGroup);
    return use(settings, path);
}

// The values a save writes, each under its name: "A".."H", "I" and "K", and "J" when a mark
// goes with them.
std::vector<std::pair<QString, int>> recordValues(const TStatistics &stats,
                                                  std::optional<std::uint16_t> mark = std::nullopt)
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

void writeRecord(QSettings &settings, const TStatistics &stats,
                 std::optional<std::uint16_t> mark = std::nullopt)
{
    for (const auto &[name, value] : recordValues(stats, mark))
        settings.setValue(name, value);
}

#ifndef Q_OS_WIN
constexpr bool kPlainStores = true;
#else
// QSettings ends its lines with CR LF there; such files are left to it.
constexpr bool kPlainStores = false;
#endif
const QByteArray kPlainGroupLine = QByteArrayLiteral("[SOFTWARE]\n");
const QByteArray kPlainKeyPrefix = QByteArrayLiteral("Kodavci\\");

using PlainValues = QMap<QString, QString>; // name -> the integer as text

// The file QSettings writes for a store that holds nothing but values of the record: the group
// line, then a "Kodavci\X=<integer>" line a value, in the order of the names. Nearly every store
// is exactly that, and is read and written here directly (QSettings would read every one of
// those values as the same text); anything else goes through QSettings.
std::optional<PlainValues> parsePlain(const QByteArray &bytes)
{
    if (!kPlainStores || !bytes.startsWith(kPlainGroupLine) || !bytes.endsWith('\n'))
        return std::nullopt;
    PlainValues values;
    char last = 0;
    const qsizetype nameAt = kPlainKeyPrefix.size();
    for (qsizetype at = kPlainGroupLine.size(); at < bytes.size();) {
        const qsizetype end = bytes.indexOf('\n', at);
        const QByteArrayView line(bytes.constData() + at, end - at);
        at = end + 1;
        if (line.size() < nameAt + 3 || !line.startsWith(kPlainKeyPrefix) || line.at(nameAt + 1) != '=')
            return std::nullopt;
        const char name = line.at(nameAt);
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
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        text += kPlainKeyPrefix + it.key().toLatin1() + '=' + it.value().toLatin1() + '\n';
    return text;
}

// Runs use(valueOf, hasKey) on the values under the key that bytes hold: valueOf(name) gives
// one, invalid when it is missing, and hasKey says whether the key holds any value at all.
// False when QSettings was needed and no copy could be made for it.
template <typename Use>
bool withValues(const QByteArray &bytes, Use &&use)
{
    if (const std::optional<PlainValues> plain = parsePlain(bytes)) {
        const auto valueOf = [&plain](const QString &name) {
            const auto it = plain->constFind(name);
            return it == plain->cend() ? QVariant() : QVariant(*it);
        };
        use(valueOf, true);
        return true;
    }
    return withIniCopy(bytes, [&](QSettings &settings, const QString &) {
        const auto valueOf = [&settings](const QString &name) { return settings.value(name); };
        use(valueOf, !settings.childKeys().isEmpty());
        return true;
    });
}

// Whether the values are already what a save of stats (and the mark) would write.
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

// What the file holds once the record (and the mark) is saved into what it held, byte for byte
// as QSettings would write it; nothing when no copy could be made for QSettings.
std::optional<QByteArray> mergeRecord(const QByteArray &base, const TStatistics &stats,
                                      std::optional<std::uint16_t> mark)
{
    std::optional<PlainValues> plain = base.isEmpty() && kPlainStores ? PlainValues() : parsePlain(base);
    if (plain) {
        for (const auto &[name, value] : recordValues(stats, mark))
            plain->insert(name, QString::number(value));
        return formatPlain(*plain);
    }
    std::optional<QByteArray> merged;
    withIniCopy(base, [&](QSettings &settings, const QString &path) {
        writeRecord(settings, stats, mark);
        settings.sync();
        QFile file(path);
        if (settings.status() == QSettings::NoError && file.open(QIODevice::ReadOnly))
            merged = file.readAll();
        return true;
    });
    return merged;
}

#ifdef Q_OS_UNIX
QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}
#endif

enum class Renamed { Done, NameTaken, Failed };

// Renames without ever replacing what is at the new name.
Renamed renameKeeping(const QString &from, const QString &to)
{
#ifdef Q_OS_UNIX
    const QByteArray f = nativePath(from);
    const QByteArray t = nativePath(to);
#if defined(Q_OS_LINUX) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return Renamed::Done;
    if (errno == EEXIST)
        return Renamed::NameTaken;
    if (errno != EINVAL && errno != ENOSYS)
        return Renamed::Failed;
#endif
    // A hard link is refused on a taken name; the old name goes once the new one stands.
    if (::link(f.constData(), t.constData()) == 0) {
        ::unlink(f.constData());
        return Renamed::Done;
    }
    return errno == EEXIST ? Renamed::NameTaken : Renamed::Failed;
#else
    if (QFileInfo(to).exists() || QFileInfo(to).isSymLink())
        return Renamed::NameTaken;
    return QDir().rename(from, to) ? Renamed::Done : Renamed::Failed;
#endif
}

} // namespace

// Where a path leads.
struct StatisticsStore::Place {
    enum Kind { Missing, File, NotFile, Refused };
    Kind kind = Missing;
    QString path;                   // the entry reached, links followed
    bool viaLink = false;
    const char *refusal = nullptr;  // why a link was not followed
    QString link;                   // the link it is about
};

struct StatisticsStore::Snapshot {
    enum State { Refused, Unusable, Missing, Present };
    State state = Unusable;
    Place place;
    QByteArray bytes;       // the whole file, or the whole lines of its first storeSizeLimit bytes
    bool oversized = false;
    bool own = false;       // text the program could have written, within the limit
#ifdef Q_OS_UNIX
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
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
    const QString reason = QLatin1String(source) + u'\n' + argument;
    if (m_told.contains(reason))
        return;
    m_told.insert(reason);
    m_notices.append({source, argument});
}

bool StatisticsStore::belongsToUser(const QString &path) const
{
#ifdef Q_OS_UNIX
    struct stat st;
    return ::lstat(nativePath(path).constData(), &st) == 0 && st.st_uid == ::geteuid();
#else
    Q_UNUSED(path);
    return true;
#endif
}

StatisticsStore::Place StatisticsStore::resolve(const QString &path) const
{
    Place place;
    place.path = QFileInfo(path).absoluteFilePath();
#ifdef Q_OS_UNIX
    auto refuse = [&place](const char *reason) {
        place.kind = Place::Refused;
        place.refusal = reason;
        return place;
    };
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        const QByteArray native = nativePath(place.path);
        struct stat st;
        if (::lstat(native.constData(), &st) != 0) {
            if (place.viaLink)
                return refuse(kLinkToNothing);
            place.kind = errno == ENOENT ? Place::Missing : Place::NotFile;
            return place;
        }
        if (!S_ISLNK(st.st_mode)) {
            if (place.viaLink && !belongsToUser(place.path))
                return refuse(kLinkToOther);
            place.kind = S_ISREG(st.st_mode) ? Place::File : Place::NotFile;
            return place;
        }
        place.link = place.path;
        if (!belongsToUser(place.path))
            return refuse(kLinkOfOther);
        char target[PATH_MAX];
        const ssize_t length = ::readlink(native.constData(), target, sizeof target);
        if (length <= 0 || length >= ssize_t(sizeof target))
            return refuse(kLinkToNothing);
        QString next = QFile::decodeName(QByteArray(target, length));
        if (QDir::isRelativePath(next))
            next = QFileInfo(place.path).absolutePath() + u'/' + next;
        place.path = next;
        place.viaLink = true;
    }
    return refuse(kLinkToNothing);
#else
    const QFileInfo info(place.path);
    place.kind = !info.exists() ? Place::Missing : info.isFile() ? Place::File : Place::NotFile;
    return place;
#endif
}

StatisticsStore::Snapshot StatisticsStore::snapshot(bool createFolder)
{
    Snapshot snap;
    if (m_location.isEmpty())
        return snap;
    snap.place = resolve(m_location);
    const QString folder = QFileInfo(snap.place.path).absolutePath();
    switch (snap.place.kind) {
    case Place::Refused:
        tell(snap.place.refusal, snap.place.link);
        snap.state = Snapshot::Refused;
        return snap;
    case Place::NotFile:
        return snap;
    case Place::Missing:
        if (createFolder && (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable()))
            return snap;
        snap.state = Snapshot::Missing;
        return snap;
    case Place::File:
        break;
    }

    // The file is replaced through a temporary file beside it, and the lock is made beside the
    // store's own name, so both folders must be writable too.
    const QFileInfo file(snap.place.path);
    if (!file.isReadable() || !file.isWritable() || !QFileInfo(folder).isWritable()
        || !QFileInfo(QFileInfo(m_location).absolutePath()).isWritable())
        return snap;

    // Never more than the limit (and one byte to tell a file just over it) is read: a damaged
    // store may be of any size.
    QByteArray bytes(storeSizeLimit + 1, Qt::Uninitialized);
    qint64 got = 0;
    qint64 size = 0;
#ifdef Q_OS_UNIX
    // Opened without following a link: the place was resolved above, and a link put there since
    // is not read through.
    const int fd = ::open(nativePath(snap.place.path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return snap;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    while (ok && got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    if (!ok)
        return snap;
    size = st.st_size;
    snap.owner = st.st_uid;
    snap.group = st.st_gid;
    snap.mode = st.st_mode & 07777;
#else
    QFile in(snap.place.path);
    if (!in.open(QIODevice::ReadOnly))
        return snap;
    size = in.size();
    got = in.read(bytes.data(), bytes.size());
    if (got < 0)
        return snap;
#endif
    bytes.truncate(got);
    snap.oversized = size > storeSizeLimit || got > storeSizeLimit;
    if (snap.oversized) {
        // Only whole lines of the first part: a cut line would read as a wrong value.
        bytes.truncate(bytes.lastIndexOf('\n', storeSizeLimit - 1) + 1);
    }
    snap.own = !snap.oversized && isOwnText(bytes);
    snap.bytes = std::move(bytes);
    snap.state = Snapshot::Present;
    return snap;
}

std::unique_ptr<QLockFile> StatisticsStore::lock()
{
    // The lock QSettings takes for this file, so an instance of an older build still keeps out.
    // No link is followed there, not even the player's own: a lock is made, found stale and
    // removed at its place, which would be the file the link points to.
    const QString path = QFileInfo(m_location).absoluteFilePath() + QStringLiteral(".lock");
#ifdef Q_OS_UNIX
    struct stat st;
    if (::lstat(nativePath(path).constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            tell(kLockIsLink, path);
            return nullptr;
        }
        if (!S_ISREG(st.st_mode))
            return nullptr;
    }
#else
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile())
        return nullptr;
#endif

    auto held = std::make_unique<QLockFile>(path);
    QLockFile &file = *held;
    const QDeadlineTimer deadline(m_lockWait);
    // Stale locks cleared in one save; each is cleared at once, the bound only stops a loop.
    int cleared = 0;
    for (;;) {
        if (file.tryLock(0))
            return held;
        if (file.error() != QLockFile::LockFailedError)
            return nullptr;
        // QLockFile takes over the lock of a dead process by itself, but waits half a minute
        // on an empty one (left by an instance killed right after creating it) or one it cannot
        // read. No live instance leaves its lock like that for longer than it takes to write
        // its pid: and while it does, it holds an flock that keeps the removal from succeeding.
        const bool stale = QFileInfo(path).size() > kLockSizeLimit
                           || !file.getLockInfo(nullptr, nullptr, nullptr);
        if (stale && cleared < 8 && file.removeStaleLockFile()) {
            ++cleared;
            continue;
        }
        if (deadline.hasExpired())
            return nullptr;
        QThread::msleep(ulong(qMin<qint64>(kLockPollMs, deadline.remainingTime())));
    }
}

QString StatisticsStore::setAside(const Snapshot &snap)
{
    const QString from = snap.place.path;
    for (int n = 0; n < kAsideNames; ++n) {
        QString to = from + QStringLiteral(".damaged");
        if (n > 0)
            to += u'.' + QString::number(n);
        const Renamed renamed = renameKeeping(from, to);
        if (renamed == Renamed::Done)
            return to;
        if (renamed == Renamed::Failed)
            break;
    }
    tell(kCannotSetAside, from);
    return {};
}

namespace {

// Replaces the file at target with bytes through a new file beside it: a reader sees the old
// file or the new one, whole, whenever the writer is stopped.
#ifdef Q_OS_UNIX
bool replaceFile(const QString &target, const QByteArray &bytes, std::optional<struct stat> old)
{
    const QString prefix = target + u'.';
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        temporary = nativePath(prefix + QString::number(QRandomGenerator::global()->generate(), 36));
        // The umask applies to the new file, as to any file the program creates.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool ok = true;
    for (qsizetype done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += n;
    }
    struct stat now;
    if (ok && ::fstat(fd, &now) == 0) {
        if (old) {
            // The replacement keeps the mode and, where that is allowed, the owner: root saving
            // a user's statistics leaves them the user's.
            ::fchmod(fd, old->st_mode & 07777);
            if (old->st_uid != now.st_uid || old->st_gid != now.st_gid) {
                // Only root may give the file back; anyone else's save leaves it theirs.
                const int refused = ::fchown(fd, old->st_uid, old->st_gid);
                Q_UNUSED(refused);
            }
        } else {
            // As QSettings leaves a file it creates: readable by everyone, written by the owner.
            ::fchmod(fd, (now.st_mode & 07777) | S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
        }
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.constData(), nativePath(target).constData()) == 0;
    if (!ok)
        ::unlink(temporary.constData());
    return ok;
}
#endif

} // namespace

void StatisticsStore::commit(const TStatistics *stats, std::optional<std::uint16_t> mark, bool kept)
{
    const std::unique_ptr<QLockFile> held = lock();
    if (!held) {
        qCWarning(lcStore) << "statistics not saved: the store stays locked by another copy";
        return;
    }
    // Read again under the lock: another instance may have saved since.
    const Snapshot snap = snapshot(true);
    if (snap.state != Snapshot::Missing && snap.state != Snapshot::Present)
        return;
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
        withValues(snap.bytes, [&](const auto &valueOf, bool) { same = holdsRecord(valueOf, *stats, mark); });
        if (same) {
            allIsWell();
            return;
        }
    }
    const std::optional<QByteArray> merged = mergeRecord(base, *stats, mark);
    if (!merged)
        return;

#ifdef Q_OS_UNIX
    // A file written in place of one set aside keeps its mode and owner too.
    std::optional<struct stat> old;
    if (snap.state == Snapshot::Present) {
        struct stat st {};
        st.st_mode = snap.mode;
        st.st_uid = snap.owner;
        st.st_gid = snap.group;
        old = st;
    }
    if (replaceFile(snap.place.path, *merged, old))
        allIsWell();
    else
        qCWarning(lcStore) << "statistics not saved to" << snap.place.path;
#else
    QSaveFile out(snap.place.path);
    if (out.open(QIODevice::WriteOnly) && out.write(*merged) == merged->size() && out.commit())
        allIsWell();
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
    if (snap.state != Snapshot::Present)
        return;

    bool hasKey = false;
    bool complete = false;
    bool hasMark = false;
    TStatistics found = stats;
    if (!withValues(snap.bytes, [&](const auto &valueOf, bool holdsValues) {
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
    withValues(snap.bytes, [&](const auto &valueOf, bool) { readRecord(valueOf, stats); });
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
    if (snap.state != Snapshot::Missing && snap.state != Snapshot::Present)
        return;
    // A save that changes nothing (the one every start-up makes) neither locks nor writes.
    if (snap.state == Snapshot::Present && snap.own) {
        bool same = false;
        withValues(snap.bytes, [&](const auto &valueOf, bool) { same = holdsRecord(valueOf, stats, std::nullopt); });
        if (same) {
            allIsWell();
            return;
        }
    }
    commit(&stats, std::nullopt, true);
}

} // namespace kodavci
