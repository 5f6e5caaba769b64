#include "platform/posix/InstanceLockPlace.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/un.h>

#include "platform/FileNameCodec.h"
#include "platform/PlatformError.h"
#include "platform/posix/Environment.h"

namespace minamori {
namespace {

// A folder, owned by the user, that no one else may enter or write to. A link is not followed
// in a folder others write to (sharedTemp); the runtime folder and the home are the user's own
// settings and may be links.
enum class Links { Follow, Refuse };

bool isPrivateFolder(const std::string& path, uid_t user, Links links) {
    if (path.empty() || path.front() != '/') {
        return false;
    }
    struct stat status {};
    const int result =
        links == Links::Follow ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
    return result == 0 && S_ISDIR(status.st_mode) && status.st_uid == user &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// The home need not be closed to others (it often is readable): no one else may write to it.
bool isOwnFolder(const std::string& path, uid_t user) {
    if (path.empty() || path.front() != '/') {
        return false;
    }
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == user &&
           (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

bool fitsSocketAddress(const std::string& path) {
    return !path.empty() && path.size() < sizeof(sockaddr_un{}.sun_path);
}

}  // namespace

LockPlaces LockPlaces::fromEnvironment() {
    LockPlaces places;
    places.runtimeFolder = environmentVariable("XDG_RUNTIME_DIR");
    places.home = environmentVariable("HOME");
    return places;
}

std::string privateLockPath(const LockPlaces& places, uid_t user) {
    const std::string uid = std::to_string(user);
    if (isPrivateFolder(places.runtimeFolder, user, Links::Follow)) {
        return places.runtimeFolder + "/minamori-" + uid + ".lock";
    }
    const std::string ownFolder = places.sharedTemp + "/minamori-" + uid;
    // An existing folder of that name is used only when it passes the same checks as a new
    // one: anyone may have made it first.
    if (::mkdir(ownFolder.c_str(), 0700) == 0 || errno == EEXIST) {
        if (isPrivateFolder(ownFolder, user, Links::Refuse)) {
            return ownFolder + "/instance.lock";
        }
    }
    if (isOwnFolder(places.home, user)) {
        return places.home + "/.minamori-" + uid + ".lock";
    }
    throw PlatformError(ErrorCode::PermissionDenied, decodeFileName(ownFolder),
                        "no folder private to the user holds the instance lock");
}

std::string privateSocketPath(const std::string& besideLock, const LockPlaces& places, uid_t user) {
    const std::string uid = std::to_string(user);
    if (fitsSocketAddress(besideLock) &&
        isPrivateFolder(folderOf(besideLock), user, Links::Follow)) {
        return besideLock;
    }
    std::string inRuntime = places.runtimeFolder + "/minamori-" + uid + ".socket";
    if (fitsSocketAddress(inRuntime) &&
        isPrivateFolder(places.runtimeFolder, user, Links::Follow)) {
        return inRuntime;
    }
    const std::string ownFolder = places.sharedTemp + "/minamori-" + uid;
    std::string inOwnFolder = ownFolder + "/instance.socket";
    if (!fitsSocketAddress(inOwnFolder)) {
        return {};
    }
    if ((::mkdir(ownFolder.c_str(), 0700) == 0 || errno == EEXIST) &&
        isPrivateFolder(ownFolder, user, Links::Refuse)) {
        return inOwnFolder;
    }
    return {};
}

}  // namespace minamori
