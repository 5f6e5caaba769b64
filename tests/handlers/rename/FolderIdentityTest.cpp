// The undo and the recovery rename only in the very folder the commit renamed in, whatever has
// happened to its path since (before or during the run, across a restart), and only files that
// are still files; BaseDir is known by its identity, so a link or a bind mount to it does not
// take the protection of the program's own files away.
#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/JournalFiles.h"
#include "handlers/rename/Commit.h"
#include "handlers/rename/ProvisionalRename.h"
#include "handlers/rename/StartupRecovery.h"
#include "handlers/rename/Undo.h"
#include "platform/FileNameCodec.h"
#include "rules/Journal.h"
#include "support/FaultPlatform.h"
#include "support/FormTestBed.h"
#include "support/ScriptedQuestions.h"

namespace minamori {
namespace {

using testing::FormTestBed;
using testing::ScriptedQuestions;
using Files = std::vector<std::string>;
namespace fs = std::filesystem;

struct ProcessEnded {};

const std::vector<std::u16string> kOld{u"IMG_01.jpg", u"IMG_02.jpg", u"IMG_03.jpg", u"IMG_04.jpg"};
const std::vector<std::u16string> kNew{u"01.jpg", u"02.jpg", u"03.jpg", u"04.jpg"};

void commitAll(Form1& form) {
    form.NewNames = kNew;
    form.NewNames.emplace_back();
    form.PendingRename = 1;
    onCommand2Click(form);
}

// How the folder's path is taken from it: "files" moves to "files.old", and in its place...
enum class Swap { LinkToOther, OtherFolder, Nothing };

const char* labelOf(Swap swap) {
    return swap == Swap::LinkToOther   ? "a link to another folder"
           : swap == Swap::OtherFolder ? "another folder"
                                       : "nothing";
}

constexpr Swap kSwaps[] = {Swap::LinkToOther, Swap::OtherFolder, Swap::Nothing};

// "other" holds files under the commit's new names, as an attacker or a mistake would have it.
void prepareOther(const FormTestBed& bed) {
    for (const auto& name : kNew) {
        bed.baseDir.createFile("other/" + encodeFileName(name), "other");
    }
}

void swapFolder(const FormTestBed& bed, Swap swap) {
    fs::rename(bed.baseDir.pathOf("files"), bed.baseDir.pathOf("files.old"));
    switch (swap) {
        case Swap::LinkToOther:
            fs::create_directory_symlink(bed.baseDir.pathOf("other"), bed.baseDir.pathOf("files"));
            break;
        case Swap::OtherFolder:
            fs::rename(bed.baseDir.pathOf("other"), bed.baseDir.pathOf("files"));
            break;
        case Swap::Nothing:
            break;
    }
}

// Every file of "other" (wherever it is now) still under its name, with its content.
void expectOtherUntouched(const FormTestBed& bed, Swap swap) {
    const std::string other = swap == Swap::OtherFolder ? "files" : "other";
    if (swap == Swap::Nothing) {
        return;
    }
    Files expected;
    for (const auto& name : kNew) {
        expected.push_back(encodeFileName(name));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(bed.baseDir.entries(other), expected);
}

TEST(FolderIdentity, AnUndoRefusesAFolderSwappedBeforeIt) {
    for (const Swap swap : kSwaps) {
        SCOPED_TRACE(labelOf(swap));
        FormTestBed bed;
        prepareOther(bed);
        commitAll(bed.open(kOld));
        Form1& form = bed.form();  // still holding the commit's folder, now files.old
        swapFolder(bed, swap);
        bed.messages.told.clear();

        ScriptedQuestions questions;
        undoLastCommit(form, questions);

        expectOtherUntouched(bed, swap);
        Files renamed;
        for (const auto& name : kNew) {
            renamed.push_back(encodeFileName(name));
        }
        EXPECT_EQ(bed.baseDir.entries("files.old"), renamed);
        ASSERT_EQ(bed.messages.told.size(), 1U);
        if (swap == Swap::Nothing) {
            EXPECT_TRUE(std::holds_alternative<StepFailed>(bed.messages.told[0]));
        } else {
            EXPECT_EQ(bed.messages.told[0], Notice(UndoFolderReplaced{bed.folder()}));
        }
        // After a restart the folder shown under the path is not the commit's: nothing to undo.
        if (swap != Swap::Nothing) {
            EXPECT_EQ(undoableFileCount(bed.restart()), std::nullopt);
        }
    }
}

// Swapped in the middle of the undo: the renames go on in the folder held, and reach no other.
TEST(FolderIdentity, AnUndoKeepsToItsFolderWhenTheFolderIsSwappedDuringIt) {
    for (const Swap swap : kSwaps) {
        SCOPED_TRACE(labelOf(swap));
        FormTestBed bed;
        prepareOther(bed);
        commitAll(bed.open(kOld));
        Form1& form = bed.form();
        bed.platform.beforeCall({testing::Operation::Rename}, 2, [&] { swapFolder(bed, swap); });
        ScriptedQuestions questions;
        undoLastCommit(form, questions);
        ASSERT_TRUE(bed.platform.happened());

        expectOtherUntouched(bed, swap);
        Files old;
        for (const auto& name : kOld) {
            old.push_back(encodeFileName(name));
        }
        EXPECT_EQ(bed.baseDir.entries("files.old"), old);
    }
}

// An unfinished commit whose folder is swapped before the next start: the question is not
// asked, nothing is renamed, the journal waits untouched, and no new commit takes its place.
TEST(FolderIdentity, ARecoveryRefusesASwappedFolderAndTheJournalWaits) {
    for (const Swap swap : kSwaps) {
        SCOPED_TRACE(labelOf(swap));
        FormTestBed bed;
        prepareOther(bed);
        testing::FaultPlatform crashing(bed.posix);
        crashing.add({.operation = testing::Operation::Rename,
                      .atCall = 3,
                      .action = [](const std::u16string&) { throw ProcessEnded{}; }});
        EXPECT_THROW(commitAll(bed.open(kOld, &crashing)), ProcessEnded);
        const std::string journalBefore = bed.baseDir.readFile(encodeFileName(kJournalFileName));
        swapFolder(bed, swap);

        // Without a folder under the path, the program starts in BaseDir.
        if (swap == Swap::Nothing) {
            bed.baseDir.createFolder("elsewhere");
        }
        Form1& restarted = swap == Swap::Nothing ? bed.newFormInBase() : bed.restart();
        bed.messages.told.clear();
        ScriptedQuestions questions;
        questions.recoveryAnswer = RecoveryChoice::Finish;
        offerRecovery(restarted, questions);

        EXPECT_TRUE(questions.recoveries.empty());
        expectOtherUntouched(bed, swap);
        EXPECT_EQ(bed.baseDir.entries("files.old"),
                  (Files{"01.jpg", "02.jpg", "IMG_03.jpg", "IMG_04.jpg"}));
        EXPECT_EQ(bed.baseDir.readFile(encodeFileName(kJournalFileName)), journalBefore);
        ASSERT_EQ(bed.messages.told.size(), 1U);
        if (swap == Swap::Nothing) {
            EXPECT_TRUE(std::holds_alternative<RecoveryPostponed>(bed.messages.told[0]));
        } else {
            EXPECT_EQ(bed.messages.told[0], Notice(RecoveryFolderReplaced{bed.folder()}));
        }

        // A commit elsewhere is refused while the journal waits, and says where it is.
        bed.baseDir.createFile("elsewhere/a.txt");
        restarted.Dir1.setPath(bed.baseDir.path16Of("elsewhere"));
        bed.messages.told.clear();
        restarted.NewNames = {u"b.txt", u""};
        restarted.PendingRename = 1;
        onCommand2Click(restarted);
        EXPECT_EQ(bed.baseDir.entries("elsewhere"), Files{"a.txt"});
        EXPECT_EQ(
            bed.messages.told,
            (testing::Notices{EarlierWorkWaits{JournalKind::Commit, bed.folder(),
                                               journalPath(bed.base(), JournalKind::Commit)}}));
        EXPECT_EQ(bed.baseDir.readFile(encodeFileName(kJournalFileName)), journalBefore);

        // When the folder is back, the question comes.
        fs::remove_all(bed.baseDir.pathOf("files"));
        fs::rename(bed.baseDir.pathOf("files.old"), bed.baseDir.pathOf("files"));
        offerRecovery(bed.restart(), questions);
        EXPECT_EQ(questions.recoveries.size(), 1U);
    }
}

// A source that is no longer a plain file or a link to one is left alone by the undo.
TEST(FolderIdentity, AnUndoLeavesASourceThatIsNoLongerAFile) {
    const FailedRename kNotAFile{.from = u"02.jpg",
                                 .to = u"IMG_02.jpg",
                                 .code = ErrorCode::PathFileAccessError,
                                 .sourceNotAFile = true};
    const struct {
        const char* label;
        void (*replace)(const std::string& path, const std::string& folderElsewhere);
        Notice told;
    } kCases[] = {
        {"a folder",
         [](const std::string& path, const std::string&) { fs::create_directory(path); },
         RenamesFailed{{kNotAFile}}},
        {"a link to a folder",
         [](const std::string& path, const std::string& elsewhere) {
             fs::create_directory_symlink(elsewhere, path);
         },
         RenamesFailed{{kNotAFile}}},
        // Only a link leading nowhere is left of the file: it is gone.
        {"a dangling link",
         [](const std::string& path, const std::string&) { fs::create_symlink("nowhere", path); },
         UndoSkipped{{{u"02.jpg", u"IMG_02.jpg", ErrorCode::FileNotFound}}}},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        FormTestBed bed;
        commitAll(bed.open(kOld));
        bed.baseDir.createFolder("elsewhere");
        fs::remove(bed.baseDir.pathOf("files/02.jpg"));
        row.replace(bed.baseDir.pathOf("files/02.jpg"), bed.baseDir.pathOf("elsewhere"));
        bed.messages.told.clear();

        ScriptedQuestions questions;
        undoLastCommit(bed.form(), questions);

        EXPECT_EQ(bed.baseDir.entries("files"),
                  (Files{"02.jpg", "IMG_01.jpg", "IMG_03.jpg", "IMG_04.jpg"}));
        EXPECT_EQ(bed.messages.told, testing::Notices{row.told});
    }
}

// The folder shown is BaseDir through a link, or through a bind mount: the program's own files
// keep their names, and no file takes one of theirs.
TEST(FolderIdentity, BaseDirReachedThroughALinkOrABindMountKeepsTheProgramsOwnFiles) {
    enum class Way { Link, BindMount };
    for (const Way way : {Way::Link, Way::BindMount}) {
        SCOPED_TRACE(way == Way::Link ? "link" : "bind mount");
        FormTestBed bed;
        Form1& form = bed.open({u"x.txt"});
        // A commit leaves its journal in BaseDir, beside the lists and the settings file.
        commitAll(form);
        bed.baseDir.createFile("sakujo01.txt", "list\r\n\r\n");
        bed.baseDir.createFile("tel-oru.ini", "x\r\n");
        const std::string alias = bed.tmp.pathOf("alias");
        if (way == Way::Link) {
            fs::create_directory_symlink(bed.baseDir.path(), alias);
        } else {
            fs::create_directory(alias);
            // A bind mount ignores the type, but the system call still reads it (valgrind).
            if (::mount(bed.baseDir.path().c_str(), alias.c_str(), "none", MS_BIND, nullptr) != 0) {
                std::cout << "bind mount not possible here (needs root): row skipped\n";
                continue;
            }
        }
        form.Dir1.setPath(decodeFileName(alias));
        testing::useHeadMode(form, {u"sakujo", u"tel-", u"minamori-"}, u"");
        onCommand1Click(form);
        onCommand2Click(form);
        const Files entries = bed.baseDir.entries();
        if (way == Way::BindMount) {
            ::umount2(alias.c_str(), MNT_DETACH);
        }
        for (const char* own : {"sakujo01.txt", "tel-oru.ini", "minamori-journal.txt"}) {
            EXPECT_NE(std::find(entries.begin(), entries.end(), own), entries.end()) << own;
        }
        EXPECT_EQ(std::find(entries.begin(), entries.end(), "oru.ini"), entries.end());
    }
}

}  // namespace
}  // namespace minamori
