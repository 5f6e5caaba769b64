// The commit's journal, the undo of the last commit, and stopping either in the middle.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "handlers/rename/Commit.h"
#include "handlers/rename/Undo.h"
#include "platform/FileNameCodec.h"
#include "platform/PlatformError.h"
#include "rules/Journal.h"
#include "support/FaultPlatform.h"
#include "support/FormTestBed.h"
#include "support/ScriptedQuestions.h"

namespace minamori {
namespace {

using testing::FormTestBed;
using testing::ScriptedQuestions;
using testing::StoppingProgress;
using Names = std::vector<std::u16string>;

// Sorts a copy, so the caller's list keeps its order. It is used where a test checks which names
// the file list holds, whatever their order.
Names sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Starts a commit without the provisional renaming: it fills NewNames directly, one target per
// file in file-list order plus an empty entry at the end, sets PendingRename and then clicks
// Command2. A target equal to the present name means that the file is left alone.
void commit(Form1& form, Names targets) {
    targets.emplace_back();
    form.NewNames = std::move(targets);
    form.PendingRename = 1;
    onCommand2Click(form);
}

// Reads and parses a journal in the bed's base folder. The function returns a value, so it can't
// use an ASSERT macro; a journal that doesn't parse is recorded as a failure, and the test goes on
// with an empty Journal.
Journal journalAt(const FormTestBed& bed, std::u16string_view name) {
    const auto journal = parseJournal(bed.baseDir.readFile(encodeFileName(name)));
    if (!journal) {
        ADD_FAILURE() << "no journal";
        return {};
    }
    return *journal;
}

// Refuses the renames from the chosen names (whichever way they run).
void refuseRenames(testing::FaultPlatform& platform, const std::set<std::u16string>& refused) {
    for (const auto& name : refused) {
        platform.failOn(testing::Operation::Rename, name, ErrorCode::PermissionDenied);
    }
}

// The names must stand in ascending order, because the tests compare this list directly with
// namesOnDisk() and with the sorted file list.
const Names kOld{u"a.txt", u"b.txt", u"c.txt", u"d.txt"};
// b keeps its name; d takes the name that a gives up.
const Names kNew{u"x.txt", u"b.txt", u"y.txt", u"a.txt"};

// One commit holds a rename that succeeds, a file that keeps its name, a refused rename, and a
// rename to a name that is free only once a.txt has become x.txt.
TEST(CommitJournal, HoldsThePairsThatRenameAndTheirOutcomes) {
    FormTestBed bed;
    testing::FaultPlatform& platform = bed.platform;
    refuseRenames(platform, {u"c.txt"});
    commit(bed.open(kOld), kNew);

    const Journal journal = journalAt(bed, kJournalFileName);
    EXPECT_EQ(journal.head.kind, JournalKind::Commit);
    EXPECT_EQ(journal.head.folder, bed.folder());
    // The pairs stand in file-list order. b.txt is left out because its target is its own name,
    // while the refused c.txt stays in. results runs parallel to this list, so results[1] belongs
    // to c.txt and not to b.txt.
    EXPECT_EQ(journal.head.pairs,
              (std::vector<RenamePair>{
                  {u"a.txt", u"x.txt"}, {u"c.txt", u"y.txt"}, {u"d.txt", u"a.txt"}}));
    ASSERT_EQ(journal.results.size(), 3u);
    EXPECT_EQ(journal.results[0].outcome, PairOutcome::Renamed);
    EXPECT_EQ(journal.results[1].outcome, PairOutcome::Failed);
    EXPECT_EQ(journal.results[1].code, ErrorCode::PermissionDenied);
    EXPECT_EQ(journal.results[2].outcome, PairOutcome::Renamed);
    EXPECT_TRUE(journal.finished);
    EXPECT_FALSE(journal.cancelled);
    // The hop name is hidden, so that the file list never shows a file caught in it.
    EXPECT_EQ(journal.head.hopName.front(), u'.');
}

TEST(Undo, GivesTheRenamedFilesTheirOldNamesBackAndLeavesTheFailedOnes) {
    FormTestBed bed;
    testing::FaultPlatform& platform = bed.platform;
    refuseRenames(platform, {u"c.txt"});
    commit(bed.open(kOld), kNew);
    ASSERT_EQ(bed.namesOnDisk(), (Names{u"a.txt", u"b.txt", u"c.txt", u"x.txt"}));
    bed.messages.told.clear();
    Form1& form = bed.form();
    EXPECT_EQ(undoableFileCount(form), 2u);

    form.NewNames[0] = u"pending";
    form.Text1.setText(u"pending\r\n");
    form.PendingRename = 1;
    ScriptedQuestions questions;
    undoLastCommit(form, questions);

    EXPECT_EQ(questions.undoCounts, std::vector<std::size_t>{2});
    EXPECT_EQ(bed.namesOnDisk(), kOld);
    for (const auto& name : kOld) {
        EXPECT_EQ(bed.contentOf(name), encodeFileName(name));
    }
    EXPECT_EQ(sorted(form.File1.items()), kOld);
    EXPECT_EQ(form.PendingRename, 0);
    EXPECT_EQ(form.Text1.text(), u"");
    EXPECT_TRUE(bed.messages.told.empty());

    const Journal undo = journalAt(bed, kUndoJournalFileName);
    EXPECT_EQ(undo.head.kind, JournalKind::Undo);
    EXPECT_EQ(undo.head.undoes, journalAt(bed, kJournalFileName).head.id);
    EXPECT_EQ(undo.head.pairs,
              (std::vector<RenamePair>{{u"a.txt", u"d.txt"}, {u"x.txt", u"a.txt"}}));
    EXPECT_EQ(undo.renamedCount(), 2u);
    EXPECT_TRUE(undo.finished);

    // One level: the undo itself is not undone, and asking again is told so (not that another
    // folder must be opened: this is the commit's folder).
    EXPECT_EQ(undoableFileCount(form), std::nullopt);
    const UndoRefusal undone{UndoRefusal::Reason::AlreadyUndone, bed.folder()};
    EXPECT_EQ(whyNoUndo(form), undone);
    undoLastCommit(form, questions);
    EXPECT_EQ(questions.undoCounts.size(), 1u);
    EXPECT_EQ(bed.namesOnDisk(), kOld);
    EXPECT_EQ(bed.messages.told, testing::Notices{undone});
}

// The targets differ from the old names in case alone, and the test needs a folder where C.txt and
// c.txt are two files. One file that can't go back doesn't stop the undo: the remaining pairs are
// still tried, and those skipped are told together in one notice.
TEST(Undo, SkipsAndReportsTheFilesThatChangedSince) {
    FormTestBed bed;
    const Names old{u"a.txt", u"b.txt", u"c.txt", u"d.txt"};
    commit(bed.open(old), {u"A.txt", u"B.txt", u"C.txt", u"D.txt"});
    // Another program renames A again, deletes B, and puts a new file under c's old name.
    std::filesystem::rename(bed.baseDir.pathOf("files/A.txt"),
                            bed.baseDir.pathOf("files/moved.txt"));
    std::filesystem::remove(bed.baseDir.pathOf("files/B.txt"));
    bed.baseDir.createFile("files/c.txt", "newcomer");

    ScriptedQuestions questions;
    undoLastCommit(bed.form(), questions);

    // The count looks at whether the new names are still there and not at whether the old ones are
    // free. So C.txt is counted here, although it is then skipped because of the new c.txt.
    EXPECT_EQ(questions.undoCounts, std::vector<std::size_t>{2});  // C and D still bear them
    EXPECT_EQ(bed.namesOnDisk(), (Names{u"C.txt", u"c.txt", u"d.txt", u"moved.txt"}));
    EXPECT_EQ(bed.contentOf(u"c.txt"), "newcomer");
    EXPECT_EQ(bed.contentOf(u"C.txt"), "c.txt");
    EXPECT_EQ(bed.contentOf(u"d.txt"), "d.txt");
    // In the order tried: D went back first.
    EXPECT_EQ(bed.messages.told, (testing::Notices{UndoSkipped{{
                                     {u"C.txt", u"c.txt", ErrorCode::FileAlreadyExists},
                                     {u"B.txt", u"b.txt", ErrorCode::FileNotFound},
                                     {u"A.txt", u"a.txt", ErrorCode::FileNotFound},
                                 }}}));
    const Journal undo = journalAt(bed, kUndoJournalFileName);
    EXPECT_EQ(undo.results[0].outcome, PairOutcome::Renamed);  // D, undone first
    // The reason is compared with itself, so its wording is left open while the outcome and the
    // code are fixed.
    EXPECT_EQ(undo.results[1], (PairResult{PairOutcome::Skipped, ErrorCode::FileAlreadyExists,
                                           undo.results[1].reason}));
    EXPECT_EQ(undo.results[2].outcome, PairOutcome::Skipped);  // B, gone
    EXPECT_EQ(undo.results[2].code, ErrorCode::FileNotFound);
}

TEST(Undo, WorksAfterARestartAndOnlyForTheFolderOfTheCommit) {
    FormTestBed bed;
    bed.baseDir.createFolder("other");
    commit(bed.open({u"a.txt"}), {u"b.txt"});

    Form1& restarted = bed.restart();
    restarted.Dir1.setPath(bed.baseDir.path16Of("other"));
    bed.messages.told.clear();
    ScriptedQuestions questions;
    EXPECT_EQ(undoableFileCount(restarted), std::nullopt);
    const UndoRefusal elsewhere{UndoRefusal::Reason::OtherFolder, bed.folder()};
    EXPECT_EQ(whyNoUndo(restarted), elsewhere);
    undoLastCommit(restarted, questions);
    EXPECT_TRUE(questions.undoCounts.empty());
    EXPECT_EQ(bed.messages.told, testing::Notices{elsewhere});

    restarted.Dir1.setPath(bed.folder());
    EXPECT_EQ(undoableFileCount(restarted), 1u);
    EXPECT_EQ(whyNoUndo(restarted), std::nullopt);
    undoLastCommit(restarted, questions);
    EXPECT_EQ(bed.namesOnDisk(), Names{u"a.txt"});
}

// Each reason is told as it is: asking for the undo then renames nothing and says why.
TEST(Undo, NothingToUndoWithoutAFinishedCommitThatRenamedAnything) {
    using Reason = UndoRefusal::Reason;
    const struct {
        const char* label;
        Names targets;
        std::set<std::u16string> refused;
        bool unfinished;  // the journal lost its last record, as after a crash
        Reason reason;
    } kCases[] = {
        {"every rename failed", {u"x.txt"}, {u"a.txt"}, false, Reason::NothingRenamed},
        {"no name was rewritten", {u"a.txt"}, {}, false, Reason::NoCommit},
        {"the commit did not finish", {u"x.txt"}, {}, true, Reason::Unfinished},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        FormTestBed bed;
        testing::FaultPlatform& platform = bed.platform;
        refuseRenames(platform, row.refused);
        commit(bed.open({u"a.txt"}), row.targets);
        if (row.unfinished) {
            const std::string journal = encodeFileName(kJournalFileName);
            std::string text = bed.baseDir.readFile(journal);
            ASSERT_TRUE(text.ends_with("finished\r\n"));
            text.resize(text.size() - std::string_view("finished\r\n").size());
            bed.baseDir.createFile(journal, text);
        }
        bed.messages.told.clear();
        EXPECT_EQ(undoableFileCount(bed.form()), std::nullopt);
        const UndoRefusal expected{row.reason, row.reason == Reason::NoCommit ? u"" : bed.folder()};
        EXPECT_EQ(whyNoUndo(bed.form()), expected);
        ScriptedQuestions questions;
        undoLastCommit(bed.form(), questions);
        EXPECT_TRUE(questions.undoCounts.empty());
        EXPECT_EQ(bed.messages.told, testing::Notices{expected});
    }
    FormTestBed fresh;
    EXPECT_EQ(undoableFileCount(fresh.open({u"a.txt"})), std::nullopt);
    EXPECT_EQ(whyNoUndo(fresh.form()), UndoRefusal{});
}

TEST(Undo, DeclinedRenamesNothing) {
    FormTestBed bed;
    commit(bed.open({u"a.txt"}), {u"b.txt"});
    ScriptedQuestions questions;
    questions.undoAnswer = false;
    undoLastCommit(bed.form(), questions);
    EXPECT_EQ(bed.namesOnDisk(), Names{u"b.txt"});
    // A declined undo must not leave an undo journal behind, and the commit stays open to undo
    // with its one file.
    EXPECT_FALSE(bed.baseDir.exists(encodeFileName(kUndoJournalFileName)));
    EXPECT_EQ(undoableFileCount(bed.form()), 1u);
}

// Stopped after 2 of 4 renames: the rest keep their names, the journal and the report say so,
// and the undo takes back what was done.
TEST(Cancel, ACommitStoppedInTheMiddleKeepsTheRestAndCanBeUndone) {
    FormTestBed bed;
    Form1& form = bed.open(kOld);
    StoppingProgress progress(2);
    // Keeps the form's own progress so that it can be put back before the undo, which would
    // otherwise run under the stopping one.
    WorkProgress* const none = form.progress;
    form.progress = &progress;
    commit(form, {u"w.txt", u"x.txt", u"y.txt", u"z.txt"});

    // The commit, then the reads of the folder view afterwards, which nothing may stop.
    ASSERT_FALSE(progress.kinds.empty());
    EXPECT_EQ(progress.kinds[0], WorkKind::Commit);
    // The total is the number of planned renames, not the 2 that are reached.
    EXPECT_EQ(progress.totals[0], 4u);
    for (std::size_t k = 1; k < progress.kinds.size(); ++k) {
        EXPECT_EQ(progress.kinds[k], WorkKind::FolderReadAgain);
    }
    // Each piece of work that was begun was also ended, the stopped commit included.
    EXPECT_EQ(progress.ended, static_cast<int>(progress.kinds.size()));
    EXPECT_EQ(bed.namesOnDisk(), (Names{u"c.txt", u"d.txt", u"w.txt", u"x.txt"}));
    const Journal journal = journalAt(bed, kJournalFileName);
    EXPECT_TRUE(journal.cancelled);
    // A cancelled commit still closes its journal, so both flags are set together.
    EXPECT_TRUE(journal.finished);
    // a.txt and b.txt were renamed, so index 2, c.txt, is the first pair not reached.
    EXPECT_EQ(journal.results[2].outcome, PairOutcome::NotReached);
    EXPECT_EQ(bed.messages.told, (testing::Notices{WorkCancelled{JournalKind::Commit, 2, 4}}));

    form.progress = none;
    ScriptedQuestions questions;
    undoLastCommit(form, questions);
    EXPECT_EQ(questions.undoCounts, std::vector<std::size_t>{2});
    EXPECT_EQ(bed.namesOnDisk(), kOld);
}

TEST(Cancel, AnUndoStoppedInTheMiddleCanBeUndoneOnceMore) {
    FormTestBed bed;
    Form1& form = bed.open(kOld);
    commit(form, {u"w.txt", u"x.txt", u"y.txt", u"z.txt"});
    StoppingProgress progress(1);
    WorkProgress* const none = form.progress;
    form.progress = &progress;
    ScriptedQuestions questions;
    undoLastCommit(form, questions);
    EXPECT_EQ(bed.namesOnDisk(), (Names{u"d.txt", u"w.txt", u"x.txt", u"y.txt"}));
    EXPECT_TRUE(journalAt(bed, kUndoJournalFileName).cancelled);
    EXPECT_EQ(bed.messages.told, (testing::Notices{WorkCancelled{JournalKind::Undo, 1, 4}}));

    form.progress = none;
    // Four files were renamed and one has been taken back, which leaves 3.
    EXPECT_EQ(undoableFileCount(form), 3u);
    undoLastCommit(form, questions);
    EXPECT_EQ(bed.namesOnDisk(), kOld);
}

}  // namespace
}  // namespace minamori
