#include "store/store_file.h"

#include "store/log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

#include <deque>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace kodavci::store_file {

namespace {

// Longer chains of links than this are not followed (the system itself gives up at 40).
constexpr int kMaxLinkHops = 16;
// How often a save looks again at a lock a live instance holds.
constexpr int kLockPollMs = 10;
// QLockFile writes a few short lines; a larger file at the lock's place is no lock.
constexpr qint64 kLockSizeLimit = 4096;
// As QLockFile: a lock older than this is stale, whoever wrote it (its holder keeps it
// locked all the same, and a held lock is never removed).
constexpr std::chrono::seconds kLockStaleAge{30};
// A private copy lives for the few milliseconds QSettings needs; one older than this was left.
constexpr qint64 kCopyStaleSeconds = 60;
const QString kCopySuffix = QStringLiteral(".copy");

} // namespace

#ifdef Q_OS_UNIX

namespace {

QByteArray nativeName(const QString &name)
{
    return QFile::encodeName(name);
}

int retryClose(int fd)
{
    return fd >= 0 ? ::close(fd) : 0;
}

std::shared_ptr<int> holdFd(int fd)
{
    return std::shared_ptr<int>(new int(fd), [](int *p) {
        retryClose(*p);
        delete p;
    });
}

QString joined(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// A random name beside name: "<name>.<base 36>", the pattern a killed save leaves.
QString randomSibling(const QString &name)
{
    return name + u'.' + QString::number(QRandomGenerator::global()->generate(), 36);
}

// "<name>.<1 to 7 base-36 digits>", and not the names the store uses itself.
bool isTemporaryName(QStringView entry, const QString &name)
{
    if (!entry.startsWith(name) || entry.size() < name.size() + 2 || entry.at(name.size()) != u'.')
        return false;
    const QStringView rest = entry.sliced(name.size() + 1);
    if (rest.size() > 7 || rest == u"lock" || rest == u"damaged")
        return false;
    for (const QChar c : rest) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z')))
            return false;
    }
    return true;
}

bool readAll(int fd, QByteArray &bytes, qint64 limit)
{
    bytes.resize(limit);
    qint64 got = 0;
    while (got < limit) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(limit - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return true;
}

// The user's own group, by the convention of one group a user named after them: a folder open
// to it is open to no one else.
bool isPrivateGroup(gid_t gid)
{
    if (gid != ::getegid())
        return false;
    std::vector<char> buffer(16384);
    struct passwd pw;
    struct passwd *user = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &user) != 0 || !user)
        return false;
    const QByteArray name(user->pw_name);
    struct group gr;
    struct group *group = nullptr;
    if (::getgrgid_r(gid, &gr, buffer.data(), buffer.size(), &group) != 0 || !group || name != group->gr_name)
        return false;
    for (char **member = group->gr_mem; member && *member; ++member) {
        if (name != *member)
            return false;
    }
    return true;
}

bool isOpenToOthers(const struct stat &folder)
{
    return (folder.st_mode & S_IWOTH) || ((folder.st_mode & S_IWGRP) && !isPrivateGroup(folder.st_gid));
}

} // namespace

struct FolderAccess {
    static Folder make(int fd, QString path)
    {
        Folder f;
        f.m_fd = holdFd(fd);
        f.m_path = std::move(path);
        return f;
    }
};

QString Folder::pathTo(const QString &name) const
{
#ifdef Q_OS_LINUX
    const QString viaFd = QStringLiteral("/proc/self/fd/%1").arg(fd());
    struct stat byFd;
    struct stat byPath;
    if (isOpen() && ::stat(nativeName(viaFd).constData(), &byFd) == 0 && ::fstat(fd(), &byPath) == 0
        && byFd.st_ino == byPath.st_ino && byFd.st_dev == byPath.st_dev)
        return viaFd + u'/' + name;
#endif
    return joined(m_path, name);
}

// Walks folders from the root down, one entry at a time, checking owners.
class Walker {
public:
    explicit Walker(const OwnerCheck &owns) : m_owns(owns), m_me(::geteuid()) {}

