#include "store/store_file.h"

#include "store/log.h"
#include "store/store_io.h"

#include <QDateTime>
#include <QRandomGenerator>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#endif

namespace kodavci::store_file {

namespace {

// A private copy lives for the few milliseconds QSettings needs; one older than this was left.
constexpr qint64 kCopyStaleSeconds = 60;
const QString kCopySuffix = QStringLiteral(".copy");

} // namespace

#ifdef Q_OS_UNIX

namespace {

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

} // namespace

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

#else // not Q_OS_UNIX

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
