// The process ending in the middle of a job of several folders renamed on several threads (its
// commit, its undo, its recovery), at every position, and the next start's recovery with each
// choice: every file is then on disk exactly once, with its content, under its old or its new
// name, and what the recovery reports is what the disk shows.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/RenameEngine.h"
#include "platform/FileNameCodec.h"
#include "platform/posix/PosixPlatform.h"
#include "rules/PairsOnDisk.h"
#include "rules/WorkProgress.h"
#include "support/FaultPlatform.h"
#include "support/TempDir.h"

namespace minamori {
namespace {

constexpr std::size_t kFolders = 3;
constexpr std::size_t kFilesPerFolder = 4;
constexpr std::size_t kRenames = kFolders * kFilesPerFolder;
constexpr unsigned kThreads = 3;
const char* const kFolderNames[kFolders] = {"a", "b", "c"};

// In each folder f0 -> g0, f1 -> f0, f2 -> g2, f3 -> f2: a file takes the name the one before
// it gives up, so that the order within a folder matters.
std::vector<RenamePair> folderPairs() {
    return {{u"f0", u"g0"}, {u"f1", u"f0"}, {u"f2", u"g2"}, {u"f3", u"f2"}};
}

// Where the process ends: before the rename is made, or after it was made and before its
// outcome was recorded.
enum class CrashPoint { BeforeRename, AfterRename };

// The work that is cut short.
enum class Cut {
    Commit,          // the job's commit
    Undo,            // the undo of the finished job
    FinishRecovery,  // the recovery that finishes a commit cut after its 6th rename
    RollbackRecovery,
};

const char* labelOf(Cut cut) {
    switch (cut) {
        case Cut::Commit:
            return "commit";
        case Cut::Undo:
            return "undo";
        case Cut::FinishRecovery:
            return "finishing recovery";
        case Cut::RollbackRecovery:
            return "rolling back recovery";
    }
    return "";
}

const char* labelOf(RecoveryChoice choice) {
    return choice == RecoveryChoice::Finish     ? "finish"
           : choice == RecoveryChoice::Rollback ? "roll back"
                                                : "leave";
}

// The renames the cut work was to make (the recovery of a commit cut after its 6th rename
// makes the other 6, or gives back those 6).
std::size_t stepsOf(Cut cut) {
    return cut == Cut::Commit || cut == Cut::Undo ? kRenames : kRenames / 2;
}

class JobCrash {
public:
    JobCrash() : posix_(optionsIn(temp_)) {
        std::filesystem::create_directory(temp_.pathOf("work"));
        for (const char* name : kFolderNames) {
            const std::string folder = temp_.pathOf(name);
            std::filesystem::create_directory(folder);
            for (const RenamePair& pair : folderPairs()) {
                std::ofstream(folder + "/" + encodeFileName(pair.from))
                    << name << "/" << encodeFileName(pair.from);
            }
        }
    }

    std::u16string workDir() const { return temp_.path16Of("work"); }

    // The job's commit through platform, on several threads unless told.
    EngineRun commit(Platform& platform, unsigned threads = kThreads) {
        std::vector<std::unique_ptr<HeldFolder>> held;
        std::vector<FolderRenames> folders;
        for (const char* name : kFolderNames) {
            held.push_back(platform.holdFolder(temp_.path16Of(name)));
            folders.push_back({held.back().get(), temp_.path16Of(name), folderPairs()});
        }
        NoProgress progress;
        return commitJob(platform, workDir(), std::move(folders), progress, threads);
    }

    // The undo of the job, asked from its last folder, through platform.
    void undo(Platform& platform) {
        const FolderIdentity identity = posix_.holdFolder(temp_.path16Of("c"))->identity();
        const std::optional<UndoPlan> plan = planUndo(platform, workDir(), identity);
        ASSERT_TRUE(plan.has_value());
        ASSERT_EQ(plan->toUndo(), kRenames);
        const UndoableFiles files = filesStillRenamed(platform, *plan);
        ASSERT_EQ(files.folderCount, kFolders);
        NoProgress progress;
        undoCommit(platform, workDir(), *plan, files, progress, kThreads);
    }

    std::optional<UnfinishedJournal> unfinished(Platform& platform) {
        return findUnfinishedJournal(platform, workDir()).unfinished;
    }

    RecoveryRun recover(Platform& platform, RecoveryChoice choice) {
        std::optional<UnfinishedJournal> found = unfinished(platform);
        if (!found) {
            ADD_FAILURE() << "no unfinished journal";
            return {};
        }
        NoProgress progress;
        return recoverUnfinished(platform, *found, choice, progress, kThreads);
    }

    // Ends the process at the nth rename from now (counted from 0) on whichever thread makes
    // it.
    static void endProcessAt(testing::FaultPlatform& platform, std::size_t n, CrashPoint point) {
        platform.add({.operation = testing::Operation::Rename,
                      .atCall = static_cast<int>(n) + 1,
                      .afterDone = point == CrashPoint::AfterRename,
                      .action = [&platform](const std::u16string&) { platform.endProcess(); }});
    }

