// Every count and list the user reads after a commit, an undo or a recovery is what the engine
// did in that run, and agrees with the disk; one action, one message.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/JournalFiles.h"
#include "handlers/rename/Commit.h"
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
using testing::StoppingProgress;
using Names = std::vector<std::u16string>;

struct ProcessEnded {};

void commit(Form1& form, Names targets) {
    targets.emplace_back();
    form.NewNames = std::move(targets);
    form.PendingRename = 1;
    onCommand2Click(form);
}

Journal journalAt(const FormTestBed& bed, JournalKind kind) {
    const auto journal = parseJournal(bed.baseDir.readFile(
        encodeFileName(kind == JournalKind::Commit ? kJournalFileName : kUndoJournalFileName)));
    if (!journal) {
        ADD_FAILURE() << "no journal";
        return {};
    }
    return *journal;
}

const Names kOld{u"a1", u"a2", u"a3", u"a4", u"a5", u"a6"};
const Names kNew{u"b1", u"b2", u"b3", u"b4", u"b5", u"b6"};

// 中止 in the middle of an undo, then Ctrl+Z again: the second undo takes up the rest, and
// the files the first one restored are neither "changed since" nor "not restored".
TEST(TrueReports, AnUndoTakenUpAfterAStopReportsOnlyWhatItDid) {
    FormTestBed bed;
    Form1& form = bed.open(kOld);
    commit(form, kNew);
    StoppingProgress stopping(2);
    form.progress = &stopping;
    ScriptedQuestions questions;
    undoLastCommit(form, questions);
    form.resetProgress();
    EXPECT_EQ(bed.messages.told, (testing::Notices{WorkCancelled{JournalKind::Undo, 2, 6}}));
    EXPECT_EQ(bed.namesOnDisk(), (Names{u"a5", u"a6", u"b1", u"b2", u"b3", u"b4"}));

    bed.messages.told.clear();
    EXPECT_EQ(undoableFileCount(form), 4U);
    undoLastCommit(form, questions);

    EXPECT_EQ(questions.undoCounts, (std::vector<std::size_t>{6, 4}));
    EXPECT_EQ(bed.namesOnDisk(), kOld);
    EXPECT_TRUE(bed.messages.told.empty());
    // The journal of the second undo knows every file restored, the first undo's included.
    const Journal undo = journalAt(bed, JournalKind::Undo);
    EXPECT_EQ(undo.renamedCount(), 6U);
    EXPECT_TRUE(undo.finished);
    EXPECT_EQ(undoableFileCount(form), std::nullopt);
}

// A commit stopped after a failure tells both in one message.
TEST(TrueReports, OneActionTellsOneMessage) {
    FormTestBed bed;
    bed.platform.failOn(testing::Operation::Rename, u"a1", ErrorCode::PermissionDenied);
    Form1& form = bed.open(kOld);
    StoppingProgress stopping(3);
    form.progress = &stopping;
    commit(form, kNew);
    form.resetProgress();
    EXPECT_EQ(bed.messages.told,
              (testing::Notices{
                  WorkReport{{WorkCancelled{JournalKind::Commit, 3, 6},
                              RenamesFailed{{{u"a1", u"b1", ErrorCode::PermissionDenied}}}}}}));
    EXPECT_EQ(bed.namesOnDisk(), (Names{u"a1", u"a4", u"a5", u"a6", u"b2", u"b3"}));
}

// A crash in the middle of a large commit, after the journal had received the first outcomes;
// another file takes the old name of the first renamed one. The roll back cannot give that
// file its old name back and says so, and the journal still knows it was renamed.
TEST(TrueReports, ARollBackWithAnOldNameTakenAgainCountsAsTheDiskHolds) {
    constexpr std::size_t kCount = 8000;  // the outcomes reach the file in blocks of 64 KiB
    constexpr std::size_t kCrashAt = 7000;
    Names olds;
    Names news;
    for (std::size_t i = 0; i < kCount; ++i) {
        const std::string digits = std::to_string(10000 + i);
        olds.push_back(u"a" + std::u16string(digits.begin(), digits.end()));
        news.push_back(u"b" + std::u16string(digits.begin(), digits.end()));
    }
    FormTestBed bed;
    testing::FaultPlatform crashing(bed.posix);
    crashing.keepCalls = false;
    crashing.add({.operation = testing::Operation::Rename,
                  .atCall = static_cast<int>(kCrashAt) + 1,
                  .action = [](const std::u16string&) { throw ProcessEnded{}; }});
    EXPECT_THROW(commit(bed.open(olds, &crashing), news), ProcessEnded);
    ASSERT_EQ(
        parseJournal(bed.baseDir.readFile(encodeFileName(kJournalFileName)))->results[0].outcome,
        PairOutcome::Renamed);
    bed.baseDir.createFile("files/a10000", "newcomer");

    ScriptedQuestions questions;
    questions.recoveryAnswer = RecoveryChoice::Rollback;
    Form1& restarted = bed.restart();
    offerRecovery(restarted, questions);

    ASSERT_EQ(questions.recoveries.size(), 1U);
    EXPECT_EQ(questions.recoveries[0].renamed, kCrashAt);
    EXPECT_EQ(bed.contentOf(u"a10000"), "newcomer");
    EXPECT_EQ(bed.contentOf(u"b10000"), "a10000");
    EXPECT_EQ(bed.namesOnDisk().size(), kCount + 1);
    EXPECT_EQ(
        bed.messages.told,
        (testing::Notices{RecoveryDone{RecoveryChoice::Rollback,
                                       1,
                                       kCount - 1,
                                       0,
                                       false,
                                       {{u"b10000", u"a10000", ErrorCode::FileAlreadyExists}}}}));
    const Journal journal = journalAt(bed, JournalKind::Commit);
    EXPECT_TRUE(journal.finished);
    EXPECT_EQ(journal.results[0].outcome, PairOutcome::Renamed);
    EXPECT_EQ(journal.results[1].outcome, PairOutcome::Skipped);
}

// The disk fills up while the outcomes are appended: the renames are done, the user is told
// that the journal lacks its end, and the next start decides from the disk.
TEST(TrueReports, AFullDiskDuringTheOutcomesIsReportedAndTheNextStartDecides) {
    FormTestBed bed;
    Form1& form = bed.open(kOld);
    bed.platform.failOn(testing::Operation::Append, {}, ErrorCode::DiskFull);
    commit(form, kNew);
    bed.platform.clearFaults();

    EXPECT_EQ(bed.namesOnDisk(), kNew);
    EXPECT_EQ(bed.messages.told,
              (testing::Notices{JournalIncomplete{journalPath(bed.base(), JournalKind::Commit),
                                                  ErrorCode::DiskFull}}));
    EXPECT_FALSE(journalAt(bed, JournalKind::Commit).finished);

    ScriptedQuestions questions;
    questions.recoveryAnswer = RecoveryChoice::Leave;
    bed.messages.told.clear();
    offerRecovery(bed.restart(), questions);
    ASSERT_EQ(questions.recoveries.size(), 1U);
    EXPECT_EQ(questions.recoveries[0].renamed, kOld.size());
    EXPECT_EQ(bed.messages.told,
              (testing::Notices{RecoveryDone{RecoveryChoice::Leave, 6, 0, 0, false, {}}}));
    EXPECT_EQ(undoableFileCount(bed.form()), 6U);
}

}  // namespace
}  // namespace minamori
