/*
 * Checks the two functions beneath the longer messages: describeErrorCode turns a code into a
 * reason, and describeFailure joins a caller's words, the error's path and that reason. Advice on
 * what to do next plays no part at this level.
 */
#include <set>

#include <gtest/gtest.h>

#include "texts/ErrorText.h"

namespace minamori {
namespace {

TEST(ErrorTextTest, EveryKnownCodeHasAReasonOfItsOwn) {
    // The list is written by hand, so a new code is checked only once it is added here.
    const ErrorCode kCodes[] = {
        ErrorCode::FileNotFound,      ErrorCode::FileAlreadyExists, ErrorCode::DiskFull,
        ErrorCode::DeviceUnavailable, ErrorCode::PermissionDenied,  ErrorCode::PathFileAccessError,
        ErrorCode::PathNotFound,      ErrorCode::LineTooLong,
    };
    const std::u16string unknown = describeErrorCode(static_cast<ErrorCode>(999));
    std::set<std::u16string> reasons;
    for (const ErrorCode code : kCodes) {
        const std::u16string reason = describeErrorCode(code);
        EXPECT_NE(reason, unknown) << static_cast<int>(code);
        reasons.insert(reason);
    }
    // The set merges equal texts, so its size reaches eight only if no two codes share a reason.
    EXPECT_EQ(reasons.size(), std::size(kCodes));
    EXPECT_EQ(describeErrorCode(ErrorCode::PathNotFound), u"フォルダーが見つかりません");
}

TEST(ErrorTextTest, AnUnknownCodeShowsItsNumber) {
    EXPECT_EQ(describeErrorCode(static_cast<ErrorCode>(999)),
              u"エラーが発生しました（コード 999）");
}

TEST(ErrorTextTest, FailureNamesWhatFailedThePathAndTheReason) {
    // The error's third argument, the technical detail, must not appear in the result.
    const PlatformError error(ErrorCode::DiskFull, u"/home/a/sakujo01.txt", "write: No space");
    EXPECT_EQ(describeFailure(u"ファイルに書き込めません", error),
              u"ファイルに書き込めません: /home/a/sakujo01.txt（ディスクの空き容量が足りません）");
}

TEST(ErrorTextTest, FailureWithoutPathShowsOnlyTheReason) {
    // Without a path the colon goes too, and the bracket follows the words directly.
    const PlatformError error(ErrorCode::PermissionDenied, u"", "lock");
    EXPECT_EQ(describeFailure(u"起動できません", error),
              u"起動できません（アクセスが拒否されました）");
}

TEST(ErrorTextTest, PathIsShownWithoutBrokenCharacters) {
    const struct {
        const char* name;
        std::u16string path;
        std::u16string shown;
    } kCases[] = {
        {"non-UTF-8 byte", u"/a/\xDC81x", u"/a/\uFFFDx"},
        {"line feed in a name", u"/a/b\nc", u"/a/b\uFFFDc"},
        {"lone high surrogate at the end", u"/a/\xD83D", u"/a/\uFFFD"},
        {"surrogate pair kept", u"/a/\U0001F600", u"/a/\U0001F600"},
        {"Japanese kept", u"/写真/ファイル", u"/写真/ファイル"},
    };
    for (const auto& c : kCases) {
        // The code stays the same, so the rows differ only in how the path is cleaned.
        const PlatformError error(ErrorCode::FileNotFound, c.path, "");
        EXPECT_EQ(describeFailure(u"X", error), u"X: " + c.shown + u"（ファイルが見つかりません）")
            << c.name;
    }
}

}  // namespace
}  // namespace minamori
