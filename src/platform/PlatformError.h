#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace minamori {

// The numeric failure codes of the platform. The handlers that expect a failure test these
// codes exactly: 53, 68 and 76 drive the start-up recovery and the drive fallback.
enum class ErrorCode : int {
    FileNotFound = 53,
    FileAlreadyExists = 58,
    LineTooLong = 59,  // a line of a text file beyond the longest the program reads
    DiskFull = 61,
    DeviceUnavailable = 68,
    PermissionDenied = 70,
    PathFileAccessError = 75,  // every failure without a code of its own
    PathNotFound = 76,
    // A folder the program keeps its own records in (the state folder) that it refuses:
    // another user's, or one that others may write to (a record there could be replaced).
    FolderNotOwn = 1001,
    FolderOpenToOthers = 1002,
};

// What an errno is about: a missing file (53) and a missing folder (76) share ENOENT.
enum class ErrnoTarget { File, Folder };

ErrorCode errorCodeForErrno(int errnoValue, ErrnoTarget target);

// The one exception type of the platform layer: the code, the path it concerns (as the core
// spells it) and the system's reason in plain words.
class PlatformError : public std::runtime_error {
public:
    PlatformError(ErrorCode code, std::u16string path, std::string reason);

    // From a failed system call: the code follows errno, the reason is strerror's text
    // prefixed by the operation ("rename: File exists").
    static PlatformError fromErrno(int errnoValue, ErrnoTarget target, std::u16string path,
                                   std::string_view operation);

    ErrorCode code() const { return code_; }
    int number() const { return static_cast<int>(code_); }
    const std::u16string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

private:
    ErrorCode code_;
    std::u16string path_;
    std::string reason_;
};

}  // namespace minamori
