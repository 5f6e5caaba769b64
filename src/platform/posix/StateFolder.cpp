/*
 * Chooses the folder for the user's state from the environment and makes it on request. Choosing
 * only builds a path and touches no disk. Making walks the path from the root down, then checks
 * the finished folder, since one that was already there may have another owner or looser rights.
 */
#include "platform/posix/StateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileNameCodec.h"
#include "platform/PlatformError.h"

namespace minamori {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

}  // namespace

std::string stateFolderFromEnvironment() {
    // A relative XDG_STATE_HOME is invalid by the XDG rules and is ignored.
    const std::string stateHome = environment("XDG_STATE_HOME");
    if (isAbsolute(stateHome)) {
        return stateHome + "/minamori";
    }
    const std::string home = environment("HOME");
    if (isAbsolute(home)) {
        return home + "/.local/state/minamori";
    }
    return {};
}

void makePrivateFolder(const std::string& folder) {
    const std::u16string shown = decodeFileName(folder);
    if (!isAbsolute(folder)) {
        throw PlatformError(ErrorCode::PathNotFound, shown, "mkdir: not an absolute path");
    }
    // Each missing parent in turn, from the root down.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        // The search starts after the leading slash, so no empty part is made: "/home/a/state"
        // gives "/home", "/home/a", then the whole path, when slash is npos.
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            throw PlatformError::fromErrno(errno, ErrnoTarget::Folder, shown, "mkdir");
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) {
        throw PlatformError::fromErrno(errno, ErrnoTarget::Folder, shown, "stat");
    }
    // EEXIST was accepted above whatever holds the name, so type, owner and write bits are tested
    // here; stat follows a link to its target.
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        throw PlatformError(ErrorCode::PermissionDenied, shown,
                            "not a folder of the user's own that no one else may write to");
    }
}

}  // namespace minamori
