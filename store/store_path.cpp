#include "store/store_path.h"

#include "store/store_io.h"

#include <QDir>

#include <deque>
#include <vector>

#ifdef Q_OS_UNIX
#include <climits>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#endif

namespace kodavci::store_file {

namespace {

// Longer chains of links than this are not followed (the system itself gives up at 40).
constexpr int kMaxLinkHops = 16;

} // namespace

#ifdef Q_OS_UNIX

namespace {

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
    // No one else may write in the folder (locate() refused it otherwise), so what is there now is
    // what was found to be the user's.
    bool ok = ::fstat(fd, &contents.st) == 0 && S_ISREG(contents.st.st_mode);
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

#endif

} // namespace kodavci::store_file
