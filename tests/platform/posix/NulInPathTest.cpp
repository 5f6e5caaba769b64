#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/posix/PosixPlatform.h"
#include "support/PlatformExpectations.h"
#include "support/RenameByPath.h"
#include "support/TempDir.h"

namespace minamori::testing {
namespace {

// The system's calls end a path at its first NUL. A path that holds one, with an existing
// folder before it, must name nothing rather than that folder.
TEST(NulInPath, APathWithANulNamesNothingEvenWhereThePartBeforeItExists) {
    TempDir dir;
    dir.createFolder("a");
    dir.createFile("a/x.txt", "x");
    PosixPlatform::Options options;
    options.lockPath = dir.pathOf("instance.lock");
    PosixPlatform platform(options);
    const std::u16string folder = dir.path16Of("a") + std::u16string(u"\0b", 2);
    const std::u16string file = dir.path16Of("a/x.txt") + std::u16string(u"\0.bak", 5);

    const struct {
        const char* label;
        ErrorCode expected;
        std::function<void()> operation;
    } kCases[] = {
        {"checkFolder", ErrorCode::PathNotFound, [&] { platform.checkFolder(folder); }},
        {"listFiles", ErrorCode::PathNotFound, [&] { platform.listFiles(folder); }},
        {"listSubfolders", ErrorCode::PathNotFound, [&] { platform.listSubfolders(folder); }},
        {"readFile", ErrorCode::FileNotFound, [&] { platform.readFile(file); }},
        {"writeFileAtomically", ErrorCode::PathNotFound,
         [&] { platform.writeFileAtomically(file, "replaced"); }},
        {"renameByPath", ErrorCode::PathNotFound,
         [&] { renameByPath(platform, folder, u"x.txt", u"y.txt"); }},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        expectPlatformError(row.expected, row.operation);
        EXPECT_EQ(dir.entries("a"), std::vector<std::string>{"x.txt"});
        EXPECT_EQ(dir.readFile("a/x.txt"), "x");
    }
}

}  // namespace
}  // namespace minamori::testing
