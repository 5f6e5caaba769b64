#include "platform/posix/StateFolder.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileNameCodec.h"
#include "platform/PlatformError.h"
#include "platform/posix/Environment.h"

namespace minamori {
namespace {

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

}  // namespace

std::string stateFolderFromEnvironment() {
    const std::string stateHome = xdgFolder("XDG_STATE_HOME", ".local/state");
    return stateHome.empty() ? stateHome : stateHome + "/minamori";
}

std::string dataFolderFromEnvironment() {
    const std::string dataHome = xdgFolder("XDG_DATA_HOME", ".local/share");
    return dataHome.empty() ? dataHome : dataHome + "/minamori";
}

void makePrivateFolder(const std::string& folder) {
    const std::u16string shown = decodeFileName(folder);
    if (!isAbsolute(folder)) {
        throw PlatformError(ErrorCode::PathNotFound, shown, "mkdir: not an absolute path");
    }
    // Each missing parent in turn, from the root down.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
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
    if (!S_ISDIR(status.st_mode)) {
        throw PlatformError(ErrorCode::PathNotFound, shown, "not a folder");
    }
    if (status.st_uid != ::geteuid()) {
        throw PlatformError(ErrorCode::FolderNotOwn, shown, "another user's folder");
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        throw PlatformError(ErrorCode::FolderOpenToOthers, shown, "others may write to it");
    }
}

}  // namespace minamori
