#pragma once

#include <functional>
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

// Asked each time the lock is found held, before it is tried again: false to give up (the lock is
// then HeldElsewhere).
using LockRetry = std::function<bool()>;

FolderLockResult lockFolder(const std::string& folder, FileDescriptor& held,
                            const LockRetry& retry = {});

// A minamori-cli marks its hold of a folder's lock with a shared record lock (one that belongs
// to the open folder, F_OFD_SETLK) on one byte of the folder, which the window never takes, so
// that one who finds the lock held can tell which program holds it. Nothing is written.
bool markHeldByCommandLine(const FileDescriptor& held);

// Whether a minamori-cli holds the lock of the folder (its mark is there).
bool heldByCommandLine(const std::string& folder);

// For a start: the lock may be held for a moment by a running copy's test of whether anyone
// works in the folder (a few system calls), which must not turn a real start away. Tries again
// every 5 ms for a tenth of a second.
LockRetry briefRetries();

}  // namespace minamori
