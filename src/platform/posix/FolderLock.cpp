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
