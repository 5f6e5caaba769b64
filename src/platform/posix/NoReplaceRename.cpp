#include "platform/posix/NoReplaceRename.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>  // renameat2, RENAME_NOREPLACE (with _GNU_SOURCE)
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileNameCodec.h"
#include "platform/HiddenName.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"
#include "platform/posix/FileDescriptor.h"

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

bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// Moves source to target without replacing anything; returns 0 or the errno of the failure.
int moveWithoutReplacing(const std::string& source, const std::string& target) {
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL) {
        return errno;
    }

    // The file system does not know RENAME_NOREPLACE. A hard link never replaces either.
    if (::link(source.c_str(), target.c_str()) == 0) {
        if (::unlink(source.c_str()) == 0) {
            return 0;
        }
        const int error = errno;
        ::unlink(target.c_str());
        return error;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) {
        return errno;
    }

    // Neither: check, then rename. A file created under the target name between the check
    // and the rename would still be replaced; such file systems offer no atomic way to rule
    // that out.
    if (exists(target)) {
        return EEXIST;
    }
    if (errno != ENOENT) {
        return errno;
    }
    return ::rename(source.c_str(), target.c_str()) == 0 ? 0 : errno;
}

bool folderHasEntry(const std::string& folder, std::string_view name) {
    const FolderHandle handle(::opendir(folder.c_str()));
    if (!handle) {
        return true;  // cannot tell: take the target for an existing file
    }
    while (const dirent* entry = ::readdir(handle.get())) {
        if (name == entry->d_name) {
            return true;
        }
    }
    return false;
}

// Whether the target that "exists" is the source itself, found under another spelling of
// its name (a case-insensitive volume finds "A.TXT" when asked for "a.txt"). A hard link is
// the same file too, but it has an entry of its own under exactly the target's name.
bool isSourceUnderAnotherSpelling(const std::string& folder, const std::string& source,
                                  const std::string& target, std::string_view targetName) {
    struct stat sourceStatus {};
    struct stat targetStatus {};
    if (::lstat(source.c_str(), &sourceStatus) != 0 ||
        ::lstat(target.c_str(), &targetStatus) != 0) {
        return false;
    }
    return sourceStatus.st_dev == targetStatus.st_dev &&
           sourceStatus.st_ino == targetStatus.st_ino && !folderHasEntry(folder, targetName);
}

// Changes only the spelling of a name: the volume takes both for one name, so the file goes
// to a hidden name first and from there to its new spelling. Should the second step fail,
// the file goes back to its old name.
int respell(const std::string& folder, const std::string& source, const std::string& target) {
    const std::string hidden = folder + "/" + hiddenName("rename");
    if (const int error = moveWithoutReplacing(source, hidden); error != 0) {
        return error;
    }
    const int error = moveWithoutReplacing(hidden, target);
    if (error != 0) {
        moveWithoutReplacing(hidden, source);
    }
    return error;
}

}  // namespace

void renameWithoutReplacingIn(const std::u16string& folder, const std::u16string& from,
                              const std::u16string& to) {
    requirePlainName(folder, from);
    requirePlainName(folder, to);
    if (from == to) {
        return;
    }
    // A NUL would end the path early, in another folder.
    if (!isEncodableFileName(folder) || folder.find(u'\0') != std::u16string::npos) {
        throw PlatformError(ErrorCode::PathNotFound, folder, "rename: no such folder");
    }
    const std::u16string fromPath = joinPath(folder, from);
    const std::u16string toPath = joinPath(folder, to);
    const std::string nativeFolder = encodeFileName(folder);
    const std::string source = encodeFileName(fromPath);
    const std::string target = encodeFileName(toPath);

    int error = moveWithoutReplacing(source, target);
    if (error == EEXIST &&
        isSourceUnderAnotherSpelling(nativeFolder, source, target, encodeFileName(to))) {
        error = respell(nativeFolder, source, target);
    }
    if (error != 0) {
        throw PlatformError::fromErrno(error, ErrnoTarget::File,
                                       error == EEXIST ? toPath : fromPath, "rename");
    }
}

}  // namespace minamori
