#include "platform/posix/FolderLock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>

namespace minamori {

FolderLockResult lockFolder(const std::string& folder, FileDescriptor& held,
                            const LockRetry& retry) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isOpen()) {
        return FolderLockResult::Unavailable;
    }
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            if (retry && retry()) {
                continue;
            }
            return FolderLockResult::HeldElsewhere;
        }
        // A network file system may refuse such a lock on a folder (NFS: EBADF, ENOLCK).
        if (errno != EINTR) {
            return FolderLockResult::Unavailable;
        }
    }
    held = std::move(fd);
    return FolderLockResult::Taken;
}

namespace {

// The byte the mark covers; any would do, as a folder has no bytes to lock for data.
struct flock markRange(short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 1;
    range.l_len = 1;
    return range;
}

}  // namespace

bool markHeldByCommandLine(const FileDescriptor& held) {
    struct flock range = markRange(F_RDLCK);
    return ::fcntl(held.get(), F_OFD_SETLK, &range) == 0;
}

bool heldByCommandLine(const std::string& folder) {
    const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isOpen()) {
        return false;
    }
    // A write lock would clash with the mark: the system says whether one is in the way.
    struct flock range = markRange(F_WRLCK);
    return ::fcntl(fd.get(), F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

LockRetry briefRetries() {
    return [tries = 0]() mutable {
        constexpr int kTries = 20;
        if (++tries > kTries) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return true;
    };
}

}  // namespace minamori
