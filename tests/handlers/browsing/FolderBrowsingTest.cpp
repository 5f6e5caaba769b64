/*
 * Checks that the drive list, the folder list and the file list stay on one folder whichever of
 * them the user changes. A test sets Dir1 or Drive1 on a form built over a temporary folder tree,
 * which runs the browsing handlers, and expectAllOn then compares the lists with LastGoodPath.
 * Failures are brought in through the bed: a drive without a medium, an unready volume, a denied
 * listing, a deleted folder or a stopped read. The provisional names are the second concern, since
 * a change of folder must blank them and a refused drive must not.
 */
#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "handlers/browsing/FolderBrowsing.h"
#include "platform/Volume.h"
#include "support/FormTestBed.h"
#include "support/ScriptedQuestions.h"

namespace minamori::testing {
namespace {

// The working directory holds 1.txt and the folder a, with two files and the subfolder deep; vol
// is a second volume with a file in vol/sub. The form starts on the working directory with
// LastGoodPath still empty, because no browsing handler has run yet.
class FolderBrowsingTest : public ::testing::Test {
protected:
    FolderBrowsingTest() {
        bed.baseDir.createFile("1.txt");
        bed.baseDir.createFolder("a/deep");
        bed.baseDir.createFiles({"a/x.txt", "a/y.txt"});
        bed.tmp.createFolder("vol/sub");
        bed.tmp.createFiles({"vol/sub/v.txt"});
        bed.newForm();
    }

    Form1& form() const { return bed.form(); }

    // Provisional names as a provisional renaming leaves them.
    void makeProvisionalNames() {
        // Keeps the length of NewNames and fills every entry, so that a later blank entry can only
        // come from a handler.
        form().NewNames.assign(form().NewNames.size(), u"renamed");
        form().Text1.setText(u"renamed\r\n");
        form().PendingRename = 1;
    }

    bool provisionalNamesKept() const {
        return form().PendingRename == 1 && form().Text1.text() == u"renamed\r\n" &&
               std::ranges::all_of(form().NewNames, [](const auto& n) { return n == u"renamed"; });
    }

    bool provisionalNamesBlank() const {
        // all_of is also true for an empty NewNames, so this does not show that the list still has
        // its entries; a test that depends on the length checks it separately.
        return form().PendingRename == 0 && form().Text1.text().empty() &&
               std::ranges::all_of(form().NewNames, [](const auto& n) { return n.empty(); });
    }

    // The three lists agree: the file list reads the folder shown, the drive list holds it, and
    // it is the folder to fall back on.
    void expectAllOn(const std::u16string& folder) {
        EXPECT_EQ(form().Dir1.path(), folder);
        EXPECT_EQ(form().File1.path(), folder);
        EXPECT_EQ(form().LastGoodPath, folder);
        // Asks bed.posix, not bed.platform, on which the tests set their faults. The vector must
        // stay alive as long as holder, which points into it.
        const std::vector<Volume> volumes = bed.posix.volumes();
        const Volume* holder = volumeHolding(volumes, folder);
        // A failed ASSERT leaves this helper and not the calling test, but it does keep the null
        // pointer from being dereferenced below.
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(form().Drive1.drive(), *holder);
    }