    // Every file of the job once, with its content, under its old or new name: the names of
    // the files under their new names ("a/f1" for a/f1 -> a/f0).
    std::vector<std::string> filesUnderNewNames() const {
        std::vector<std::string> underNew;
        for (const char* name : kFolderNames) {
            const std::string folder = temp_.pathOf(name);
            std::map<std::string, std::string> nameByContent;
            std::size_t onDisk = 0;
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                ++onDisk;
                std::ifstream in(entry.path());
                const std::string content{std::istreambuf_iterator<char>(in), {}};
                EXPECT_TRUE(nameByContent.emplace(content, entry.path().filename()).second)
                    << content << " is doubled";
            }
            EXPECT_EQ(onDisk, kFilesPerFolder) << name << ": a file is lost, doubled or hidden";
            for (const RenamePair& pair : folderPairs()) {
                const std::string file = std::string(name) + "/" + encodeFileName(pair.from);
                const auto found = nameByContent.find(file);
                if (found == nameByContent.end()) {
                    ADD_FAILURE() << file << " is lost";
                    continue;
                }
                if (found->second == encodeFileName(pair.to)) {
                    underNew.push_back(file);
                } else {
                    EXPECT_EQ(found->second, encodeFileName(pair.from)) << file;
                }
            }
        }
        return underNew;
    }

    Platform& posix() { return posix_; }

private:
    static PosixPlatform::Options optionsIn(const testing::TempDir& temp) {
        PosixPlatform::Options options;
        options.stateFolder = temp.pathOf("state");
        options.dataFolder = temp.pathOf("data");
        return options;
    }

    testing::TempDir temp_;
    PosixPlatform posix_;
};

// Cuts the work short at its nth rename; what it had renamed by then in the job (the files
// under their new names), as the disk and the journal's places both tell.
std::size_t cutShort(JobCrash& job, Cut cut, std::size_t n, CrashPoint point) {
    testing::FaultPlatform crashing(job.posix());
    switch (cut) {
        case Cut::Commit:
            JobCrash::endProcessAt(crashing, n, point);
            job.commit(crashing);
            break;
        case Cut::Undo:
            job.commit(job.posix());
            JobCrash::endProcessAt(crashing, n, point);
            job.undo(crashing);
            break;
        case Cut::FinishRecovery:
        case Cut::RollbackRecovery: {
            testing::FaultPlatform first(job.posix());
            // On one thread, so that the recovery has kRenames / 2 renames to make either way.
            JobCrash::endProcessAt(first, kRenames / 2 - 1, CrashPoint::AfterRename);
            job.commit(first, 1);
            JobCrash::endProcessAt(crashing, n, point);
            job.recover(crashing, cut == Cut::FinishRecovery ? RecoveryChoice::Finish
                                                             : RecoveryChoice::Rollback);
            break;
        }
    }
    EXPECT_TRUE(crashing.processEnded());
    const std::size_t underNew = job.filesUnderNewNames().size();
    const std::optional<UnfinishedJournal> waiting = job.unfinished(job.posix());
    if (!waiting) {
        ADD_FAILURE() << "no unfinished journal after the cut";
        return underNew;
    }
    EXPECT_EQ(waiting->folders.size(), kFolders);
    // An undo's new names are the commit's old ones.
    const std::size_t renamed = countPlaces(waiting->places, PairPlace::New);
    EXPECT_EQ(cut == Cut::Undo ? kRenames - renamed : renamed, underNew);
    return underNew;
}

TEST(JobCrash, WorkOverSeveralFoldersEndedAtAnyPositionIsRecoveredByEachChoice) {
    for (const Cut cut : {Cut::Commit, Cut::Undo, Cut::FinishRecovery, Cut::RollbackRecovery}) {
        for (std::size_t n = 0; n < stepsOf(cut); ++n) {
            for (const CrashPoint point : {CrashPoint::BeforeRename, CrashPoint::AfterRename}) {
                for (const RecoveryChoice choice :
                     {RecoveryChoice::Finish, RecoveryChoice::Rollback, RecoveryChoice::Leave}) {
                    SCOPED_TRACE(std::string(labelOf(cut)) + " ended at its rename " +
                                 std::to_string(n) +
                                 (point == CrashPoint::AfterRename ? " after" : " before") +
                                 " it, then " + labelOf(choice));
                    JobCrash job;
                    const std::size_t underNewBefore = cutShort(job, cut, n, point);

                    const RecoveryRun run = job.recover(job.posix(), choice);

                    const std::size_t underNew = job.filesUnderNewNames().size();
                    EXPECT_EQ(run.underNew + run.underOld, kRenames);
                    EXPECT_EQ(run.missing, 0U);
                    EXPECT_TRUE(run.failed.empty());
                    // The journal's new names are the commit's old ones after an undo.
                    EXPECT_EQ(cut == Cut::Undo ? run.underOld : run.underNew, underNew);
                    const bool finishesTheCommit = cut == Cut::Undo
                                                       ? choice == RecoveryChoice::Rollback
                                                       : choice == RecoveryChoice::Finish;
                    const bool undoesTheCommit = cut == Cut::Undo
                                                     ? choice == RecoveryChoice::Finish
                                                     : choice == RecoveryChoice::Rollback;
                    if (finishesTheCommit) {
                        EXPECT_EQ(underNew, kRenames);
                    } else if (undoesTheCommit) {
                        EXPECT_EQ(underNew, 0U);
                    } else {
                        EXPECT_EQ(underNew, underNewBefore);
                    }
                    // Asked once only.
                    EXPECT_FALSE(job.unfinished(job.posix()).has_value());
                }
            }
        }
    }
}

}  // namespace
}  // namespace minamori
