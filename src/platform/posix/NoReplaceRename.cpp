#include "platform/posix/NoReplaceRename.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <stdio.h>  // renameat2, RENAME_NOREPLACE (with _GNU_SOURCE)
#include <string_view>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

#include "platform/FileNameCodec.h"
#include "platform/HiddenName.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"

namespace minamori {

namespace {

constexpr std::size_t kMaxNameBytes = 255;

// Why name cannot be a plain name of one folder, or nullptr when it can.
const char* whyNotAPlainName(const std::u16string& name) {
    if (name.empty() || name == u"." || name == u"..") {
        return "not a file name";
    }
    if (name.find_first_of(u"/\0", 0, 2) != std::u16string::npos) {
        return "a file name cannot hold \"/\" or NUL";
    }
    if (!isEncodableFileName(name)) {
        return "the name holds characters that no file name can";
    }
    if (encodeFileName(name).size() > kMaxNameBytes) {
        return "the name is too long";
    }
    return nullptr;
}

void requirePlainName(const std::u16string& folder, const std::u16string& name) {
    if (const char* why = whyNotAPlainName(name)) {
        throw PlatformError(ErrorCode::PathFileAccessError, joinPath(folder, name),
                            std::string("rename: ") + why);
    }
}

// The same test on the bytes of a name: what the core has checked already, checked again
// where it costs next to nothing, so that no name can ever reach out of the folder.
bool isPlainNativeName(const char* name) {
    const std::string_view view(name);
    if (view.empty() || view.size() > kMaxNameBytes || view.find('/') != std::string_view::npos) {
        return false;
    }
    return view != "." && view != "..";
}

bool existsIn(int folder, const char* name) {
    struct stat status {};
    return ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0;
}

// Moves source to target within the folder without replacing anything; returns 0 or the
// errno of the failure.
int moveWithoutReplacing(int folder, const char* source, const char* target) {
    if (::renameat2(folder, source, folder, target, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL) {
        return errno;
    }

    // The file system does not know RENAME_NOREPLACE. A hard link never replaces either.
    if (::linkat(folder, source, folder, target, 0) == 0) {
        if (::unlinkat(folder, source, 0) == 0) {
            return 0;
        }
        const int error = errno;
        ::unlinkat(folder, target, 0);
        return error;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) {
        return errno;
    }

    // Neither: check, then rename. A file created under the target name between the check
    // and the rename would still be replaced; such file systems offer no atomic way to rule
    // that out.
    if (existsIn(folder, target)) {
        return EEXIST;
    }
    if (errno != ENOENT) {
        return errno;
    }
    return ::renameat(folder, source, folder, target) == 0 ? 0 : errno;
}

bool folderHasEntry(int folder, const char* name) {
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return true;  // cannot tell: take the target for an existing file
    }
    const FolderHandle handle(::fdopendir(fd));
    if (!handle) {
        ::close(fd);
        return true;
    }
    while (const dirent* entry = ::readdir(handle.get())) {
        if (std::strcmp(name, entry->d_name) == 0) {
            return true;
        }
    }
    return false;
}

// Whether the target that "exists" is the source itself, found under another spelling of
// its name (a case-insensitive volume finds "A.TXT" when asked for "a.txt"). A hard link is
// the same file too, but it has an entry of its own under exactly the target's name.
bool isSourceUnderAnotherSpelling(int folder, const char* source, const char* target) {
    struct stat sourceStatus {};
    struct stat targetStatus {};
    if (::fstatat(folder, source, &sourceStatus, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstatat(folder, target, &targetStatus, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    return sourceStatus.st_dev == targetStatus.st_dev &&
           sourceStatus.st_ino == targetStatus.st_ino && !folderHasEntry(folder, target);
}

// Changes only the spelling of a name: the volume takes both for one name, so the file goes
// to a hidden name first and from there to its new spelling. Should the second step fail,
// the file goes back to its old name.
int respell(int folder, const char* source, const char* target, const char* hopName) {
    const std::string hidden = hopName != nullptr ? std::string(hopName) : hiddenName("rename");
    if (const int error = moveWithoutReplacing(folder, source, hidden.c_str()); error != 0) {
        return error;
    }
    const int error = moveWithoutReplacing(folder, hidden.c_str(), target);
    if (error != 0) {
        moveWithoutReplacing(folder, hidden.c_str(), source);
    }
    return error;
}

// Whether the entry is what the file list lists as a file: a plain file, or a link to one.
// The link's target is looked at only for a link.
enum class SourceKind { File, NotAFile, Unknown };

SourceKind kindOfSource(int folder, const char* name, int& error) {
    struct stat status {};
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        error = errno;
        return SourceKind::Unknown;
    }
    if (S_ISREG(status.st_mode)) {
        return SourceKind::File;
    }
    if (S_ISLNK(status.st_mode) && ::fstatat(folder, name, &status, 0) == 0 &&
        S_ISREG(status.st_mode)) {
        return SourceKind::File;
    }
    return SourceKind::NotAFile;
}

// File systems whose change times are kept by this machine, not cached from a server.
bool isLocalFileSystem(int folder) {
    struct statfs system {};
    if (::fstatfs(folder, &system) != 0) {
        return false;
    }
    switch (static_cast<unsigned long>(system.f_type)) {
        case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 share it
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case F2FS_SUPER_MAGIC:
            return true;
        default:
            return false;
    }
}

RenameResult failed(int error) {
    return {RenameStatus::Failed, errorCodeForErrno(error, ErrnoTarget::File)};
}

}  // namespace

std::unique_ptr<PosixHeldFolder> PosixHeldFolder::hold(FileDescriptor folder, int& error) {
    struct stat status {};
    if (::fstat(folder.get(), &status) != 0) {
        error = errno;
        return nullptr;
    }
    const FolderIdentity identity{static_cast<std::uint64_t>(status.st_dev),
                                  static_cast<std::uint64_t>(status.st_ino)};
    std::optional<ChangeTime> trusted;
    const ChangeTime changed{status.st_ctim.tv_sec, status.st_ctim.tv_nsec};
    timespec now{};
    if (isLocalFileSystem(folder.get()) && ::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 &&
        changed < ChangeTime{now.tv_sec, now.tv_nsec}) {
        trusted = changed;
    }
    return std::unique_ptr<PosixHeldFolder>(
        new PosixHeldFolder(std::move(folder), identity, trusted));
}

PosixHeldFolder::PosixHeldFolder(FileDescriptor folder, FolderIdentity identity,
                                 std::optional<ChangeTime> trustedChangeTime)
    : folder_(std::move(folder)), identity_(identity), trustedChangeTime_(trustedChangeTime) {}

void PosixHeldFolder::beginRenaming() {
    struct stat status {};
    checkSources_ =
        !trustedChangeTime_ || ::fstat(folder_.get(), &status) != 0 ||
        ChangeTime{status.st_ctim.tv_sec, status.st_ctim.tv_nsec} != *trustedChangeTime_;
}

bool PosixHeldFolder::isNamedBy(const std::u16string& path) {
    if (!isEncodableFileName(path) || path.find(u'\0') != std::u16string::npos) {
        return false;
    }
    struct stat status {};
    if (::stat(encodeFileName(path).c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return false;
    }
    return FolderIdentity{static_cast<std::uint64_t>(status.st_dev),
                          static_cast<std::uint64_t>(status.st_ino)} == identity_;
}

RenameResult PosixHeldFolder::renameFile(const char* from, const char* to) {
    return renameFileVia(from, to, nullptr);
}

RenameResult PosixHeldFolder::renameFileVia(const char* from, const char* to, const char* hopName) {
    if (!isPlainNativeName(from) || !isPlainNativeName(to) ||
        (hopName != nullptr && !isPlainNativeName(hopName))) {
        return {RenameStatus::Failed, ErrorCode::PathFileAccessError};
    }
    if (std::strcmp(from, to) == 0) {
        return {RenameStatus::Renamed};
    }
    const int folder = folder_.get();
    int error = 0;
    if (checkSources_) {
        switch (kindOfSource(folder, from, error)) {
            case SourceKind::File:
                break;
            case SourceKind::NotAFile:
                return {RenameStatus::SourceNotAFile};
            case SourceKind::Unknown:
                return failed(error);
        }
    }
    error = moveWithoutReplacing(folder, from, to);
    if (error == EEXIST && isSourceUnderAnotherSpelling(folder, from, to)) {
        error = respell(folder, from, to, hopName);
    }
    if (error != 0) {
        return failed(error);
    }
    return {RenameStatus::Renamed};
}

void renameWithoutReplacingIn(const std::u16string& folder, const std::u16string& from,
                              const std::u16string& to, const std::u16string& hopName) {
    requirePlainName(folder, from);
    requirePlainName(folder, to);
    if (!hopName.empty()) {
        requirePlainName(folder, hopName);
    }
    if (from == to) {
        return;
    }
    // A NUL would end the path early, in another folder.
    if (!isEncodableFileName(folder) || folder.find(u'\0') != std::u16string::npos) {
        throw PlatformError(ErrorCode::PathNotFound, folder, "rename: no such folder");
    }
    const std::string nativeFolder = encodeFileName(folder);
    FileDescriptor fd(::open(nativeFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isOpen()) {
        throw PlatformError::fromErrno(errno, ErrnoTarget::Folder, folder, "rename");
    }
    int error = 0;
    const auto held = PosixHeldFolder::hold(std::move(fd), error);
    if (held == nullptr) {
        throw PlatformError::fromErrno(error, ErrnoTarget::Folder, folder, "rename");
    }
    // Held and renamed at once: the source is looked at in any case.
    const RenameResult result =
        held->renameFileVia(encodeFileName(from).c_str(), encodeFileName(to).c_str(),
                            hopName.empty() ? nullptr : encodeFileName(hopName).c_str());
    switch (result.status) {
        case RenameStatus::Renamed:
            return;
        case RenameStatus::SourceNotAFile:
            throw PlatformError(ErrorCode::PathFileAccessError, joinPath(folder, from),
                                "rename: not a plain file");
        case RenameStatus::Failed:
            break;
    }
    const bool targetTaken = result.code == ErrorCode::FileAlreadyExists;
    throw PlatformError(result.code, joinPath(folder, targetTaken ? to : from), "rename failed");
}

}  // namespace minamori
