/*
 * Turns the errno of a failed system call into one of the platform's codes and builds the
 * exception that carries it with the path and the reason.
 */
#include "platform/PlatformError.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/FileNameCodec.h"

namespace minamori {

ErrorCode errorCodeForErrno(int errnoValue, ErrnoTarget target) {
    switch (errnoValue) {
        case ENOENT:
        case ENOTDIR:
            // ENOTDIR, a path component that is no folder, is treated like ENOENT: 53 for a file,
            // 76 for a folder.
            return target == ErrnoTarget::File ? ErrorCode::FileNotFound : ErrorCode::PathNotFound;
        case EEXIST:
        case ENOTEMPTY:
            return ErrorCode::FileAlreadyExists;
        case ENOSPC:
        case EDQUOT:
            return ErrorCode::DiskFull;
        case EIO:
        case ENOTCONN:
        case ESTALE:
        case ENODEV:
        case ENXIO:
        case ENOMEDIUM:
        case EHOSTDOWN:
        case ETIMEDOUT:
            return ErrorCode::DeviceUnavailable;
        case EACCES:
        case EPERM:
        case EROFS:
            return ErrorCode::PermissionDenied;
        default:
            return ErrorCode::PathFileAccessError;
    }
}

// The base class is initialized first, so what() is composed while path and reason are still
// intact; the members then take them by move.
PlatformError::PlatformError(ErrorCode code, std::u16string path, std::string reason)
    : std::runtime_error(reason + " (" + toUtf8(path) + ")"),
      code_(code),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

PlatformError PlatformError::fromErrno(int errnoValue, ErrnoTarget target, std::u16string path,
                                       std::string_view operation) {
    std::string reason(operation);
    // strerrordesc_np returns null for an unknown errno, which must not be appended to a string.
    reason += ": ";
    reason +=
        strerrordesc_np(errnoValue) != nullptr ? strerrordesc_np(errnoValue) : "Unknown error";
    return {errorCodeForErrno(errnoValue, target), std::move(path), std::move(reason)};
}

}  // namespace minamori