    struct Step {
        QString name;
        bool viaLink = false;  // a part of what a link says: missing means the link leads nowhere
        bool target = false;   // the last part of what a link says: must be the user's
        QString link;          // the link it came from
    };

    Refusal refusal = Refusal::None;
    QString about;
    bool missing = false;  // a folder of the location is missing and was not to be made
    bool unusable = false;

    bool startAtRoot()
    {
        const int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            unusable = true;
            return false;
        }
        m_current = FolderAccess::make(fd, QStringLiteral("/"));
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            unusable = true;
            return false;
        }
        m_userSeen = st.st_uid == m_me;
        m_currentOpen = isOpenToOthers(st);
        if (st.st_uid != m_me && st.st_uid != 0)
            return refuse(Refusal::FolderOfOther, QStringLiteral("/"));
        return true;
    }

    // Enters each step in turn. create: missing folders that are no part of a link are made.
    bool walk(std::deque<Step> steps, bool create)
    {
        while (!steps.empty()) {
            const Step step = steps.front();
            steps.pop_front();
            if (step.name.isEmpty() || step.name == u".")
                continue;
            if (step.name == u"..") {
                if (!enter(step, QStringLiteral(".."), parentPath()))
                    return false;
                continue;
            }
            const QString next = joined(m_current.path(), step.name);
            const QByteArray native = nativeName(step.name);
            struct stat st;
            if (::fstatat(m_current.fd(), native.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT) {
                    unusable = true;
                    return false;
                }
                if (step.viaLink)
                    return refuse(Refusal::LinkToNothing, step.link);
                if (!create) {
                    missing = true;
                    return false;
                }
                // The umask applies, as to any folder the program makes.
                if (::mkdirat(m_current.fd(), native.constData(), 0777) != 0 && errno != EEXIST)
                    return refuse(Refusal::NoFolder, next);
                if (::fstatat(m_current.fd(), native.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                    unusable = true;
                    return false;
                }
            }
            if (S_ISLNK(st.st_mode)) {
                if (!follow(step, next, st, steps))
                    return false;
                continue;
            }
            if (!S_ISDIR(st.st_mode)) {
                if (create && !step.viaLink)
                    return refuse(Refusal::NoFolder, next);
                unusable = true;
                return false;
            }
            if (!enter(step, step.name, next))
                return false;
        }
        return true;
    }

    // What a link at name in the current folder says, as steps to take in its place; false
    // when it may not be followed.
    bool follow(const Step &step, const QString &path, const struct stat &st, std::deque<Step> &steps)
    {
        if (!mayPass(st.st_uid, path))
            return refuse(Refusal::LinkOfOther, path);
        if (++m_hops > kMaxLinkHops)
            return refuse(Refusal::LinkToNothing, path);
        char buffer[PATH_MAX];
        const ssize_t length =
            ::readlinkat(m_current.fd(), nativeName(step.name).constData(), buffer, sizeof buffer);
        if (length <= 0 || length >= ssize_t(sizeof buffer))
            return refuse(Refusal::LinkToNothing, path);
        const QString text = QFile::decodeName(QByteArray(buffer, length));
        // What the link leads to must be the user's, unless it is one of root's own links above
        // the home (a root-owned /home leading to another disk).
        const bool strict = m_userSeen || st.st_uid == m_me || step.target;
        std::deque<Step> parts;
        for (const QString &part : text.split(u'/', Qt::SkipEmptyParts)) {
            if (part != u".")
                parts.push_back({part, true, false, path});
        }
        if (!parts.empty())
            parts.back().target = strict;
        else if (strict)
            return refuse(Refusal::LinkToOther, path); // "/" itself: no folder of the user's
        steps.insert(steps.begin(), parts.begin(), parts.end());
        // From the root, what the link says is walked by the same rules: root's folders up to
        // the home are passed again, and its last part must be the user's.
        if (text.startsWith(u'/') && !startAtRoot())
            return false;
        return true;
    }

    const Folder &current() const { return m_current; }
    // Whether users other than its owner may make, rename and remove entries in it.
    bool currentOpenToOthers() const { return m_currentOpen; }
    bool userSeen() const { return m_userSeen; }
    bool mayPass(uid_t owner, const QString &path) const
    {
        return (owner == m_me && m_owns(path)) || (owner == 0 && !m_userSeen);
    }
    bool isUsers(uid_t owner, const QString &path) const { return owner == m_me && m_owns(path); }
    // A file in the user's own folder may be root's as well: root may put anything anywhere,
    // and what an older build run by root left there becomes the user's at the next save.
    bool mayUseFile(uid_t owner, const QString &path) const { return (owner == m_me || owner == 0) && m_owns(path); }
    uid_t me() const { return m_me; }
    bool refuse(Refusal why, const QString &path)
    {
        refusal = why;
        about = path;
        return false;
    }
    int hops() const { return m_hops; }
    void addHop() { ++m_hops; }

private:
    QString parentPath() const
    {
        const QString p = QDir::cleanPath(m_current.path() + QStringLiteral("/.."));
        return p.isEmpty() ? QStringLiteral("/") : p;
    }

    bool enter(const Step &step, const QString &name, const QString &path)
    {
        const int fd = ::openat(m_current.fd(), nativeName(name).constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // a link or other entry put there since the look: not entered
            unusable = true;
            return false;
        }
        Folder next = FolderAccess::make(fd, path);
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            unusable = true;
            return false;
        }
        if (step.target) {
            if (!isUsers(st.st_uid, path))
                return refuse(Refusal::LinkToOther, step.link);
        } else if (!mayPass(st.st_uid, path)) {
            return refuse(step.viaLink ? Refusal::LinkToOther : Refusal::FolderOfOther,
                          step.viaLink ? step.link : path);
        }
        if (isUsers(st.st_uid, path))
            m_userSeen = true;
        m_current = std::move(next);
        m_currentOpen = isOpenToOthers(st);
        return true;
    }

    const OwnerCheck &m_owns;
    uid_t m_me;
    Folder m_current;
    bool m_currentOpen = true;
    bool m_userSeen = false;
    int m_hops = 0;
};

