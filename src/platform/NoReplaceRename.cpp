#include "platform/NoReplaceRename.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>  // renameat2, RENAME_NOREPLACE
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileNameCodec.h"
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

bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

}  // namespace

void renameWithoutReplacingIn(const std::u16string& folder, const std::u16string& from,
                              const std::u16string& to) {
    requirePlainName(folder, from);
    requirePlainName(folder, to);
    if (from == to) {
        return;
    }
    if (!isEncodableFileName(folder)) {
        throw PlatformError(ErrorCode::PathNotFound, folder, "rename: no such folder");
    }
    const std::u16string fromPath = joinPath(folder, from);
    const std::u16string toPath = joinPath(folder, to);
    const std::string source = encodeFileName(fromPath);
    const std::string target = encodeFileName(toPath);
    const auto fail = [&](int error, std::string_view operation) {
        return PlatformError::fromErrno(error, ErrnoTarget::File,
                                        error == EEXIST ? toPath : fromPath, operation);
    };

    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return;
    }
    if (errno != EINVAL) {
        throw fail(errno, "rename");
    }

    // The file system does not know RENAME_NOREPLACE. A hard link never replaces either.
    if (::link(source.c_str(), target.c_str()) == 0) {
        if (::unlink(source.c_str()) == 0) {
            return;
        }
        const int error = errno;
        ::unlink(target.c_str());
        throw fail(error, "unlink");
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) {
        throw fail(errno, "link");
    }

    // Neither (vfat and the like): check, then rename. A file created under the target name
    // between the check and the rename would still be replaced; these file systems offer
    // no atomic way to rule that out.
    if (exists(target)) {
        throw fail(EEXIST, "rename");
    }
    if (errno != ENOENT) {
        throw fail(errno, "lstat");
    }
    if (::rename(source.c_str(), target.c_str()) != 0) {
        throw fail(errno, "rename");
    }
}

}  // namespace minamori
