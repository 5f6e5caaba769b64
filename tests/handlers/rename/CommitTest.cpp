/*
 * Runs the commit click against real files in a fresh test bed and checks what is left on disk,
 * what the user was told and what state the form is in. Each test opens a folder through the bed,
 * then fills NewNames directly or through the provisional renaming, then calls onCommand2Click.
 * Names pair with files by index, so the order of the file list decides both which file gets which
 * name and which rename runs first. Faults are set on the bed's platform before the click, and
 * notices collect in bed.messages.told.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "handlers/rename/Commit.h"
#include "handlers/rename/ProvisionalRename.h"
#include "platform/FileNameCodec.h"
#include "platform/PlatformError.h"
#include "rules/Journal.h"
#include "support/FaultPlatform.h"
#include "support/FormTestBed.h"

namespace minamori {
namespace {

using testing::FormTestBed;
using testing::Notices;
using testing::useAnywhereMode;
using testing::useHeadMode;

using Names = std::vector<std::u16string>;

// Provisional names as a finished provisional renaming leaves them.
void setProvisionalNames(Form1& form, Names names) {
    // One empty name follows the last file's, so NewNames is one longer than the file list. The
    // caller must pass the names in the file list's order.
    names.emplace_back();
    form.NewNames = std::move(names);
    // Without this flag the commit ignores the names and only clears and refreshes.
    form.PendingRename = 1;
}

// Takes a copy, so the caller's list keeps its order. The file list may order names differently
// from namesOnDisk, so its items are sorted before the two are compared.
Names sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Commit, RenamesInIndexOrderOntoNamesThatEarlierFilesGaveUp) {
    FormTestBed bed;
    Form1& form = bed.open({u"a.txt", u"b.txt", u"c.txt"});
    // a.txt must go first: it frees its name for b.txt, which in turn frees b.txt for c.txt. In
    // any other order some target would still be taken.
    setProvisionalNames(form, {u"z.txt", u"a.txt", u"b.txt"});
    // Text is put in first so that the check for an empty box afterwards proves the commit cleared
    // it.
    form.Text1.setText(u"z.txt\r\na.txt\r\nb.txt\r\n");

    onCommand2Click(form);

    EXPECT_EQ(bed.namesOnDisk(), (Names{u"a.txt", u"b.txt", u"z.txt"}));
    // The bed fills each file with its original name, so the content tells which file ended where;
    // the set of names alone would not show two files swapped.
    EXPECT_EQ(bed.contentOf(u"z.txt"), "a.txt");
    EXPECT_EQ(bed.contentOf(u"a.txt"), "b.txt");
    EXPECT_EQ(bed.contentOf(u"b.txt"), "c.txt");
    EXPECT_EQ(sorted(form.File1.items()), bed.namesOnDisk());
    EXPECT_EQ(form.PendingRename, 0);
    EXPECT_EQ(form.Text1.text(), u"");
    EXPECT_TRUE(std::all_of(form.NewNames.begin(), form.NewNames.end(),
                            [](const auto& name) { return name.empty(); }));
    EXPECT_TRUE(bed.messages.told.empty());
}

TEST(Commit, NeverReplacesWhatHoldsATargetOutsideTheFileList) {
    FormTestBed bed;
    // Neither entry is among the three listed files, so comparing targets with the file list alone
    // would not reveal that these names are taken.
    bed.baseDir.createFile("files/.hidden", "kept");
    bed.baseDir.createFolder("files/sub");
    Form1& form = bed.open({u"a.txt", u"b.txt", u"c.txt"});
    setProvisionalNames(form, {u".hidden", u"sub", u"d.txt"});

    onCommand2Click(form);

    EXPECT_EQ(bed.namesOnDisk(), (Names{u".hidden", u"a.txt", u"b.txt", u"d.txt", u"sub"}));
    EXPECT_EQ(bed.contentOf(u".hidden"), "kept");
    // The two failures before it do not stop the third rename.
    EXPECT_EQ(bed.contentOf(u"d.txt"), "c.txt");
    EXPECT_EQ(bed.messages.told, (Notices{RenamesFailed{{
                                     {u"a.txt", u".hidden", ErrorCode::FileAlreadyExists},
                                     {u"b.txt", u"sub", ErrorCode::FileAlreadyExists},
                                 }}}));
}

TEST(Commit, RenamesNothingWhenATargetIsNoUsableName) {
    // The length limit counts encoded bytes, not characters: 86 characters of three bytes make 258
    // and are refused, 85 make exactly 255 and pass. The NUL row gives its length explicitly,
    // because the string would otherwise end at the NUL.
    const struct {
        const char* label;
        std::u16string target;
        std::optional<TargetRefusal> refusal;  // none: the name is usable
    } kCases[] = {
        {"empty", u"", TargetRefusal::Empty},
        {"slash", u"a/b", TargetRefusal::HoldsSlash},
        {"parent folder", u"../b", TargetRefusal::HoldsSlash},
        {"dot", u".", TargetRefusal::DotName},
        {"dot dot", u"..", TargetRefusal::DotName},
        {"NUL", std::u16string(u"a\0b", 3), TargetRefusal::HoldsNul},
        {"lone surrogate without a byte form", u"a\xD800", TargetRefusal::NoByteForm},
        {"256 bytes", std::u16string(256, u'x'), TargetRefusal::LongerThan255},
        {"258 bytes of three-byte characters", std::u16string(86, u'あ'),
         TargetRefusal::LongerThan255},
        {"255 bytes of three-byte characters", std::u16string(85, u'あ'), std::nullopt},
        {"a name of raw bytes", u"a\xDC81", std::nullopt},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        FormTestBed bed;
        Form1& form = bed.open({u"a.txt", u"b.txt"});
        // The first pair is usable in each row, so a.txt keeping its name shows that one bad
        // target holds back the whole commit, not just its own file.
        setProvisionalNames(form, {u"c.txt", row.target});

        onCommand2Click(form);

        if (!row.refusal) {
            // Sorting is needed because the target may fall on either side of c.txt: the raw-byte
            // name starts with a and comes before it, the あ name after it.
            EXPECT_EQ(bed.namesOnDisk(), sorted({u"c.txt", row.target}));
            EXPECT_TRUE(bed.messages.told.empty());
            continue;
        }
        EXPECT_EQ(bed.namesOnDisk(), (Names{u"a.txt", u"b.txt"}));
        EXPECT_EQ(bed.messages.told,
                  (Notices{TargetsRefused{{{u"b.txt", row.target, *row.refusal}}}}));
        // A refusal also uses up the pending rename, so another click does not try the same names
        // again.
        EXPECT_EQ(form.PendingRename, 0);
    }
}

TEST(Commit, AReplacementWithASlashNeverMovesAFileOutOfItsFolder) {
    FormTestBed bed;
    Form1& form = bed.open({u"a.txt", u"b.txt"});
    useAnywhereMode(form, u"a", u"../");
    onCommand1Click(form);
    // Replacing the a of a.txt with ../ gives ../.txt, which as a path would lead from "files" up
    // into BaseDir; hence the look for .txt there below.
    ASSERT_EQ(form.NewNames[0], u"../.txt");

    onCommand2Click(form);

    EXPECT_EQ(bed.namesOnDisk(), (Names{u"a.txt", u"b.txt"}));
    EXPECT_FALSE(bed.baseDir.exists(".txt"));
    EXPECT_EQ(bed.messages.told,
              (Notices{TargetsRefused{{{u"a.txt", u"../.txt", TargetRefusal::HoldsSlash}}}}));
}

TEST(Commit, SkipsAFileWhoseRenameFailsAndRenamesTheRest) {
    FormTestBed bed;
    // Every rename asked of the platform is recorded; the one of c.txt fails.
    testing::FaultPlatform& platform = bed.platform;
    // The fault matches the file being renamed, not its target, so d.txt asking for the name c.txt
    // does not trigger it and fails with its own error.
    platform.failOn(testing::Operation::Rename, u"c.txt", ErrorCode::PermissionDenied);
    Form1& form = bed.open({u"a.txt", u"b.txt", u"c.txt", u"d.txt", u"e.txt"});
    // b keeps its name; d asks for c's name, which c still holds after its rename failed.
    setProvisionalNames(form, {u"A.txt", u"b.txt", u"C.txt", u"c.txt", u"E.txt"});

    onCommand2Click(form);

    // b.txt is missing because an unchanged name asks for no rename. d.txt is present although its
    // target is taken, and e.txt shows that the run goes on after two failures.
    EXPECT_EQ(platform.namesOf(testing::Operation::Rename),
              (Names{u"a.txt", u"c.txt", u"d.txt", u"e.txt"}));
    EXPECT_EQ(bed.namesOnDisk(), (Names{u"A.txt", u"E.txt", u"b.txt", u"c.txt", u"d.txt"}));
    EXPECT_EQ(bed.contentOf(u"c.txt"), "c.txt");
    EXPECT_EQ(sorted(form.File1.items()), bed.namesOnDisk());
    EXPECT_EQ(bed.messages.told, (Notices{RenamesFailed{{
                                     {u"c.txt", u"C.txt", ErrorCode::PermissionDenied},
                                     {u"d.txt", u"c.txt", ErrorCode::FileAlreadyExists},
                                 }}}));
}

TEST(Commit, WithoutAPendingRenameOnlyBlanksAndReadsTheFolderAgain) {
    FormTestBed bed;
    testing::FaultPlatform& platform = bed.platform;
    Form1& form = bed.open({u"a.txt", u"b.txt"});
    setProvisionalNames(form, {u"x.txt", u"y.txt"});
    // The names stay filled in, so the flag alone keeps the commit from renaming.
    form.PendingRename = 0;
    form.Text1.setText(u"x.txt\r\ny.txt\r\n");
    // Made after the file list was read, so it can appear there only if the click reads the folder
    // again.
    bed.baseDir.createFile("files/new.txt");

    onCommand2Click(form);

    EXPECT_TRUE(platform.namesOf(testing::Operation::Rename).empty());
    EXPECT_EQ(bed.namesOnDisk(), (Names{u"a.txt", u"b.txt", u"new.txt"}));
    EXPECT_EQ(sorted(form.File1.items()), bed.namesOnDisk());
    EXPECT_EQ(form.Text1.text(), u"");
    EXPECT_TRUE(std::all_of(form.NewNames.begin(), form.NewNames.end(),
                            [](const auto& name) { return name.empty(); }));
}

// The refresh must leave the file list showing the disk wherever the folder and BaseDir lie,
// reading the mount table once for the whole click. Where BaseDir is gone the journal goes to
// the state folder; only when that cannot be made either is nothing renamed.
TEST(Commit, ReadsTheFolderAfreshWhereverItAndBaseDirLie) {
    enum class Mounts { Bed, FolderIsDriveRoot };
    const struct {
        const char* label;
        Mounts mounts;
        std::string baseDir;  // relative to the bed's BaseDir
        bool stateFolderFails = false;
    } kCases[] = {
        {"ordinary folder", Mounts::Bed, ""},
        {"the folder is BaseDir", Mounts::Bed, "files"},
        {"BaseDir no longer exists", Mounts::Bed, "gone"},
        {"BaseDir no longer exists, no state folder", Mounts::Bed, "gone", true},
        {"drive root that is also BaseDir", Mounts::FolderIsDriveRoot, "files"},
        {"drive root, BaseDir on another drive", Mounts::FolderIsDriveRoot, ""},
    };
    const Names renamed{u"a.txt", u"b.txt"};
    // When the folder is BaseDir itself, the journal is written beside the renamed files and shows
    // up among them.
    const Names renamedBesideJournal{u"a.txt", u"b.txt", std::u16string(kJournalFileName)};
    const Names notRenamed{u"b.txt", u"【A】a.txt"};
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        FormTestBed bed;
        if (row.mounts == Mounts::FolderIsDriveRoot) {
            bed.addMount("/dev/sdz1", bed.baseDir.pathOf("files"));
        }
        testing::FaultPlatform& platform = bed.platform;  // counts the readings of the mount table
        if (row.stateFolderFails) {
            platform.failOn(testing::Operation::WriteFile, platform.stateFolder(),
                            ErrorCode::PermissionDenied);
        }
        Form1& form = bed.open({u"【A】a.txt", u"b.txt"});
        ASSERT_EQ(form.File1.path(), bed.folder());
        // BaseDir is changed only after the folder is open, so the file list stays on "files". An
        // empty row value keeps the bed's BaseDir, "files" makes the folder itself BaseDir, and
        // "gone" names a folder that is not there.
        form.BaseDir = decodeFileName(bed.baseDir.path() +
                                      (row.baseDir.empty() ? "" : "/" + row.baseDir) + "/");
        useHeadMode(form, {u"【A】"}, u"");
        onCommand1Click(form);
        // Counted after the provisional renaming, so that only the readings made by the commit
        // click are compared.
        const int readsBefore = platform.callCount(testing::Operation::Volumes);

        onCommand2Click(form);

        EXPECT_EQ(platform.callCount(testing::Operation::Volumes) - readsBefore, 1);
        // The failing state folder is tested first because its row also has BaseDir "gone", which
        // would otherwise expect the renamed files.
        EXPECT_EQ(bed.namesOnDisk(), row.stateFolderFails     ? notRenamed
                                     : row.baseDir == "files" ? renamedBesideJournal
                                                              : renamed);
        EXPECT_EQ(sorted(form.File1.items()), bed.namesOnDisk());
        EXPECT_EQ(form.Dir1.path(), bed.folder());
        EXPECT_EQ(form.File1.path(), bed.folder());
        // Falling back to the state folder is silent; the user gets a notice only when the journal
        // has nowhere to go.
        EXPECT_EQ(bed.messages.told.size(), row.stateFolderFails ? 1u : 0u);
    }
}

}  // namespace
}  // namespace minamori
