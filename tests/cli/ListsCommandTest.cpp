#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "platform/posix/PosixPlatform.h"
#include "support/TempDir.h"

namespace minamori::cli {
namespace {

using minamori::testing::TempDir;

// The real platform in a working directory of the test's own, counting every look into a
// folder's entries and at the mounted volumes.
class CountingPlatform : public PosixPlatform {
public:
    CountingPlatform(const TempDir& tmp, std::u16string workDir)
        : PosixPlatform(tmp.platformOptions()), workDir_(std::move(workDir)) {}

    std::u16string workingDirectory() override { return workDir_; }
    std::vector<Volume> volumes() override {
        ++looks;
        return PosixPlatform::volumes();
    }
    std::unique_ptr<HeldFolder> holdFolder(const std::u16string& folder) override {
        ++looks;
        return PosixPlatform::holdFolder(folder);
    }
    std::optional<std::vector<std::u16string>> listFolderInSteps(
        const std::u16string& folder, const std::function<bool(std::size_t)>& steps,
        std::vector<std::u16string>* subfolders, std::vector<std::u16string>& unlisted) override {
        ++looks;
        return PosixPlatform::listFolderInSteps(folder, steps, subfolders, unlisted);
    }
    std::vector<std::u16string> listFiles(const std::u16string& folder) override {
        ++looks;
        return PosixPlatform::listFiles(folder);
    }
    std::vector<std::u16string> listSubfolders(const std::u16string& folder) override {
        ++looks;
        return PosixPlatform::listSubfolders(folder);
    }
    std::vector<std::u16string> listAllNames(const std::u16string& folder) override {
        ++looks;
        return PosixPlatform::listAllNames(folder);
    }

    int looks = 0;

private:
    std::u16string workDir_;
};

// `lists` reads the list files and nothing else: no folder's entries, no mount table, so that
// it answers at once on a slow volume and cannot be stalled by one.
TEST(ListsCommandTest, ReadsTheListFilesAndNoFolderNorMountTable) {
    TempDir tmp;
    tmp.createFolder("w");
    tmp.createFile("w/sakujo01.txt", "t\r\n\r\n\x81\x79\x82\x60\x81\x7A\r\n");  // 【Ａ】 in CP932
    CountingPlatform platform(tmp, tmp.path16Of("w"));

    const testing::ProgramRun run = testing::runInProcess(platform, {"lists"});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), tmp.pathOf("w") + ":");
    EXPECT_NE(run.out.find("01  t（削除内容 1 行）"), std::string::npos) << run.out;
    EXPECT_EQ(platform.looks, 0);
}

}  // namespace
}  // namespace minamori::cli
