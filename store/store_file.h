// The store's file kept safe on disk: the way to it (store_path.h), the lock beside it
// (store_lock.h), the replacement through a temporary file, the setting aside of a file that is
// not the program's own, and what killed saves leave. Every operation works relative to an open
// folder, so nothing on the path can be swapped while it runs.
//
// Meant for a program that may be run by root with another user's home: the rules below keep
// such a run from writing through a planted link or leaving files the home's owner cannot write.
#pragma once

#include "store/store_lock.h"
#include "store/store_path.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace kodavci::store_file {

// Replaces the file name in folder with bytes through a new file beside it ("<name>.<random>"):
// a reader sees the old file or the new one, whole, whenever the writer is stopped. The new file
// keeps the old one's mode and, where allowed, owner; without one, the mode QSettings gives.
#ifdef Q_OS_UNIX
bool replace(const Folder &folder, const QString &name, const QByteArray &bytes, const struct stat *old);
#endif

// Renames without ever replacing what is at the new name.
enum class Renamed { Done, NameTaken, Failed };
Renamed renameKeeping(const Folder &folder, const QString &from, const QString &to);

// Clears what killed saves leave beside the file: temporary files of the pattern replace()
// uses, and private copies (see makeCopyFolder) older than a minute. Call it holding the lock:
// temporary files are only made under it, so any that is found is stale.
int clearLeftovers(const Folder &folder, const QString &name);
// How many of those there are, nothing removed (no lock needed).
int countLeftovers(const Folder &folder, const QString &name);

// A private folder beside the file ("<name>.<random>.copy", only the user may enter it), for
// QSettings to parse and write a copy in; removed with all it holds when the last copy goes.
class CopyFolder {
public:
    static std::unique_ptr<CopyFolder> make(const Folder &folder, const QString &name);
    ~CopyFolder();
    CopyFolder(const CopyFolder &) = delete;
    CopyFolder &operator=(const CopyFolder &) = delete;
    // The path of an entry inside it.
    QString filePath(const QString &entry) const;

private:
    CopyFolder() = default;
    Folder m_parent;
    QString m_name;
    Folder m_self;
};

} // namespace kodavci::store_file