    FormTestBed bed;
};

TEST_F(FolderBrowsingTest, OpeningAFolderReadsItsFilesAndDiscardsTheProvisionalNames) {
    makeProvisionalNames();
    const std::u16string a = bed.base() + u"/a";

    form().Dir1.setPath(a);

    expectAllOn(a);
    EXPECT_EQ(form().File1.items(), (std::vector<std::u16string>{u"x.txt", u"y.txt"}));
    EXPECT_TRUE(provisionalNamesBlank());
    // x.txt and y.txt give two entries, and the one past the last makes three.
    EXPECT_EQ(form().NewNames.size(), 3u);  // one per file and the "" one past the last
}

TEST_F(FolderBrowsingTest, OpeningTheFolderShownChangesNothing) {
    makeProvisionalNames();

    form().Dir1.setPath(bed.base());

    EXPECT_TRUE(provisionalNamesKept());
    EXPECT_TRUE(form().LastGoodPath.empty());  // no handler ran
}

TEST_F(FolderBrowsingTest, PickingAnotherDriveShowsAFolderOfItAndDiscardsTheProvisionalNames) {
    makeProvisionalNames();

    // Nothing but the drive is set here; the folder list and the file list have to follow through
    // the handlers.
    form().Drive1.setDrive(bed.volumeAt("vol"));

    expectAllOn(bed.path("vol"));
    EXPECT_TRUE(provisionalNamesBlank());
}

TEST_F(FolderBrowsingTest, AllThreeListsAgreeAfterEveryChangeOfFolderOrDrive) {
    const struct {
        const char* name;
        std::function<void()> change;
        std::u16string expected;
    } kSteps[] = {
        {"open a subfolder", [&] { form().Dir1.setPath(bed.base() + u"/a/deep"); },
         bed.base() + u"/a/deep"},
        {"open its parent", [&] { form().Dir1.setPath(bed.base() + u"/a"); }, bed.base() + u"/a"},
        {"pick another drive", [&] { form().Drive1.setDrive(bed.volumeAt("vol")); },
         bed.path("vol")},
        {"open a folder on it", [&] { form().Dir1.setPath(bed.path("vol/sub")); },
         bed.path("vol/sub")},
        {"pick the first drive again: its folder shown last",
         [&] { form().Drive1.setDrive(bed.volumeAt("")); }, bed.base() + u"/a"},
        {"open the parent of a mount point", [&] { form().Dir1.setPath(bed.tmp.path16()); },
         bed.tmp.path16()},
        {"open a mount point from the folder list: the drive list follows",
         [&] { form().Dir1.setPath(bed.path("vol")); }, bed.path("vol")},
        {"back out of the mount point", [&] { form().Dir1.setPath(bed.tmp.path16()); },
         bed.tmp.path16()},
    };
    // The steps share one form and build on each other, so their order matters. Picking the first
    // drive again expects a, and not the working directory, because the second step left that
    // drive on a.
    for (const auto& step : kSteps) {
        SCOPED_TRACE(step.name);
        step.change();
        expectAllOn(step.expected);
    }
    EXPECT_TRUE(bed.messages.told.empty());
}

// A read of a large folder that the user stops: the three lists stay on (or go back to) the
// folder the file list showed, as they were; the provisional names are blanked as by any
// change of folder. The read of the folder shown again cannot be stopped.
TEST_F(FolderBrowsingTest, AStoppedFolderReadLeavesTheListsOnTheFolderShown) {
    const std::u16string a = bed.base() + u"/a";
    form().Dir1.setPath(a);
    const struct {
        const char* name;
        std::string slowFolder;
        std::function<void()> change;
    } kCases[] = {
        {"open a subfolder", std::string(FormTestBed::kBase) + "/a/deep",
         [&] { form().Dir1.setPath(a + u"/deep"); }},
        {"pick another drive", "vol", [&] { form().Drive1.setDrive(bed.volumeAt("vol")); }},
    };
    StoppingProgress stopping(1);
    // The form is given a pointer to a local object and outlives it as part of the fixture, so
    // resetProgress() has to run before the test ends.
    form().progress = &stopping;
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.name);
        bed.tmp.createFile(row.slowFolder + "/big.txt");
        // Assigning replaces the slow folder of the row before, so one folder is slow at a time.
        bed.platform.slowFolders = {bed.path(row.slowFolder)};
        makeProvisionalNames();
        row.change();
        expectAllOn(a);
        EXPECT_EQ(form().File1.items(), (std::vector<std::u16string>{u"x.txt", u"y.txt"}));
        EXPECT_TRUE(provisionalNamesBlank());
        EXPECT_EQ(stopping.kinds.back(), WorkKind::FolderRead);
    }

    // Now the folder shown is itself the slow one. The new z.txt proves that F5 read it to the
    // end, although the same stopping progress is still set.
    bed.platform.slowFolders = {a};
    bed.baseDir.createFile("a/z.txt");
    onF5KeyPress(form());
    expectAllOn(a);
    EXPECT_EQ(form().File1.items(), (std::vector<std::u16string>{u"x.txt", u"y.txt", u"z.txt"}));
    EXPECT_EQ(stopping.kinds.back(), WorkKind::FolderReadAgain);
    // Each piece of work that was begun was also ended, the stopped ones included.
    EXPECT_EQ(stopping.ended, static_cast<int>(stopping.kinds.size()));
    form().resetProgress();
    EXPECT_TRUE(bed.messages.told.empty());
}

