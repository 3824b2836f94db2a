#include "store/store_lock.h"

#include "store/store_io.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QSysInfo>
#include <QThread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#endif

namespace kodavci::store_file {

namespace {

// How often a save looks again at a lock a live instance holds.
constexpr int kLockPollMs = 10;
// QLockFile writes a few short lines; a larger file at the lock's place is no lock.
constexpr qint64 kLockSizeLimit = 4096;
// As QLockFile: a lock older than this is stale, whoever wrote it (its holder keeps it
// locked all the same, and a held lock is never removed).
constexpr std::chrono::seconds kLockStaleAge{30};

} // namespace

#ifdef Q_OS_UNIX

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

#else // not Q_OS_UNIX

Lock::Lock(Folder folder, QString name, int fd) : m_folder(std::move(folder)), m_name(std::move(name)), m_fd(fd) {}
Lock::~Lock() = default;
std::unique_ptr<Lock> Lock::take(const Folder &, const QString &, std::chrono::milliseconds, Outcome &outcome,
                                 Refusal &refusal, const OwnerCheck &)
{
    outcome = Failed;
    refusal = Refusal::None;
    return nullptr;
}

#endif

} // namespace kodavci::store_file
