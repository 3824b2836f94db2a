// What the store's file pieces share: names as the system spells them, open folders held, and
// reads bounded in size.
#pragma once

#include "store/store_path.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>

namespace kodavci::store_file {

inline QByteArray nativeName(const QString &name)
{
    return QFile::encodeName(name);
}

inline int retryClose(int fd)
{
    return fd >= 0 ? ::close(fd) : 0;
}

// Takes over fd, which is closed when the last copy of the pointer goes; a negative one is held
// but never closed.
inline std::shared_ptr<int> holdFd(int fd)
{
    return std::shared_ptr<int>(new int(fd), [](int *p) {
        retryClose(*p);
        delete p;
    });
}

inline QString joined(const QString &folder, const QString &name)
{
    // The root already ends in a slash: "/" and "home" give "/home".
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// Reaching limit does not tell whether more follows, so callers ask for one byte extra: with 4097
// for a lock, a size above 4096 means too large.
inline bool readAll(int fd, QByteArray &bytes, qint64 limit)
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
    // A short file ends the loop early; the unfilled tail goes.
    bytes.truncate(got);
    return true;
}

struct FolderAccess {
    static Folder make(int fd, QString path)
    {
        // The path is recorded as given, not checked against fd.
        Folder f;
        f.m_fd = holdFd(fd);
        f.m_path = std::move(path);
        return f;
    }
};


} // namespace kodavci::store_file

#endif