TEST_F(FolderBrowsingTest, ADriveThatCannotBeReadPutsBothListsBackAndKeepsTheProvisionalNames) {
    const struct {
        const char* name;
        bool openFolderFirst;  // else the drive handler has never completed
        bool volumeUnready;    // else the drive has no medium
    } kCases[] = {
        {"no medium, after a folder was opened", true, false},
        {"volume cannot be read, after a folder was opened", true, true},
        {"no medium, before any folder was opened", false, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // An earlier row may have left vol unready, and that would spoil the rows after it.
        bed.clearFaults();
        // A new form has an empty LastGoodPath, which the last row needs: there the lists can fall
        // back only on the folder the form started with.
        Form1& f = bed.newForm();
        const std::u16string expected = c.openFolderFirst ? bed.base() + u"/a" : bed.base();
        if (c.openFolderFirst) {
            f.Dir1.setPath(expected);
        }
        // Has to follow the opening of the folder, which would blank the names again.
        makeProvisionalNames();
        if (c.volumeUnready) {
            bed.makeUnready(bed.path("vol"));
        }

        f.Drive1.setDrive(bed.volumeAt(c.volumeUnready ? "vol" : "cdrom"));

        EXPECT_EQ(f.Drive1.drive(), bed.volumeAt(""));
        EXPECT_EQ(f.Dir1.path(), expected);
        EXPECT_EQ(f.File1.path(), expected);
        EXPECT_EQ(f.LastGoodPath, expected);
        // Unlike a stopped read, a refused drive costs no names: the lists end on the folder they
        // began on, so the names still belong to the files shown.
        EXPECT_TRUE(provisionalNamesKept());
        EXPECT_TRUE(bed.messages.told.empty());
    }
}

TEST_F(FolderBrowsingTest, WhenTheLastGoodFolderIsLostTheListsSettleOnTheNearestReadableFolder) {
    const struct {
        const char* name;
        std::u16string lastGood;
        std::function<void()> loseIt;
        std::u16string expected;
    } kCases[] = {
        {"its folder deleted meanwhile", bed.base() + u"/a/deep",
         [&] { std::filesystem::remove_all(bed.baseDir.pathOf("a")); }, bed.base()},
        {"its drive gone unready", bed.path("vol/sub"), [&] { bed.makeUnready(bed.path("vol")); },
         bed.tmp.path16()},
    };
    // The fallback climbs from the lost folder to the first one that can be read. With a deleted,
    // a/deep and a are both gone and the working directory is next. With vol unready, vol/sub and
    // vol both fail and the folder above the mount point is taken.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        form().Dir1.setPath(c.lastGood);
        ASSERT_EQ(form().LastGoodPath, c.lastGood);
        c.loseIt();

        // The drive without a medium is there only to make the handler go back to LastGoodPath,
        // which is by now lost.
        form().Drive1.setDrive(bed.volumeAt("cdrom"));

        expectAllOn(c.expected);
        EXPECT_TRUE(bed.messages.told.empty());
    }
}

TEST_F(FolderBrowsingTest, AFolderWhoseFilesCannotBeListedLeavesTheListsOnItsParent) {
    const std::u16string deep = bed.base() + u"/a/deep";
    // Only the listing of files fails, so the folder itself can still be opened and the failure
    // comes when the file list reads it.
    bed.platform.failOn(Operation::ListFiles, deep, ErrorCode::PermissionDenied);
    form().Dir1.setPath(bed.base() + u"/a");
    makeProvisionalNames();

    form().Dir1.setPath(deep);

    expectAllOn(bed.base() + u"/a");
    EXPECT_EQ(form().File1.items(), (std::vector<std::u16string>{u"x.txt", u"y.txt"}));
    // The lists are back on the folder they came from, yet the names are blank: going to deep and
    // back counts as a change of folder.
    EXPECT_TRUE(provisionalNamesBlank());
}

}  // namespace
}  // namespace minamori::testing
