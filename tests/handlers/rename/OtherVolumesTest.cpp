// The preview, the commit and the recovery on real volumes of other kinds than the local disk:
// FAT through FUSE (folds case; neither hard links nor no-replace renames) and sshfs (no
// no-replace renames, so that a rename is a link and an unlink; inodes numbered by name). A
// test skips, saying why, where this machine cannot mount its volume.
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "handlers/rename/Commit.h"
#include "handlers/rename/ProvisionalRename.h"
#include "handlers/rename/StartupRecovery.h"
#include "handlers/rename/Undo.h"
#include "platform/FileNameCodec.h"
#include "platform/LetterCase.h"
#include "support/FaultPlatform.h"
#include "support/FormTestBed.h"
#include "support/OtherVolume.h"
#include "support/ScriptedQuestions.h"

namespace minamori {
namespace {

using testing::FormTestBed;
using testing::OtherVolume;
using Names = std::vector<std::u16string>;

enum class Place { LocalDisk, Fat, Sshfs, Racing };

// A form test bed whose folder "files" lies on a volume of the kind asked.
struct BedOn {
    // False, with the reason in whyNot, when the volume cannot be mounted here.
    bool put(Place place) {
        bed.baseDir.createFolder("files");
        if (place == Place::LocalDisk) {
            return true;
        }
        const OtherVolume::Kind kind = place == Place::Fat     ? OtherVolume::Kind::Fat
                                       : place == Place::Sshfs ? OtherVolume::Kind::Sshfs
                                                               : OtherVolume::Kind::Racing;
        volume.emplace(kind, bed.baseDir.pathOf("files"));
        whyNot = volume->whyNot();
        return volume->mounted();
    }

