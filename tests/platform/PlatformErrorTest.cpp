/*
 * Checks how errno values become the program's error codes and what an error built from one
 * carries. The code depends on the errno value and, for some values, on whether the failed call
 * was aimed at a file or a folder.
 */
#include <cerrno>

#include <gtest/gtest.h>

#include "platform/PlatformError.h"

namespace minamori {
namespace {

TEST(PlatformErrorTest, MapsErrnoToCodes) {
    const struct {
        const char* name;
        int errnoValue;
        ErrorCode forFile;
        ErrorCode forFolder;
    } kCases[] = {
        {"missing", ENOENT, ErrorCode::FileNotFound, ErrorCode::PathNotFound},
        {"componentNotAFolder", ENOTDIR, ErrorCode::FileNotFound, ErrorCode::PathNotFound},
        {"exists", EEXIST, ErrorCode::FileAlreadyExists, ErrorCode::FileAlreadyExists},
        {"notEmpty", ENOTEMPTY, ErrorCode::FileAlreadyExists, ErrorCode::FileAlreadyExists},
        {"noSpace", ENOSPC, ErrorCode::DiskFull, ErrorCode::DiskFull},
        {"quota", EDQUOT, ErrorCode::DiskFull, ErrorCode::DiskFull},
        {"io", EIO, ErrorCode::DeviceUnavailable, ErrorCode::DeviceUnavailable},
        {"notConnected", ENOTCONN, ErrorCode::DeviceUnavailable, ErrorCode::DeviceUnavailable},
        {"stale", ESTALE, ErrorCode::DeviceUnavailable, ErrorCode::DeviceUnavailable},
        {"noMedium", ENOMEDIUM, ErrorCode::DeviceUnavailable, ErrorCode::DeviceUnavailable},
        {"timedOut", ETIMEDOUT, ErrorCode::DeviceUnavailable, ErrorCode::DeviceUnavailable},
        {"access", EACCES, ErrorCode::PermissionDenied, ErrorCode::PermissionDenied},
        {"readOnly", EROFS, ErrorCode::PermissionDenied, ErrorCode::PermissionDenied},
        {"other", ENAMETOOLONG, ErrorCode::PathFileAccessError, ErrorCode::PathFileAccessError},
    };
    // Each value is tried with both targets. Only ENOENT and ENOTDIR give different codes: the
    // same missing entry is FileNotFound for a file and PathNotFound for a folder. ENAMETOOLONG
    // stands for values without a code of their own, which end up as PathFileAccessError.
    for (const auto& c : kCases) {
        EXPECT_EQ(errorCodeForErrno(c.errnoValue, ErrnoTarget::File), c.forFile) << c.name;
        EXPECT_EQ(errorCodeForErrno(c.errnoValue, ErrnoTarget::Folder), c.forFolder) << c.name;
    }
}

TEST(PlatformErrorTest, FromErrnoCarriesCodePathAndOperation) {
    const PlatformError error =
        PlatformError::fromErrno(EEXIST, ErrnoTarget::File, u"/a/あ", "rename");
    EXPECT_EQ(error.code(), ErrorCode::FileAlreadyExists);
    EXPECT_EQ(error.number(), 58);
    EXPECT_EQ(error.path(), u"/a/あ");
    // The reason joins the operation name and the system's own text for EEXIST, so this comparison
    // relies on the untranslated English message.
    EXPECT_EQ(error.reason(), "rename: File exists");
    // The path is held as UTF-16 but what() returns bytes, so it has to appear there as UTF-8.
    // Searching for it leaves the rest of the message's wording free.
    EXPECT_NE(std::string(error.what()).find("/a/\xE3\x81\x82"), std::string::npos);
}

}  // namespace
}  // namespace minamori
