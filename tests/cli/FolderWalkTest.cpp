/*
 * Runs walkFolders over real temporary trees and compares the folders it lists, in order, and
 * those it could not read. One test covers order, hidden folders and links; the other overrides a
 * platform call so that a folder vanishes midway.
 */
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

TEST(FolderWalkTest, GoesDepthFirstInTheFolderListsOrderAndStaysInTheTree) {
    TempDir tmp;
    tmp.createFolder("top");
    // Made in another order than the expected one. Case must not count: by plain character codes
    // "B2" would come before "a".
    tmp.createFolder("top/b");
    tmp.createFolder("top/B2");
    tmp.createFolder("top/a");
    tmp.createFolder("top/a/deep");
    tmp.createFolder("top/.hidden");
    tmp.createFolder("top/.hidden/inside");
    tmp.createFolder("outside");
    // A link is the way out of the tree; neither it nor "outside" may be listed.
    fs::create_directory_symlink(tmp.pathOf("outside"), tmp.pathOf("top/link"));
    PosixPlatform platform(tmp.platformOptions());
    const std::u16string top = tmp.path16Of("top");

    const FolderWalk walk = walkFolders(platform, {top}, /*recursive=*/true);
    // "a/deep" stands before "b": a folder's whole subtree comes before its next sibling.
    EXPECT_EQ(walk.folders, (std::vector<std::u16string>{top, top + u"/a", top + u"/a/deep",
                                                         top + u"/b", top + u"/B2"}));
    EXPECT_TRUE(walk.unreadable.empty());

    EXPECT_EQ(walkFolders(platform, {top}, /*recursive=*/false).folders,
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
        // Only the reading of "a" fails; the other folders go to the real platform.
        std::vector<std::u16string> listSubfoldersNotLinks(const std::u16string& folder) override {
            if (folder.ends_with(u"/a")) {
                throw PlatformError(ErrorCode::PathNotFound, folder, "gone");
            }
            return PosixPlatform::listSubfoldersNotLinks(folder);
        }
    } vanishing(tmp.platformOptions());

    const FolderWalk walk = walkFolders(vanishing, {top}, /*recursive=*/true);
    // "a" stays in the list because reading "top" had already found it, and "b" shows that the
    // walk went on.
    EXPECT_EQ(walk.folders, (std::vector<std::u16string>{top, top + u"/a", top + u"/b"}));
    ASSERT_EQ(walk.unreadable.size(), 1U);
    EXPECT_EQ(walk.unreadable[0].code(), ErrorCode::PathNotFound);
    EXPECT_EQ(walk.unreadable[0].path(), top + u"/a");
}

}  // namespace
}  // namespace minamori::cli