    FormTestBed bed;
    std::optional<OtherVolume> volume;  // taken down before the bed's folders go
    std::string whyNot;
};

std::set<std::u16string> foldedSet(const Names& names) {
    std::set<std::u16string> folded;
    for (const std::u16string& name : names) {
        folded.insert(foldedName(name));
    }
    return folded;
}

struct ProcessEnded {};

Names sorted(Names names) {
    std::ranges::sort(names);
    return names;
}

// The preview must not promise two names that the volume takes for one, nor a name another
// entry holds in other letter case; a name the rule leaves alone stays.
// Strips "A_" from the files of form and commits until the process ends in the middle, then
// starts again and answers the recovery's question with choice.
void commitCutShortThenRecover(FormTestBed& bed, Form1& form, RecoveryChoice choice) {
    testing::useHeadMode(form, {u"A_"}, u"");
    onCommand1Click(form);
    EXPECT_THROW(onCommand2Click(form), ProcessEnded);
    testing::ScriptedQuestions questions;
    questions.recoveryAnswer = choice;
    bed.messages.told.clear();
    offerRecovery(bed.restart(), questions);
}

TEST(OtherVolumes, OnAFoldingVolumeNamesEqualUnderFoldingAreTakenInTheNumbering) {
    BedOn on;
    if (!on.put(Place::Fat)) {
        GTEST_SKIP() << on.whyNot;
    }
    FormTestBed& bed = on.bed;
    Form1& form = bed.open({u"A_abc.txt", u"ABC.txt", u"A_Mix.txt", u"B_MIX.txt", u"A_new.txt"});
    ASSERT_TRUE(form.File1.heldFolder()->foldsLetterCase());
    testing::useHeadMode(form, {u"A_", u"B_"}, u"");
    onCommand1Click(form);
    const Names provisional = testing::provisionalNames(form);
    EXPECT_EQ(foldedSet(provisional).size(), provisional.size())
        << ::testing::PrintToString(provisional);
    EXPECT_NE(std::ranges::find(provisional, u"ABC.txt"), provisional.end());
    EXPECT_NE(std::ranges::find(provisional, u"new.txt"), provisional.end());

    onCommand2Click(form);
    // fusefat has neither hard links nor no-replace renames: the user is told of the weaker
    // guard, and of nothing else.
    EXPECT_EQ(bed.messages.told, (testing::Notices{RenamedWithoutFullGuard{bed.folder()}}));
    EXPECT_EQ(bed.namesOnDisk(), sorted(provisional));
    EXPECT_EQ(bed.contentOf(u"ABC.txt"), "ABC.txt");
}

TEST(OtherVolumes, OnAFoldingVolumeACaseOnlyChangeIsMade) {
    BedOn on;
    if (!on.put(Place::Fat)) {
        GTEST_SKIP() << on.whyNot;
    }
    FormTestBed& bed = on.bed;
    Form1& form = bed.open({u"lower1.txt", u"lower2.txt", u"other.txt"});
    testing::useAnywhereMode(form, u"lower", u"LOWER");
    onCommand1Click(form);
    EXPECT_EQ(sorted(testing::provisionalNames(form)),
              (Names{u"LOWER1.txt", u"LOWER2.txt", u"other.txt"}));
    onCommand2Click(form);
    EXPECT_EQ(bed.messages.told, (testing::Notices{RenamedWithoutFullGuard{bed.folder()}}));
    EXPECT_EQ(bed.namesOnDisk(), (Names{u"LOWER1.txt", u"LOWER2.txt", u"other.txt"}));
    EXPECT_EQ(bed.contentOf(u"LOWER1.txt"), "lower1.txt");

    // And back: the undo's case-only changes pass through the hop as well.
    bed.messages.told.clear();
    testing::ScriptedQuestions questions;
    undoLastCommit(form, questions);
    EXPECT_EQ(bed.namesOnDisk(), (Names{u"lower1.txt", u"lower2.txt", u"other.txt"}));
    EXPECT_EQ(bed.messages.told, (testing::Notices{RenamedWithoutFullGuard{bed.folder()}}));
}

// On a volume with neither hard links nor no-replace renames, another program makes a file under
// a target's name between the check and the rename (racing-fuse.py): it is not replaced, and
// the commit says so rather than report success.
TEST(OtherVolumes, WithoutLinksOrNoReplaceRenamesAFileMadeMeanwhileIsNotReplaced) {
    BedOn on;
    if (!on.put(Place::Racing)) {
        GTEST_SKIP() << on.whyNot;
    }
    FormTestBed& bed = on.bed;
    Form1& form = bed.open({u"A_gap-1.txt", u"A_other.txt"});
    testing::useHeadMode(form, {u"A_"}, u"");
    onCommand1Click(form);
    onCommand2Click(form);
    EXPECT_EQ(bed.messages.told,
              (testing::Notices{WorkReport{
                  {RenamesFailed{{{u"A_gap-1.txt", u"gap-1.txt", ErrorCode::FileAlreadyExists}}},
                   RenamedWithoutFullGuard{bed.folder()}}}}));
    EXPECT_EQ(bed.namesOnDisk(), (Names{u"A_gap-1.txt", u"gap-1.txt", u"other.txt"}));
    EXPECT_EQ(bed.contentOf(u"gap-1.txt"), "theirs");
    EXPECT_EQ(bed.contentOf(u"A_gap-1.txt"), "A_gap-1.txt");
}

// The recovery on such a volume renames the same weaker way, and says so.
TEST(OtherVolumes, WithoutLinksOrNoReplaceRenamesTheRecoverySaysTheGuardIsWeaker) {
    BedOn on;
    if (!on.put(Place::Racing)) {
        GTEST_SKIP() << on.whyNot;
    }
    FormTestBed& bed = on.bed;
    testing::FaultPlatform stopping(bed.posix);
    stopping.add({.operation = testing::Operation::Rename,
                  .name = u"A_f2.txt",
                  .action = [](const std::u16string&) { throw ProcessEnded{}; }});
    commitCutShortThenRecover(bed, bed.open({u"A_f1.txt", u"A_f2.txt"}, &stopping),
                              RecoveryChoice::Finish);
    EXPECT_EQ(bed.namesOnDisk(), (Names{u"f1.txt", u"f2.txt"}));
    EXPECT_EQ(
        bed.messages.told,
        (testing::Notices{WorkReport{{RecoveryDone{RecoveryChoice::Finish, 2, 0, 0, false, {}},
                                      RenamedWithoutFullGuard{bed.folder()}}}}));
}

// On a case-sensitive volume the probe finds no folding, and names in other case are free.
TEST(OtherVolumes, OnALocalDiskLetterCaseKeepsNamesApart) {
    BedOn on;
    ASSERT_TRUE(on.put(Place::LocalDisk));
    FormTestBed& bed = on.bed;
    Form1& form = bed.open({u"A_abc.txt", u"ABC.txt"});
    EXPECT_FALSE(form.File1.heldFolder()->foldsLetterCase());
    testing::useHeadMode(form, {u"A_"}, u"");
    onCommand1Click(form);
    EXPECT_EQ(sorted(testing::provisionalNames(form)), (Names{u"ABC.txt", u"abc.txt"}));
}

// A rename that is a link and an unlink, with the process ended between the two: the file is
// under both names of its pair. The recovery takes it for one file and leaves it under one.
void expectOneNameAfterAStopBetweenLinkAndUnlink(Place place) {
    for (const RecoveryChoice choice : {RecoveryChoice::Finish, RecoveryChoice::Rollback}) {
        SCOPED_TRACE(choice == RecoveryChoice::Finish ? "finish" : "roll back");
        BedOn on;
        if (!on.put(place)) {
            GTEST_SKIP() << on.whyNot;
        }
        FormTestBed& bed = on.bed;
        testing::FaultPlatform stopping(bed.posix);
        const std::string folder = bed.baseDir.pathOf("files");
        stopping.add(
            {.operation = testing::Operation::Rename,
             .name = u"A_f050.txt",
             .action = [&](const std::u16string&) {
                 ASSERT_EQ(::link((folder + "/A_f050.txt").c_str(), (folder + "/f050.txt").c_str()),
                           0);
                 throw ProcessEnded{};
             }});
        Form1& form = bed.open({u"A_f049.txt", u"A_f050.txt", u"A_f051.txt"}, &stopping);
        testing::useHeadMode(form, {u"A_"}, u"");
        onCommand1Click(form);
        EXPECT_THROW(onCommand2Click(form), ProcessEnded);
        ASSERT_EQ(bed.namesOnDisk().size(), 4U);

        testing::ScriptedQuestions questions;
        questions.recoveryAnswer = choice;
        bed.messages.told.clear();
        offerRecovery(bed.restart(), questions);

        ASSERT_EQ(questions.recoveries.size(), 1U);
        EXPECT_EQ(questions.recoveries[0].renamed, 1U);
        const bool finish = choice == RecoveryChoice::Finish;
        EXPECT_EQ(bed.namesOnDisk(), finish ? (Names{u"f049.txt", u"f050.txt", u"f051.txt"})
                                            : (Names{u"A_f049.txt", u"A_f050.txt", u"A_f051.txt"}));
        EXPECT_EQ(bed.contentOf(finish ? u"f050.txt" : u"A_f050.txt"), "A_f050.txt");
        EXPECT_EQ(bed.messages.told,
                  (testing::Notices{
                      RecoveryDone{choice, finish ? 3U : 0U, finish ? 0U : 3U, 0, false, {}}}));
    }
}

TEST(OtherVolumes, AFileUnderBothNamesAfterAStopEndsUnderOneOnALocalDisk) {
    expectOneNameAfterAStopBetweenLinkAndUnlink(Place::LocalDisk);
}

TEST(OtherVolumes, AFileUnderBothNamesAfterAStopEndsUnderOneOnSshfs) {
    expectOneNameAfterAStopBetweenLinkAndUnlink(Place::Sshfs);
}

// Two files of the same size and bytes under the two names, but not one file: on a local disk
// their identity tells them apart, and the recovery leaves both.
TEST(OtherVolumes, TwoFilesUnderTheTwoNamesAreNotTakenForOne) {
    BedOn on;
    ASSERT_TRUE(on.put(Place::LocalDisk));
    FormTestBed& bed = on.bed;
    testing::FaultPlatform stopping(bed.posix);
    const std::string folder = bed.baseDir.pathOf("files");
    stopping.add({.operation = testing::Operation::Rename,
                  .name = u"A_f050.txt",
                  .action = [&](const std::u16string&) {
                      bed.baseDir.createFile("files/f050.txt", "A_f050.txt");
                      throw ProcessEnded{};
                  }});
    commitCutShortThenRecover(bed, bed.open({u"A_f050.txt"}, &stopping), RecoveryChoice::Finish);
    EXPECT_EQ(bed.namesOnDisk(), (Names{u"A_f050.txt", u"f050.txt"}));
    EXPECT_EQ(bed.messages.told,
              (testing::Notices{
                  RecoveryDone{RecoveryChoice::Finish,
                               0,
                               1,
                               0,
                               false,
                               {{u"A_f050.txt", u"f050.txt", ErrorCode::FileAlreadyExists}}}}));
}

}  // namespace
}  // namespace minamori
