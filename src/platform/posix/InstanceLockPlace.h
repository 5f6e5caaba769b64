#pragma once

#include <string>
#include <sys/types.h>

namespace minamori {

// Where the single-instance lock may live: only in a folder that no other user can write to,
// so that no one else can plant a lock (or a link, or a pipe) under its name and keep the
// user's instances from starting.
struct LockPlaces {
    std::string runtimeFolder;        // $XDG_RUNTIME_DIR; "" when unset
    std::string sharedTemp = "/tmp";  // where a private folder is made when there is none
    std::string home;                 // $HOME; the last resort

    static LockPlaces fromEnvironment();
};

// The lock file's path, the same for every instance of the user whatever its working
// directory: in the runtime folder when it is private to the user; else in a folder of the
// user's own under sharedTemp ("minamori-<uid>", made with mode 0700 and checked: a real
// folder, owned by the user, closed to everyone else); else, when that name was taken by
// someone else, in the user's home. 70 when none of them is private to the user.
std::string privateLockPath(const LockPlaces& places, uid_t user);

// Where the socket for the requests of later instances lies: besideLock (the path beside the
// lock) when the lock's folder is private to the user (closed to everyone else); else in the
// runtime folder, else in the user's folder under sharedTemp, each where it is private to the
// user. A place whose path does not fit into a socket address is passed over (a long
// $XDG_RUNTIME_DIR). "" when none is left: no instance can then be asked to come forward.
std::string privateSocketPath(const std::string& besideLock, const LockPlaces& places, uid_t user);

}  // namespace minamori
