#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/FolderWalk.h"
#include "platform/posix/PosixPlatform.h"
#include "support/TempDir.h"

namespace minamori::cli {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

std::vector<std::u16string> pathsOf(const FolderWalk& walk) {
    std::vector<std::u16string> paths;
    for (const WalkedFolder& folder : walk.folders) {
        paths.push_back(folder.path);
    }
    return paths;
}

TEST(FolderWalkTest, GoesDepthFirstInTheFolderListsOrderAndStaysInTheTree) {
    TempDir tmp;
    tmp.createFolder("top");
    tmp.createFolder("top/b");
    tmp.createFolder("top/B2");
    tmp.createFolder("top/a");
    tmp.createFolder("top/a/deep");
    tmp.createFolder("top/.hidden");
    tmp.createFolder("top/.hidden/inside");
    tmp.createFolder("outside");
    fs::create_directory_symlink(tmp.pathOf("outside"), tmp.pathOf("top/link"));
    PosixPlatform platform(tmp.platformOptions());
    const std::u16string top = tmp.path16Of("top");

    const FolderWalk walk = walkFolders(platform, {top}, /*recursive=*/true);
    EXPECT_EQ(pathsOf(walk), (std::vector<std::u16string>{top, top + u"/a", top + u"/a/deep",
                                                          top + u"/b", top + u"/B2"}));
    EXPECT_TRUE(walk.unreadable.empty());

    EXPECT_EQ(pathsOf(walkFolders(platform, {top}, /*recursive=*/false)),
              std::vector<std::u16string>{top});
}

TEST(FolderWalkTest, ASubfolderThatCannotBeReadIsNotedAndTheWalkGoesOn) {
    TempDir tmp;
    tmp.createFolder("top/a");
    tmp.createFolder("top/b");
    const std::u16string top = tmp.path16Of("top");
    // Taken away after the walk has read "top", before it reads "a".
    class Vanishing : public PosixPlatform {
    public:
        using PosixPlatform::PosixPlatform;
        std::vector<HeldSubfolder> holdSubfolders(HeldFolder& folder,
                                                  const std::u16string& path) override {
            if (path.ends_with(u"/a")) {
                throw PlatformError(ErrorCode::PathNotFound, path, "gone");
            }
            return PosixPlatform::holdSubfolders(folder, path);
        }
    } vanishing(tmp.platformOptions());

    const FolderWalk walk = walkFolders(vanishing, {top}, /*recursive=*/true);
    EXPECT_EQ(pathsOf(walk), (std::vector<std::u16string>{top, top + u"/a", top + u"/b"}));
    ASSERT_EQ(walk.unreadable.size(), 1U);
    EXPECT_EQ(walk.unreadable[0].code(), ErrorCode::PathNotFound);
    EXPECT_EQ(walk.unreadable[0].path(), top + u"/a");
}

// Each folder is walked once, however it is reached: given twice, through a link, or inside
// another tree given; the later arguments are noted as repeated.
TEST(FolderWalkTest, AFolderIsWalkedOnceHoweverItIsNamed) {
    TempDir tmp;
    tmp.createFolder("p/sub");
    fs::create_directory_symlink(tmp.pathOf("p"), tmp.pathOf("plink"));
    PosixPlatform platform(tmp.platformOptions());
    const std::u16string p = tmp.path16Of("p");
    const std::u16string sub = tmp.path16Of("p/sub");
    const std::u16string plink = tmp.path16Of("plink");

    const FolderWalk walk = walkFolders(platform, {p, sub, plink, p}, /*recursive=*/true);
    EXPECT_EQ(pathsOf(walk), (std::vector<std::u16string>{p, sub}));
    EXPECT_EQ(walk.repeated, (std::vector<std::u16string>{sub, plink, p}));

    const FolderWalk inner = walkFolders(platform, {sub, plink}, /*recursive=*/true);
    EXPECT_EQ(pathsOf(inner), (std::vector<std::u16string>{sub, plink}))
        << "the subfolder given first stays; the tree's walk does not take it again";
}

// A subfolder swapped for a link after its parent was listed is not entered: the walk opens
// each subfolder from its parent's handle, never through a link.
TEST(FolderWalkTest, ALinkSwappedInBelowARootIsNotEntered) {
    TempDir tmp;
    tmp.createFolder("top/a");
    tmp.createFolder("top/b");
    tmp.createFolder("outside/deep");
    const std::u16string top = tmp.path16Of("top");
    class Swapping : public PosixPlatform {
    public:
        Swapping(TempDir& tmp) : PosixPlatform(tmp.platformOptions()), tmp_(tmp) {}
        std::vector<HeldSubfolder> holdSubfolders(HeldFolder& folder,
                                                  const std::u16string& path) override {
            if (!swapped_) {
                swapped_ = true;
                fs::rename(tmp_.pathOf("top/b"), tmp_.pathOf("b.moved"));
                fs::create_directory_symlink(tmp_.pathOf("outside"), tmp_.pathOf("top/b"));
                fs::rename(tmp_.pathOf("top"), tmp_.pathOf("top.moved"));
                fs::create_directory_symlink(tmp_.pathOf("outside"), tmp_.pathOf("top"));
            }
            return PosixPlatform::holdSubfolders(folder, path);
        }

    private:
        TempDir& tmp_;
        bool swapped_ = false;
    } swapping(tmp);

    const FolderWalk walk = walkFolders(swapping, {top}, /*recursive=*/true);
    EXPECT_EQ(pathsOf(walk), (std::vector<std::u16string>{top, top + u"/a"}))
        << "the held top is read, not the link now at its path; its b is a link now";
}

}  // namespace
}  // namespace minamori::cli
