// The lock beside the store's file, as QSettings' own QLockFile makes it, so that copies of the
// program (and older builds) keep out of each other's saves.
#pragma once

#include "store/store_path.h"

#include <chrono>
#include <memory>

namespace kodavci::store_file {

// The lock QSettings takes for a file (a QLockFile's "<file>.lock"), made through a descriptor
// that follows no link and never waits on what is not a regular file. Removed when destroyed.
class Lock {
public:
    enum Outcome { Held, Busy, Refused, Failed };
    // Waits up to wait for a live holder to let go; a lock no live instance holds is cleared
    // at once, and so is one of another user's (no copy of the player's made it). On Refused,
    // refusal says why.
    static std::unique_ptr<Lock> take(const Folder &folder, const QString &name, std::chrono::milliseconds wait,
                                      Outcome &outcome, Refusal &refusal, const OwnerCheck &owns);
    ~Lock();
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

private:
    Lock(Folder folder, QString name, int fd);
    Folder m_folder;
    QString m_name;
    int m_fd = -1;
};

} // namespace kodavci::store_file
