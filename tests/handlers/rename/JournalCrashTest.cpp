// The process ending in the middle of a commit or an undo, at every position, and the next
// start's recovery with each choice: every file is then on disk exactly once, with its
// content, under its old or its new name, and the journal says what was done.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "handlers/rename/Commit.h"
#include "handlers/rename/StartupRecovery.h"
#include "handlers/rename/Undo.h"
#include "platform/FileNameCodec.h"
#include "rules/Journal.h"
#include "rules/PairsOnDisk.h"
#include "support/FaultPlatform.h"
#include "support/FormTestBed.h"
#include "support/RenameByPath.h"
#include "support/ScriptedQuestions.h"

namespace minamori {
namespace {

using testing::FormTestBed;
using testing::ScriptedQuestions;
using Names = std::vector<std::u16string>;

// Thrown where the process would have been killed: nothing after it runs, no handler
// catches it.
struct ProcessEnded {};

enum class CrashPoint {
    BeforeRename,  // the rename was not made
    AfterRename,   // the rename was made, its outcome not recorded
    InHop,         // between the two steps of a case-only rename: the file under the hop name
};

const char* labelOf(CrashPoint point) {
    switch (point) {
        case CrashPoint::BeforeRename:
            return "before the rename";
        case CrashPoint::AfterRename:
            return "after the rename";
        case CrashPoint::InHop:
            return "in the hop";
    }
    return "";
}

constexpr std::size_t kFileCount = 12;

std::u16string numbered(char16_t letter, std::size_t i) {
    return {letter,
            static_cast<char16_t>(u'0' + i / 10),
            static_cast<char16_t>(u'0' + i % 10),
            u'.',
            u't',
            u'x',
            u't'};
}

// f00.txt .. f11.txt. The even ones get fresh names (every fourth a change of letter case only,
// which passes through the hop name), each odd one takes the name the file before it gives up,
// so that the order of the renames matters.
Names oldNames() {
    Names names;
    for (std::size_t i = 0; i < kFileCount; ++i) {
        names.push_back(numbered(u'f', i));
    }
    return names;
}

Names newNames() {
    Names names;
    for (std::size_t i = 0; i < kFileCount; ++i) {
        std::u16string name = i % 2 == 0 ? numbered(u'g', i) : numbered(u'f', i - 1);
        if (i % 4 == 0) {
            name = numbered(u'F', i);
            name.replace(name.size() - 3, 3, u"TXT");
        }
        names.push_back(name);
    }
    return names;
}

// Whether the rename of file i changes letter case only, and so passes through the hop name.
bool hopsAt(std::size_t i) {
    return isCaseOnlyChange(oldNames()[i], newNames()[i]);
}

void commitAll(Form1& form) {
    form.NewNames = newNames();
    form.NewNames.emplace_back();
    form.PendingRename = 1;
    onCommand2Click(form);
}

// Every file once, with its content (its old name), under the name expected of it.
void expectFilesUnder(const FormTestBed& bed, const std::vector<bool>& underNewName) {
    const Names onDisk = bed.namesOnDisk();
    ASSERT_EQ(onDisk.size(), kFileCount) << "a file is lost, doubled or left hidden";
    std::map<std::string, std::u16string> nameByContent;
    for (const auto& name : onDisk) {
        ASSERT_TRUE(nameByContent.emplace(bed.contentOf(name), name).second);
    }
    const Names olds = oldNames();
    const Names news = newNames();
    for (std::size_t i = 0; i < kFileCount; ++i) {
        const auto found = nameByContent.find(encodeFileName(olds[i]));
        ASSERT_NE(found, nameByContent.end()) << encodeFileName(olds[i]) << " is lost";
        EXPECT_EQ(found->second, underNewName[i] ? news[i] : olds[i]) << encodeFileName(olds[i]);
    }
}

Journal journalAt(const FormTestBed& bed, std::u16string_view name) {
    const auto journal = parseJournal(bed.baseDir.readFile(encodeFileName(name)));
    if (!journal) {
        ADD_FAILURE() << "no journal";
        return {};
    }
    return *journal;
}

// Ends the process at the crashAt-th rename (counted from 0). The hop name of a case-only
// rename is read from the journal, written before the first rename.
void endProcessAt(testing::FaultPlatform& platform, FormTestBed& bed, std::size_t crashAt,
                  CrashPoint point, std::u16string_view journalName) {
    platform.add({.operation = testing::Operation::Rename,
                  .atCall = static_cast<int>(crashAt) + 1,
                  .afterDone = point == CrashPoint::AfterRename,
                  .action = [&bed, point, journalName](const std::u16string& path) {
                      if (point == CrashPoint::InHop) {
                          const std::size_t slash = path.rfind(u'/');
                          testing::renameByPath(bed.posix, path.substr(0, slash),
                                                path.substr(slash + 1),
                                                journalAt(bed, journalName).head.hopName);
                      }
                      throw ProcessEnded{};
                  }});
}

// The journal after the recovery: finished, with the choice and every file's place.
void expectJournalRecorded(const Journal& journal, RecoveryChoice choice,
                           const std::vector<bool>& underNewName) {
    EXPECT_TRUE(journal.finished);
    EXPECT_EQ(journal.recovery, choice);
    ASSERT_EQ(journal.results.size(), kFileCount);
    for (std::size_t i = 0; i < kFileCount; ++i) {
        EXPECT_EQ(journal.results[i].outcome == PairOutcome::Renamed, underNewName[i]) << i;
    }
}

constexpr RecoveryChoice kChoices[] = {RecoveryChoice::Finish, RecoveryChoice::Rollback,
                                       RecoveryChoice::Leave};
constexpr CrashPoint kPoints[] = {CrashPoint::BeforeRename, CrashPoint::AfterRename,
                                  CrashPoint::InHop};

const char* labelOf(RecoveryChoice choice) {
    return choice == RecoveryChoice::Finish     ? "finish"
           : choice == RecoveryChoice::Rollback ? "roll back"
                                                : "leave";
}

TEST(JournalCrash, ACommitEndedAtAnyPositionIsRecoveredByEachChoice) {
    for (std::size_t crashAt = 0; crashAt < kFileCount; ++crashAt) {
        for (const CrashPoint point : kPoints) {
            if (point == CrashPoint::InHop && !hopsAt(crashAt)) {
                continue;
            }
            for (const RecoveryChoice choice : kChoices) {
                SCOPED_TRACE(std::to_string(crashAt) + " " + labelOf(point) + ", " +
                             labelOf(choice));
                FormTestBed bed;
                testing::FaultPlatform crashing(bed.posix);
                endProcessAt(crashing, bed, crashAt, point, kJournalFileName);
                Form1& form = bed.open(oldNames(), &crashing);
                EXPECT_THROW(commitAll(form), ProcessEnded);
                EXPECT_FALSE(journalAt(bed, kJournalFileName).finished);

                Form1& restarted = bed.restart();
                ScriptedQuestions questions;
                questions.recoveryAnswer = choice;
                offerRecovery(restarted, questions);

                const std::size_t renamedBefore = crashAt + (point == CrashPoint::AfterRename);
                ASSERT_EQ(questions.recoveries.size(), 1u);
                EXPECT_EQ(questions.recoveries[0].kind, JournalKind::Commit);
                EXPECT_EQ(questions.recoveries[0].folder, bed.folder());
                EXPECT_EQ(questions.recoveries[0].total, kFileCount);
                EXPECT_EQ(questions.recoveries[0].renamed, renamedBefore);
                std::vector<bool> underNew(kFileCount);
                for (std::size_t i = 0; i < kFileCount; ++i) {
                    underNew[i] = choice == RecoveryChoice::Finish ||
                                  (choice == RecoveryChoice::Leave && i < renamedBefore);
                }
                expectFilesUnder(bed, underNew);
                expectJournalRecorded(journalAt(bed, kJournalFileName), choice, underNew);
                const auto renamedNow =
                    static_cast<std::size_t>(std::count(underNew.begin(), underNew.end(), true));
                EXPECT_EQ(bed.messages.told,
                          (testing::Notices{RecoveryDone{
                              choice, renamedNow, kFileCount - renamedNow, 0, false, {}}}));
                Names shown = restarted.File1.items();
                std::sort(shown.begin(), shown.end());
                EXPECT_EQ(shown, bed.namesOnDisk());

                // Asked once only.
                offerRecovery(bed.restart(), questions);
                EXPECT_EQ(questions.recoveries.size(), 1u);
            }
        }
    }
}

TEST(JournalCrash, AnUndoEndedAtAnyPositionIsRecoveredByEachChoice) {
    for (std::size_t crashAt = 0; crashAt < kFileCount; ++crashAt) {
        for (const CrashPoint point : kPoints) {
            // The undo runs in reverse order: its pair crashAt is file 11 - crashAt.
            if (point == CrashPoint::InHop && !hopsAt(kFileCount - 1 - crashAt)) {
                continue;
            }
            for (const RecoveryChoice choice : kChoices) {
                SCOPED_TRACE(std::to_string(crashAt) + " " + labelOf(point) + ", " +
                             labelOf(choice));
                FormTestBed bed;
                commitAll(bed.open(oldNames()));
                testing::FaultPlatform crashing(bed.posix);
                endProcessAt(crashing, bed, crashAt, point, kUndoJournalFileName);
                ScriptedQuestions questions;
                EXPECT_THROW(undoLastCommit(bed.restart(&crashing), questions), ProcessEnded);

                Form1& restarted = bed.restart();
                questions.recoveryAnswer = choice;
                offerRecovery(restarted, questions);

                // The undo runs in reverse order: its pair j is file 11 - j.
                const std::size_t undoneBefore = crashAt + (point == CrashPoint::AfterRename);
                ASSERT_EQ(questions.recoveries.size(), 1u);
                EXPECT_EQ(questions.recoveries[0].kind, JournalKind::Undo);
                EXPECT_EQ(questions.recoveries[0].renamed, undoneBefore);
                std::vector<bool> underNew(kFileCount);
                std::vector<bool> undoPairRenamed(kFileCount);
                for (std::size_t j = 0; j < kFileCount; ++j) {
                    undoPairRenamed[j] = choice == RecoveryChoice::Finish ||
                                         (choice == RecoveryChoice::Leave && j < undoneBefore);
                    underNew[kFileCount - 1 - j] = !undoPairRenamed[j];
                }
                expectFilesUnder(bed, underNew);
                expectJournalRecorded(journalAt(bed, kUndoJournalFileName), choice,
                                      undoPairRenamed);
                // A rolled back undo leaves the whole commit to undo again, one left as it is
                // the files it did not reach (as a stopped undo does); a finished one used it.
                const auto count = undoableFileCount(restarted);
                if (choice == RecoveryChoice::Finish ||
                    (choice == RecoveryChoice::Leave && undoneBefore == kFileCount)) {
                    EXPECT_EQ(count, std::nullopt);
                } else {
                    EXPECT_EQ(count, choice == RecoveryChoice::Rollback
                                         ? kFileCount
                                         : kFileCount - undoneBefore);
                }
            }
        }
    }
}

// The recovery itself ended at any position: after a commit ended at file 6 (renamed), the
// recovery that finishes (files 7 to 11) or rolls back (files 6 to 0) is ended before, after or
// in the hop of each of its renames, and the next start recovers again with each choice.
TEST(JournalCrash, ARecoveryEndedAtAnyPositionIsRecoveredAgain) {
    constexpr std::size_t kCommitRenamed = 7;
    for (const RecoveryChoice first : {RecoveryChoice::Finish, RecoveryChoice::Rollback}) {
        const std::size_t steps =
            first == RecoveryChoice::Finish ? kFileCount - kCommitRenamed : kCommitRenamed;
        for (std::size_t k = 0; k < steps; ++k) {
            // The file of the recovery's rename k.
            const std::size_t file =
                first == RecoveryChoice::Finish ? kCommitRenamed + k : kCommitRenamed - 1 - k;
            for (const CrashPoint point : kPoints) {
                if (point == CrashPoint::InHop && !hopsAt(file)) {
                    continue;
                }
                for (const RecoveryChoice second : kChoices) {
                    SCOPED_TRACE(std::string(labelOf(first)) + " ended at its rename " +
                                 std::to_string(k) + " " + labelOf(point) + ", then " +
                                 labelOf(second));
                    FormTestBed bed;
                    testing::FaultPlatform crashing(bed.posix);
                    endProcessAt(crashing, bed, kCommitRenamed - 1, CrashPoint::AfterRename,
                                 kJournalFileName);
                    EXPECT_THROW(commitAll(bed.open(oldNames(), &crashing)), ProcessEnded);

                    testing::FaultPlatform crashingAgain(bed.posix);
                    endProcessAt(crashingAgain, bed, k, point, kJournalFileName);
                    ScriptedQuestions questions;
                    questions.recoveryAnswer = first;
                    EXPECT_THROW(offerRecovery(bed.restart(&crashingAgain), questions),
                                 ProcessEnded);

                    // Where the files are when the first recovery ended.
                    std::vector<bool> underNew(kFileCount);
                    for (std::size_t i = 0; i < kFileCount; ++i) {
                        underNew[i] = i < kCommitRenamed;
                    }
                    for (std::size_t j = 0; j < k; ++j) {
                        const std::size_t done = first == RecoveryChoice::Finish
                                                     ? kCommitRenamed + j
                                                     : kCommitRenamed - 1 - j;
                        underNew[done] = first == RecoveryChoice::Finish;
                    }
                    if (point == CrashPoint::AfterRename) {
                        underNew[file] = first == RecoveryChoice::Finish;
                    }
                    if (point == CrashPoint::InHop) {
                        underNew[file] = false;  // out of the hop, a left file takes its old name
                    }
                    const auto renamedNow = static_cast<std::size_t>(
                        std::count(underNew.begin(), underNew.end(), true));

                    Form1& restarted = bed.restart();
                    questions.recoveryAnswer = second;
                    bed.messages.told.clear();
                    offerRecovery(restarted, questions);

                    ASSERT_EQ(questions.recoveries.size(), 2U);
                    EXPECT_EQ(questions.recoveries[1].renamed, renamedNow);
                    for (std::size_t i = 0; i < kFileCount; ++i) {
                        if (second != RecoveryChoice::Leave) {
                            underNew[i] = second == RecoveryChoice::Finish;
                        }
                    }
                    expectFilesUnder(bed, underNew);
                    expectJournalRecorded(journalAt(bed, kJournalFileName), second, underNew);
                    const auto finalNew = static_cast<std::size_t>(
                        std::count(underNew.begin(), underNew.end(), true));
                    EXPECT_EQ(bed.messages.told,
                              (testing::Notices{RecoveryDone{
                                  second, finalNew, kFileCount - finalNew, 0, false, {}}}));
                }
            }
        }
    }
}

}  // namespace
}  // namespace minamori
