#pragma once

#include <string>

#include "platform/posix/FileDescriptor.h"

namespace minamori {

// The lock that keeps a second copy of the program out of a working directory, whatever
// runtime folder it was started with: an exclusive flock on the folder itself. Nothing is
// created in the folder, so a folder that cannot be written to is locked all the same, and
// every path to the folder (through a link, a bind mount) meets the one lock.
enum class FolderLockResult {
    Taken,          // held through the descriptor until it is closed
    HeldElsewhere,  // another open of the folder holds it: another copy is running there
    Unavailable,    // the folder cannot be opened or its file system has no such locks
};

FolderLockResult lockFolder(const std::string& folder, FileDescriptor& held);

}  // namespace minamori
