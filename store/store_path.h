// The way to the store's file: the folders on its path reached one at a time from the root and
// checked for their owner and for who else may write in them, links followed only where they
// and what they lead to are the user's, and the file opened without following a link or waiting
// on what is not a regular file. Every later step works relative to the open folder found here,
// so nothing on the path can be swapped while it runs.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/types.h>
#endif

namespace kodavci::store_file {

// Why a place was not used. Each stands for one notice.
enum class Refusal {
    None,
    LinkOfOther,    // a link that belongs to another user
    LinkToOther,    // a link to a file or folder of another user
    LinkToNothing,  // a link that leads nowhere (or round in circles)
    FolderOfOther,  // a folder on the way that belongs to another user
    FileOfOther,    // the file itself, or the lock, belongs to another user
    OpenToOthers,   // the folder the file or the lock is in may be written by other users
    LockIsLink,     // a link where the lock is made
    LockNotFile,    // something other than a file where the lock is made
    NotWritable,    // the file or its folder may not be written by the user
    NotFile,        // something other than a file at the store's place
    NoFolder,       // the folder could not be made
};

// Whether the entry at path belongs to the user, beyond the owner the system reports (which is
// checked as well). A test plays another user's files through it.
using OwnerCheck = std::function<bool(const QString &path)>;

// An open folder; closed when the last copy goes.
class Folder {
public:
    Folder() = default;
    bool isOpen() const { return m_fd && *m_fd >= 0; }
    int fd() const { return m_fd ? *m_fd : -1; }
    // The path it was reached by, links replaced by what they point to: for notices and the
    // paths handed to QSettings.
    const QString &path() const { return m_path; }
    // A path to the entry name in the folder that leads through the open folder itself where
    // the system offers one, so no swap on the way can send it elsewhere.
    QString pathTo(const QString &name) const;

private:
    friend class Walker;
    friend struct FolderAccess;
    std::shared_ptr<int> m_fd;
    QString m_path;
};

// Where the store is: its folder (that of what a link at its place points to), its name there,
// and the folder of the store's own name, where the lock is made.
struct Place {
    enum Kind { Missing, File, Unusable, Refused };
    Kind kind = Unusable;
    Folder folder;
    QString name;
    Folder lockFolder;
    QString lockName;
    bool viaLink = false;
    bool rootsFile = false; // the file is root's, and the user is not root
    Refusal refusal = Refusal::None;
    QString about; // the entry the refusal is about
    QString path() const { return folder.path() + u'/' + name; }
};

// Finds the store at location (an absolute path). The folders are walked from the root down:
// a folder or a link is accepted when it belongs to the user, or to root while no folder of the
// user's has been passed yet (root's own folders above the home); a link is followed only when
// it and what it leads to are the user's. The file must be the user's (or root's, in the user's
// own folder), and no one else may write in the folders it and its lock are in (a folder open
// to its group counts as the user's alone when the group is the user's private one): there
// anyone could put a file of theirs in the store's place, or take the player's away.
// createFolder makes the missing folders of the location itself (never those a link leads to).
Place locate(const QString &location, bool createFolder, const OwnerCheck &owns);

// The file's bytes, at most limit + 1 of them; nothing when it cannot be read as a regular file.
struct Contents {
    QByteArray bytes;
    qint64 size = 0;
#ifdef Q_OS_UNIX
    struct stat st {};
#endif
};
std::optional<Contents> read(const Folder &folder, const QString &name, qint64 limit);

// Whether the user may replace the file (write the folder, and read and write the file, unless
// it is root's).
bool mayReplace(const Folder &folder, const QString &name, bool exists, bool rootsFile = false);

} // namespace kodavci::store_file