namespace {

std::deque<Walker::Step> stepsOf(const QString &path)
{
    std::deque<Walker::Step> steps;
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts))
        steps.push_back({part, false, false, {}});
    return steps;
}

Place refused(Place place, const Walker &walker)
{
    if (walker.refusal != Refusal::None) {
        place.kind = Place::Refused;
        place.refusal = walker.refusal;
        place.about = walker.about;
    } else {
        place.kind = walker.missing ? Place::Missing : Place::Unusable;
    }
    return place;
}

} // namespace

Place locate(const QString &location, bool createFolder, const OwnerCheck &owns)
{
    Place place;
    const QString clean = QDir::cleanPath(QDir::isAbsolutePath(location) ? location : QDir::current().absoluteFilePath(location));
    const qsizetype slash = clean.lastIndexOf(u'/');
    place.name = clean.mid(slash + 1);
    place.lockName = place.name + QStringLiteral(".lock");
    if (place.name.isEmpty() || place.name == u".." || slash < 0)
        return place;

    Walker walker(owns);
    if (!walker.startAtRoot() || !walker.walk(stepsOf(clean.left(slash)), createFolder)) {
        // a missing folder of the store's own: no store yet
        return refused(place, walker);
    }
    place.lockFolder = walker.current();
    if (walker.currentOpenToOthers()) {
        walker.refuse(Refusal::OpenToOthers, place.lockFolder.path());
        return refused(place, walker);
    }
    // The folder a link at the file's place leads to is held to the same rule.
    const auto refusedOpenFolder = [&]() {
        if (!place.viaLink || !walker.currentOpenToOthers())
            return false;
        walker.refuse(Refusal::OpenToOthers, walker.current().path());
        return true;
    };

    // The file's place: a link there is followed to a file of the user's.
    QString name = place.name;
    QString link;
    for (;;) {
        const QString path = joined(walker.current().path(), name);
        struct stat st;
        if (::fstatat(walker.current().fd(), nativeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return place;
            if (place.viaLink) {
                walker.refuse(Refusal::LinkToNothing, link);
                return refused(place, walker);
            }
            if (refusedOpenFolder())
                return refused(place, walker);
            place.folder = walker.current();
            place.name = name;
            place.kind = Place::Missing;
            return place;
        }
        if (S_ISLNK(st.st_mode)) {
            if (!walker.isUsers(st.st_uid, path)) {
                walker.refuse(Refusal::LinkOfOther, path);
                return refused(place, walker);
            }
            walker.addHop();
            char buffer[PATH_MAX];
            const ssize_t length =
                ::readlinkat(walker.current().fd(), nativeName(name).constData(), buffer, sizeof buffer);
            if (walker.hops() > kMaxLinkHops || length <= 0 || length >= ssize_t(sizeof buffer)) {
                walker.refuse(Refusal::LinkToNothing, path);
                return refused(place, walker);
            }
            const QString text = QFile::decodeName(QByteArray(buffer, length));
            const qsizetype cut = text.lastIndexOf(u'/');
            const QString targetName = text.mid(cut + 1);
            if (targetName.isEmpty() || targetName == u"." || targetName == u"..") {
                walker.refuse(Refusal::LinkToNothing, path);
                return refused(place, walker);
            }
            std::deque<Walker::Step> steps;
            for (const QString &part : text.left(cut < 0 ? 0 : cut).split(u'/', Qt::SkipEmptyParts))
                steps.push_back({part, true, false, path});
            if (text.startsWith(u'/') && !walker.startAtRoot())
                return refused(place, walker);
            if (!walker.walk(steps, false))
                return refused(place, walker);
            place.viaLink = true;
            link = path;
            name = targetName;
            continue;
        }
        if (!S_ISREG(st.st_mode)) {
            place.kind = Place::Refused;
            place.refusal = Refusal::NotFile;
            place.about = path;
            return place;
        }
        if (place.viaLink ? !walker.isUsers(st.st_uid, path) : !walker.mayUseFile(st.st_uid, path)) {
            // another user's file renamed over the player's is not read as theirs
            walker.refuse(place.viaLink ? Refusal::LinkToOther : Refusal::FileOfOther, place.viaLink ? link : path);
            return refused(place, walker);
        }
        if (refusedOpenFolder())
            return refused(place, walker);
        place.folder = walker.current();
        place.name = name;
        place.kind = Place::File;
        place.rootsFile = st.st_uid == 0 && walker.me() != 0;
        return place;
    }
}

std::optional<Contents> read(const Folder &folder, const QString &name, qint64 limit)
{
    // Opened without following a link: the place was found above, and a link put there since
    // is not read through; never waits on what is not a file.
    const int fd = ::openat(folder.fd(), nativeName(name).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    Contents contents;
    bool ok = ::fstat(fd, &contents.st) == 0 && S_ISREG(contents.st.st_mode)
              && (contents.st.st_uid == ::geteuid() || contents.st.st_uid == 0);
    ok = ok && readAll(fd, contents.bytes, limit + 1);
    ::close(fd);
    if (!ok)
        return std::nullopt;
    contents.size = contents.st.st_size;
    return contents;
}

bool mayReplace(const Folder &folder, const QString &name, bool exists, bool rootsFile)
{
    if (::faccessat(folder.fd(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    // The entry was found to be a regular file, not a link. One of root's in the user's folder
    // says nothing of the user's wishes, as a file the user made read-only does: it is replaced,
    // and so made the user's.
    return !exists || rootsFile || ::faccessat(folder.fd(), nativeName(name).constData(), R_OK | W_OK, AT_EACCESS) == 0;
}

namespace {

// What a lock file says of its holder.
struct LockInfo {
    qint64 pid = 0;
    QByteArray host;
};

std::optional<LockInfo> parseLock(const QByteArray &bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 2)
        return std::nullopt;
    bool ok = false;
    LockInfo info;
    info.pid = lines.at(0).toLongLong(&ok);
    if (!ok || info.pid <= 0)
        return std::nullopt;
    if (lines.size() > 2)
        info.host = lines.at(2);
    return info;
}

bool processRuns(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

Lock::Lock(Folder folder, QString name, int fd) : m_folder(std::move(folder)), m_name(std::move(name)), m_fd(fd) {}

Lock::~Lock()
{
    // Removed only while it is still this lock's file.
    struct stat mine;
    struct stat there;
    const QByteArray native = nativeName(m_name);
    if (::fstat(m_fd, &mine) == 0
        && ::fstatat(m_folder.fd(), native.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
        && mine.st_ino == there.st_ino && mine.st_dev == there.st_dev)
        ::unlinkat(m_folder.fd(), native.constData(), 0);
    ::close(m_fd);
}

std::unique_ptr<Lock> Lock::take(const Folder &folder, const QString &name, std::chrono::milliseconds wait,
                                 Outcome &outcome, Refusal &refusal, const OwnerCheck &owns)
{
    outcome = Failed;
    refusal = Refusal::None;
    const QByteArray native = nativeName(name);
    const QDeadlineTimer deadline(wait);
    // Stale locks cleared in one save; each is cleared at once, the bound only stops a loop.
    int cleared = 0;
    for (int round = 0;; ++round) {
        const int fd = ::openat(folder.fd(), native.constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // As QLockFile writes it, so an older build reads whose lock it is.
            ::flock(fd, LOCK_EX | LOCK_NB);
            const QByteArray info = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                                    + QCoreApplication::applicationName().toUtf8() + '\n'
                                    + QSysInfo::machineHostName().toUtf8() + '\n'
                                    + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
            bool ok = true;
            for (qsizetype done = 0; ok && done < info.size();) {
                const ssize_t n = ::write(fd, info.constData() + done, size_t(info.size() - done));
                if (n < 0 && errno == EINTR)
                    continue;
                ok = n > 0;
                done += n;
            }
            outcome = Held;
            return std::unique_ptr<Lock>(new Lock(folder, name, fd));
        }
        if (errno != EEXIST)
            return nullptr;
        struct stat st;
        if (::fstatat(folder.fd(), native.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT && round < 64)
                continue; // let go just now
            return nullptr;
        }
        if (S_ISLNK(st.st_mode)) {
            // No link is followed there, not even the player's own: a lock is made, found stale
            // and removed at its place, which would be the file the link points to.
            outcome = Refused;
            refusal = Refusal::LockIsLink;
            return nullptr;
        }
        if (!S_ISREG(st.st_mode)) {
            // a FIFO there would hold an open (and the program) forever
            outcome = Refused;
            refusal = Refusal::LockNotFile;
            return nullptr;
        }
        const int held = ::openat(folder.fd(), native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (held >= 0) {
            struct stat now;
            QByteArray bytes;
            const bool regular = ::fstat(held, &now) == 0 && S_ISREG(now.st_mode);
            if (!regular) {
                ::close(held);
                outcome = Refused;
                refusal = Refusal::LockNotFile;
                return nullptr;
            }
            if (now.st_uid != ::geteuid() || !owns(joined(folder.path(), name))) {
                // No copy of the player's made it: whatever it names (pid 1 always runs) and
                // whatever flock its maker holds on it, it is no lock of theirs to wait for.
                struct stat again;
                const bool removed = cleared < 8
                                     && ::fstatat(folder.fd(), native.constData(), &again, AT_SYMLINK_NOFOLLOW) == 0
                                     && again.st_ino == now.st_ino && again.st_dev == now.st_dev
                                     && ::unlinkat(folder.fd(), native.constData(), 0) == 0;
                ::close(held);
                if (!removed) {
                    outcome = Refused;
                    refusal = Refusal::FileOfOther;
                    return nullptr;
                }
                ++cleared;
                continue;
            }
            readAll(held, bytes, kLockSizeLimit + 1);
            // QLockFile takes over the lock of a dead process by itself, but waits half a minute
            // on an empty one (left by an instance killed right after creating it) or one it
            // cannot read. No live instance leaves its lock like that for longer than it takes
            // to write its pid: and while it does, it holds an flock that keeps the removal
            // from succeeding.
            const std::optional<LockInfo> info = bytes.size() > kLockSizeLimit ? std::nullopt : parseLock(bytes);
            const bool ownHost = info && (info->host.isEmpty() || info->host == QSysInfo::machineHostName().toUtf8());
            const qint64 age = QDateTime::currentSecsSinceEpoch() - qint64(now.st_mtim.tv_sec);
            const bool stale = !info || (ownHost && !processRuns(info->pid))
                               || age > qint64(kLockStaleAge.count()) || age < -qint64(kLockStaleAge.count());
            bool removed = false;
            if (stale && cleared < 8 && ::flock(held, LOCK_EX | LOCK_NB) == 0) {
                struct stat again;
                if (::fstatat(folder.fd(), native.constData(), &again, AT_SYMLINK_NOFOLLOW) == 0
                    && again.st_ino == now.st_ino && again.st_dev == now.st_dev
                    && ::unlinkat(folder.fd(), native.constData(), 0) == 0) {
                    ++cleared;
                    removed = true;
                }
            }
            ::close(held);
            if (removed)
                continue;
        } else if (errno == ELOOP) {
            outcome = Refused;
            refusal = Refusal::LockIsLink;
            return nullptr;
        } else if (errno != ENOENT) {
            return nullptr;
        }
        if (deadline.hasExpired()) {
            outcome = Busy;
            return nullptr;
        }
        QThread::msleep(ulong(qBound<qint64>(1, deadline.remainingTime(), qint64(kLockPollMs))));
    }
}

bool replace(const Folder &folder, const QString &name, const QByteArray &bytes, const struct stat *old)
{
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        temporary = nativeName(randomSibling(name));
        // The umask applies to the new file, as to any file the program creates.
        fd = ::openat(folder.fd(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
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
            // its own statistics leaves them as they were.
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
    ok = ok && ::renameat(folder.fd(), temporary.constData(), folder.fd(), nativeName(name).constData()) == 0;
    if (!ok)
        ::unlinkat(folder.fd(), temporary.constData(), 0);
    return ok;
}

Renamed renameKeeping(const Folder &folder, const QString &from, const QString &to)
{
    const QByteArray f = nativeName(from);
    const QByteArray t = nativeName(to);
#if defined(Q_OS_LINUX) && defined(RENAME_NOREPLACE)
    if (::renameat2(folder.fd(), f.constData(), folder.fd(), t.constData(), RENAME_NOREPLACE) == 0)
        return Renamed::Done;
    if (errno == EEXIST)
        return Renamed::NameTaken;
    if (errno != EINVAL && errno != ENOSYS)
        return Renamed::Failed;
#endif
    // A hard link is refused on a taken name; the old name goes once the new one stands.
    if (::linkat(folder.fd(), f.constData(), folder.fd(), t.constData(), 0) == 0) {
        ::unlinkat(folder.fd(), f.constData(), 0);
        return Renamed::Done;
    }
    return errno == EEXIST ? Renamed::NameTaken : Renamed::Failed;
}

namespace {

// Removes the folder name in parent and the files in it (a copy holds files only).
void removeCopy(int parent, const QByteArray &name)
{
    const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    if (DIR *dir = ::fdopendir(fd)) {
        while (const dirent *entry = ::readdir(dir)) {
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                ::unlinkat(fd, entry->d_name, 0);
        }
        ::closedir(dir); // closes fd
    } else {
        ::close(fd);
    }
    ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
}

} // namespace

namespace {

int leftovers(const Folder &folder, const QString &name, bool remove)
{
    const int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return 0;
    }
    QList<QByteArray> files;
    QList<QByteArray> copies;
    while (const dirent *entry = ::readdir(dir)) {
        const QString entryName = QFile::decodeName(entry->d_name);
        struct stat st;
        if (::fstatat(folder.fd(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != ::geteuid())
            continue;
        if (S_ISREG(st.st_mode) && isTemporaryName(entryName, name)) {
            files << QByteArray(entry->d_name);
        } else if (S_ISDIR(st.st_mode) && entryName.endsWith(kCopySuffix)
                   && isTemporaryName(QStringView(entryName).chopped(kCopySuffix.size()), name)
                   && QDateTime::currentSecsSinceEpoch() - qint64(st.st_mtim.tv_sec) > kCopyStaleSeconds) {
            copies << QByteArray(entry->d_name);
        }
    }
    ::closedir(dir);
    if (!remove)
        return int(files.size() + copies.size());
    for (const QByteArray &file : files)
        ::unlinkat(folder.fd(), file.constData(), 0);
    for (const QByteArray &copy : copies)
        removeCopy(folder.fd(), copy);
    if (!files.isEmpty() || !copies.isEmpty())
        qCDebug(lcStore) << "cleared" << files.size() + copies.size() << "left over by killed saves";
    return int(files.size() + copies.size());
}

} // namespace

int clearLeftovers(const Folder &folder, const QString &name)
{
    return leftovers(folder, name, true);
}

int countLeftovers(const Folder &folder, const QString &name)
{
    return leftovers(folder, name, false);
}

std::unique_ptr<CopyFolder> CopyFolder::make(const Folder &folder, const QString &name)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString entry = randomSibling(name) + kCopySuffix;
        const QByteArray native = nativeName(entry);
        if (::mkdirat(folder.fd(), native.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        std::unique_ptr<CopyFolder> copy(new CopyFolder);
        copy->m_parent = folder;
        copy->m_name = entry;
        const int fd = ::openat(folder.fd(), native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return nullptr; // the destructor removes what it can
        copy->m_self = FolderAccess::make(fd, joined(folder.path(), entry));
        return copy;
    }
    return nullptr;
}

CopyFolder::~CopyFolder()
{
    removeCopy(m_parent.fd(), nativeName(m_name));
}

QString CopyFolder::filePath(const QString &entry) const
{
    // By the copy's own random name, never reused: QSettings caches what it parsed by path.
    return m_parent.pathTo(m_name + u'/' + entry);
}

#else // not Q_OS_UNIX: the registry keeps the record there; no file store.

QString Folder::pathTo(const QString &name) const
{
    return m_path + u'/' + name;
}

Place locate(const QString &, bool, const OwnerCheck &)
{
    return {};
}

std::optional<Contents> read(const Folder &, const QString &, qint64)
{
    return std::nullopt;
}

bool mayReplace(const Folder &, const QString &, bool, bool)
{
    return false;
}

Lock::Lock(Folder folder, QString name, int fd) : m_folder(std::move(folder)), m_name(std::move(name)), m_fd(fd) {}
Lock::~Lock() = default;
std::unique_ptr<Lock> Lock::take(const Folder &, const QString &, std::chrono::milliseconds, Outcome &outcome,
                                 Refusal &refusal, const OwnerCheck &)
{
    outcome = Failed;
    refusal = Refusal::None;
    return nullptr;
}

Renamed renameKeeping(const Folder &, const QString &, const QString &)
{
    return Renamed::Failed;
}

int clearLeftovers(const Folder &, const QString &)
{
    return 0;
}

int countLeftovers(const Folder &, const QString &)
{
    return 0;
}

std::unique_ptr<CopyFolder> CopyFolder::make(const Folder &, const QString &)
{
    return nullptr;
}
CopyFolder::~CopyFolder() = default;
QString CopyFolder::filePath(const QString &entry) const
{
    return entry;
}

#endif

} // namespace kodavci::store_file
