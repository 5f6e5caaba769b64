#include "platform/posix/FolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

namespace minamori {

FolderLockResult lockFolder(const std::string& folder, FileDescriptor& held) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isOpen()) {
        return FolderLockResult::Unavailable;
    }
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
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

}  // namespace minamori
