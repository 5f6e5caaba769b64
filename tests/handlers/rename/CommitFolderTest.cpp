// The commit renames in the folder whose files the file list read, or nowhere: another program
// may move that folder, put another folder or a link to one under its path, or put a folder
// or a named pipe in place of one of its files between the provisional renaming and the
// commit.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/RenameEngine.h"
#include "handlers/rename/Commit.h"
#include "handlers/rename/CommitPlan.h"
#include "handlers/rename/ProvisionalRename.h"
#include "platform/FileNameCodec.h"
#include "support/FaultPlatform.h"
#include "support/FormTestBed.h"
#include "support/ScriptedQuestions.h"

namespace minamori {
namespace {

namespace fs = std::filesystem;

using testing::FormTestBed;
using testing::Notices;
using testing::TreeFolder;

using Names = std::vector<std::u16string>;

const Names kHeaded = {u"【A】a.txt", u"【A】b.txt", u"【A】c.txt"};

Names sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

Names namesIn(const TreeFolder& dir, const std::string& folder) {
    Names names;
    for (const auto& entry : dir.entries(folder)) {
        names.push_back(decodeFileName(entry));
    }
    return names;
}

// "files" as read, and a folder "other" holding files of the same names.
void makeOtherFolder(const TreeFolder& dir) {
    dir.createFolder("other");
    for (const auto& name : kHeaded) {
        dir.createFile("other/" + encodeFileName(name), "other");
    }
}

// How recently the folder changed when the file list read it. The program trusts the folder's
// change time to tell whether an entry may have changed since only when that time lay in an
// earlier tick of the system's coarse clock; either way a replaced source must be found.
enum class LastChange { JustBeforeTheRead, LongBeforeTheRead };

// Waits (for a condition, not a fixed time) until the coarse clock has passed the folder's
// change time.
void waitUntilTheChangeTimeIsPast(const std::string& folder) {
    struct stat status {};
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    const auto changed = std::make_pair(status.st_ctim.tv_sec, status.st_ctim.tv_nsec);
    for (;;) {
        timespec now{};
        ASSERT_EQ(::clock_gettime(CLOCK_REALTIME_COARSE, &now), 0);
        if (std::make_pair(now.tv_sec, now.tv_nsec) > changed) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Provisional names that strip the heads of "files".
Form1& openWithProvisionalNames(FormTestBed& bed,
                                LastChange lastChange = LastChange::JustBeforeTheRead) {
    Form1& form = bed.open(kHeaded);
    if (lastChange == LastChange::LongBeforeTheRead) {
        waitUntilTheChangeTimeIsPast(bed.baseDir.pathOf("files"));
        form.File1.refresh();
    }
    testing::useHeadMode(form, {u"【A】"}, u"");
    onCommand1Click(form);
    EXPECT_EQ(testing::provisionalNames(form), (Names{u"a.txt", u"b.txt", u"c.txt"}));
    return form;
}

TEST(CommitFolder, RenamesNothingWhenThePathNoLongerNamesTheFolderThatWasRead) {
    const struct {
        const char* label;
        std::function<void(const TreeFolder&)> replace;
        Names shownAfterwards;  // the folder read afresh
    } kCases[] = {
        {"moved away, a link to another folder in its place",
         [](const TreeFolder& dir) {
             fs::rename(dir.pathOf("files"), dir.pathOf("files.moved"));
             fs::create_directory_symlink(dir.pathOf("other"), dir.pathOf("files"));
         },
         kHeaded},
        {"moved away, another folder in its place",
         [](const TreeFolder& dir) {
             fs::rename(dir.pathOf("files"), dir.pathOf("files.moved"));
             fs::rename(dir.pathOf("other"), dir.pathOf("files"));
         },
         kHeaded},
        {"moved away, nothing in its place",
         [](const TreeFolder& dir) { fs::rename(dir.pathOf("files"), dir.pathOf("files.moved")); },
         {}},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        FormTestBed bed;
        makeOtherFolder(bed.baseDir);
        Form1& form = openWithProvisionalNames(bed);
        row.replace(bed.baseDir);

        onCommand2Click(form);

        EXPECT_EQ(namesIn(bed.baseDir, "files.moved"), sorted(kHeaded));
        if (bed.baseDir.exists("other")) {
            EXPECT_EQ(namesIn(bed.baseDir, "other"), sorted(kHeaded));
        }
        if (bed.baseDir.exists("files")) {
            EXPECT_EQ(namesIn(bed.baseDir, "files"), sorted(kHeaded));
        }
        EXPECT_EQ(bed.messages.told, Notices{FolderReplaced{bed.folder()}});
        EXPECT_EQ(form.PendingRename, 0);
        EXPECT_EQ(form.Text1.text(), u"");
        if (!row.shownAfterwards.empty()) {
            EXPECT_EQ(form.File1.path(), bed.folder());
            EXPECT_EQ(form.File1.items(), row.shownAfterwards);
        }
    }
}

TEST(CommitFolder, AFolderPutInPlaceWhileTheFileListReadsIsNeverRenamed) {
    FormTestBed bed;
    makeOtherFolder(bed.baseDir);
    testing::FaultPlatform& platform = bed.platform;
    Form1& form = bed.open(kHeaded);
    testing::useHeadMode(form, {u"【A】"}, u"");
    // Puts "other" in the place of "files" while the file list reads "files", as another
    // program could at any moment.
    platform.beforeCall({testing::Operation::ListFiles}, 1, [&] {
        fs::rename(bed.baseDir.pathOf("files"), bed.baseDir.pathOf("files.moved"));
        fs::rename(bed.baseDir.pathOf("other"), bed.baseDir.pathOf("files"));
    });
    form.File1.refresh();  // the items are now those of the folder put in place
    onCommand1Click(form);

    onCommand2Click(form);

    EXPECT_EQ(namesIn(bed.baseDir, "files"), sorted(kHeaded));
    EXPECT_EQ(namesIn(bed.baseDir, "files.moved"), sorted(kHeaded));
    EXPECT_EQ(bed.messages.told, Notices{FolderReplaced{bed.folder()}});
}

TEST(CommitFolder, ASourceThatIsNoLongerAFileIsLeftAloneAndReported) {
    const struct {
        const char* label;
        std::function<void(const TreeFolder&, const std::string& file)> replace;
        bool renamed;
    } kCases[] = {
        {"a folder",
         [](const TreeFolder& dir, const std::string& file) {
             fs::remove(dir.pathOf(file));
             dir.createFolder(file);
         },
         false},
        {"a named pipe",
         [](const TreeFolder& dir, const std::string& file) {
             fs::remove(dir.pathOf(file));
             ASSERT_EQ(::mkfifo(dir.pathOf(file).c_str(), 0600), 0);
         },
         false},
        {"a link to a folder",
         [](const TreeFolder& dir, const std::string& file) {
             fs::remove(dir.pathOf(file));
             dir.createFolder("elsewhere");
             fs::create_directory_symlink(dir.pathOf("elsewhere"), dir.pathOf(file));
         },
         false},
        {"a link to a file, which the file list lists as a file",
         [](const TreeFolder& dir, const std::string& file) {
             fs::remove(dir.pathOf(file));
             dir.createFile("elsewhere.txt", "elsewhere");
             fs::create_symlink(dir.pathOf("elsewhere.txt"), dir.pathOf(file));
         },
         true},
    };
    for (const auto& row : kCases) {
        for (const LastChange lastChange :
             {LastChange::JustBeforeTheRead, LastChange::LongBeforeTheRead}) {
            SCOPED_TRACE(row.label);
            SCOPED_TRACE(lastChange == LastChange::JustBeforeTheRead
                             ? "changed just before the read"
                             : "changed long before the read");
            FormTestBed bed;
            Form1& form = openWithProvisionalNames(bed, lastChange);
            row.replace(bed.baseDir, "files/" + encodeFileName(u"【A】b.txt"));

            onCommand2Click(form);

            if (row.renamed) {
                EXPECT_EQ(bed.namesOnDisk(), (Names{u"a.txt", u"b.txt", u"c.txt"}));
                EXPECT_TRUE(bed.messages.told.empty());
                continue;
            }
            EXPECT_EQ(bed.namesOnDisk(), (Names{u"a.txt", u"c.txt", u"【A】b.txt"}));
            EXPECT_EQ(bed.contentOf(u"a.txt"), "【A】a.txt");
            EXPECT_EQ(bed.contentOf(u"c.txt"), "【A】c.txt");
            EXPECT_EQ(bed.messages.told,
                      (Notices{RenamesFailed{{{.from = u"【A】b.txt",
                                               .to = u"b.txt",
                                               .code = ErrorCode::PathFileAccessError,
                                               .sourceNotAFile = true}}}}));
        }
    }
}

// The steps of the commit as a caller that may stop it sees them: the plan settles the pairs
// before anything is renamed, and the engine renames them in order and stops after any pair.
TEST(CommitPlan, IsSettledBeforeTheFirstRenameAndTheEngineCanStopAfterAnyPair) {
    FormTestBed bed;
    Form1& form = bed.open({u"a.txt", u"b.txt", u"c.txt", u"d.txt"});
    form.NewNames = {u"z.txt", u"b.txt", u"a.txt", u"\xDCFF.txt", u""};
    form.PendingRename = 1;

    CommitPlan plan = planCommit(form);

    ASSERT_EQ(plan.verdict, CommitPlan::Verdict::Ready);
    EXPECT_EQ(bed.namesOnDisk(), (Names{u"a.txt", u"b.txt", u"c.txt", u"d.txt"}));
    EXPECT_EQ(plan.folder, form.File1.heldFolder());
    // b.txt keeps its name and is left out; the rest in index order.
    EXPECT_EQ(plan.pairs,
              (std::vector<RenamePair>{
                  {u"a.txt", u"z.txt"}, {u"c.txt", u"a.txt"}, {u"d.txt", u"\xDCFF.txt"}}));

    testing::StoppingProgress progress(2);
    const EngineRun run = commitRenames(bed.platform, form.BaseDir, *plan.folder, plan.folderPath,
                                        plan.pairs, progress);

    EXPECT_TRUE(run.cancelled);
    EXPECT_EQ(run.reached, 2U);
    EXPECT_EQ(run.count(PairOutcome::Renamed), 2U);
    EXPECT_EQ(run.results[2].outcome, PairOutcome::NotReached);
    EXPECT_EQ(bed.namesOnDisk(), (Names{u"a.txt", u"b.txt", u"d.txt", u"z.txt"}));
    EXPECT_EQ(bed.contentOf(u"a.txt"), "c.txt");
    EXPECT_EQ(bed.contentOf(u"d.txt"), "d.txt");
}

}  // namespace
}  // namespace minamori
