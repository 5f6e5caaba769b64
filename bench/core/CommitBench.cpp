// The commit (Command2) of a folder whose every name loses its head, side by side with a bare
// loop of renameat2(RENAME_NOREPLACE) calls doing the same renames in the same order. Each
// repetition gets a fresh folder; only the renames (and, for the commit, its journal and its
// refresh of the folder view) are timed. The counters split the commit's time: reading_s the
// refresh's reading of folders, renaming_s the rename calls, journal_s the journal (its head
// written crash-safely, the records appended, the final sync).
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <stdio.h>  // renameat2
#include <unistd.h>
#include <utility>

#include <benchmark/benchmark.h>

#include "controls/NameOrder.h"
#include "engine/JournalWriter.h"
#include "form/Form1.h"
#include "handlers/rename/Commit.h"
#include "handlers/rename/ProvisionalRename.h"
#include "handlers/rename/StartupRecovery.h"
#include "handlers/rename/Undo.h"
#include "platform/FileNameCodec.h"
#include "platform/posix/PosixPlatform.h"
#include "support/BenchNames.h"
#include "support/BenchSizes.h"
#include "support/FaultPlatform.h"
#include "support/RecordingMessages.h"
#include "support/TempDir.h"
#include "wiring/Handlers.h"

namespace minamori::bench {
namespace {

using Clock = std::chrono::steady_clock;
using testing::FaultPlatform;
using testing::Operation;

double seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// A form on a fresh folder of the names, after the provisional renaming, ready to commit.
class CommitReady {
public:
    CommitReady(const testing::TempDir& base, const std::string& name,
                const std::vector<std::u16string>& names)
        : folder_(base.createFolderOfFiles(name, names)),
          posix_(base.platformOptions()),
          platform_(posix_),
          form_(withWorkingDirectory(base), messages_) {
        connectHandlers(form_);
        // As many threads as the program takes on this machine.
        platform_.cores = posix_.usableCores();
        form_.BaseDir = base.path16() + u"/";
        form_.Dir1.setPath(decodeFileName(folder_));
        form_.DeleteEntries[0] = kStrippedHead;
        form_.EntryCount = 1;
        onCommand1Click(form_);
        platform_.resetTimes();
        mountTableReadsBefore_ = platform_.callCount(Operation::Volumes);
    }

    // The click on Command2; its time.
    Clock::duration commit() {
        const auto start = Clock::now();
        onCommand2Click(form_);
        return Clock::now() - start;
    }

    // The undo of the commit just made, confirmed; its time.
    Clock::duration undo() {
        Yes yes;
        const auto start = Clock::now();
        undoLastCommit(form_, yes);
        return Clock::now() - start;
    }

    // The commit, ended as by a crash right before its last rename; the roll back that the
    // next start then runs, on a fresh form; the roll back's time.
    Clock::duration crashAndRollBack(std::size_t count) {
        struct ProcessEnded {};
        // The end is thrown from the last rename: on the commit's own thread.
        platform_.cores = 1;
        platform_.add({.operation = Operation::Rename,
                       .atCall = static_cast<int>(count),
                       .action = [](const std::u16string&) { throw ProcessEnded{}; }});
        try {
            onCommand2Click(form_);
        } catch (const ProcessEnded&) {
        }
        platform_.clearFaults();
        platform_.cores = posix_.usableCores();
        Form1 restarted(platform_, messages_);
        connectHandlers(restarted);
        restarted.BaseDir = form_.BaseDir;
        restarted.Dir1.setPath(decodeFileName(folder_));
        Yes rollBack;
        const auto start = Clock::now();
        offerRecovery(restarted, rollBack);
        const auto time = Clock::now() - start;
        rolledBack_ = restarted.File1.listCount() == static_cast<int>(count) &&
                      restarted.File1.list(0).starts_with(kStrippedHead);
        return time;
    }
    bool rolledBack() const { return rolledBack_; }

    // Every file under its old name again, nothing told.
    bool undidEveryFile(std::size_t count) const {
        return static_cast<std::size_t>(form_.File1.listCount()) == count &&
               messages_.told.empty() && form_.File1.list(0).starts_with(kStrippedHead);
    }

    bool renamedEveryFile(std::size_t count) const {
        return static_cast<std::size_t>(form_.File1.listCount()) == count &&
               messages_.told.empty() && !form_.File1.list(0).starts_with(kStrippedHead);
    }

    // The time the real platform spent reading folders, renaming files and writing the
    // journal during the commit, so that its renames can be told apart from its refresh of
    // the folder view and its journal; and how often it read the mount table.
    double readingSeconds() const {
        return seconds(platform_.timeIn(Operation::ListFiles) +
                       platform_.timeIn(Operation::ListSubfolders));
    }
    double renamingSeconds() const { return seconds(platform_.timeIn(Operation::Rename)); }
    double journalSeconds() const {
        return seconds(platform_.timeIn(Operation::WriteFile) +
                       platform_.timeIn(Operation::OpenForAppending) +
                       platform_.timeIn(Operation::Append));
    }
    int mountTableReads() const {
        return platform_.callCount(Operation::Volumes) - mountTableReadsBefore_;
    }

private:
    Platform& withWorkingDirectory(const testing::TempDir& base) {
        platform_.keepCalls = false;
        platform_.setWorkingDirectory(base.path16());
        return platform_;
    }

    // Says yes to the undo and rolls back unfinished work.
    class Yes : public UserQuestions {
    public:
        bool confirmUndo(std::size_t, std::size_t) override { return true; }
        RecoveryChoice askRecovery(const UnfinishedWork&) override {
            return RecoveryChoice::Rollback;
        }
    };

    bool rolledBack_ = false;
    std::string folder_;
    PosixPlatform posix_;
    FaultPlatform platform_;
    testing::RecordingMessages messages_;
    Form1 form_;
    int mountTableReadsBefore_ = 0;
};

void BM_Commit(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<std::u16string> names = headedNames(count);
    double readingSeconds = 0;   // the refresh's reading of folders
    double renamingSeconds = 0;  // the platform's rename calls
    double journalSeconds = 0;   // the journal: its head, its records, its sync
    double mountTableReads = 0;
    for (auto _ : state) {
        const testing::TempDir base;
        CommitReady ready(base, "files", names);
        state.SetIterationTime(seconds(ready.commit()));
        readingSeconds += ready.readingSeconds();
        renamingSeconds += ready.renamingSeconds();
        journalSeconds += ready.journalSeconds();
        mountTableReads += ready.mountTableReads();
        if (!ready.renamedEveryFile(count)) {
            state.SkipWithError("the commit did not rename every file");
            break;
        }
    }
    state.counters["reading_s"] =
        benchmark::Counter(readingSeconds, benchmark::Counter::kAvgIterations);
    state.counters["renaming_s"] =
        benchmark::Counter(renamingSeconds, benchmark::Counter::kAvgIterations);
    state.counters["journal_s"] =
        benchmark::Counter(journalSeconds, benchmark::Counter::kAvgIterations);
    state.counters["mount_table_reads"] =
        benchmark::Counter(mountTableReads, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_Commit)->Arg(10000)->Arg(100000)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(
    benchmark::kMillisecond);

// The journal of a commit alone, as the commit writes it: the head with every pair written
// crash-safely, one outcome record per pair, "finished" and the sync; no renames. Beside
// BM_Commit of the same count it shows what the journal adds to a commit.
void BM_CommitJournal(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<std::u16string> names = headedNames(count);
    const std::u16string_view head = kStrippedHead;
    std::vector<RenamePair> pairs;
    for (const auto& name : names) {
        pairs.push_back({name, name.substr(head.size())});
    }
    for (auto _ : state) {
        const testing::TempDir base;
        PosixPlatform platform(base.platformOptions());
        const auto start = Clock::now();
        const JournalHead journalHead =
            newJournalHead(JournalKind::Commit, base.path16() + u"/files", {}, pairs);
        JournalWriter journal(platform, base.path16() + u"/journal.txt", journalHead);
        for (std::size_t i = 0; i < count; ++i) {
            journal.record(i, {PairOutcome::Renamed, {}, {}});
        }
        journal.finish();
        state.SetIterationTime(seconds(Clock::now() - start));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_CommitJournal)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

enum class PathForm { FolderHandle, FullPath };

// The renames of the bare loop, prepared before it is timed: the names relative to an open
// handle of the folder (the least work for the kernel) or as full paths.
struct BareRenames {
    BareRenames(const std::string& folder, std::vector<std::u16string> names, PathForm form) {
        sortFileNames(names);  // the commit's order
        const std::u16string_view head = kStrippedHead;
        const std::string prefix = form == PathForm::FullPath ? folder + "/" : std::string();
        for (const auto& name : names) {
            renames.emplace_back(prefix + encodeFileName(name),
                                 prefix + encodeFileName(name.substr(head.size())));
        }
        folderFd = form == PathForm::FullPath
                       ? AT_FDCWD
                       : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    ~BareRenames() {
        if (folderFd != AT_FDCWD) {
            ::close(folderFd);
        }
    }
    BareRenames(const BareRenames&) = delete;
    BareRenames& operator=(const BareRenames&) = delete;

    // The loop; its time, or nothing when a rename failed.
    std::optional<Clock::duration> run() const {
        const auto start = Clock::now();
        for (const auto& [from, to] : renames) {
            if (::renameat2(folderFd, from.c_str(), folderFd, to.c_str(), RENAME_NOREPLACE) != 0) {
                return std::nullopt;
            }
        }
        return Clock::now() - start;
    }

    // The loop undone: each file back to its old name, the last renamed first.
    std::optional<Clock::duration> runBack() const {
        const auto start = Clock::now();
        for (auto rename = renames.rbegin(); rename != renames.rend(); ++rename) {
            if (::renameat2(folderFd, rename->second.c_str(), folderFd, rename->first.c_str(),
                            RENAME_NOREPLACE) != 0) {
                return std::nullopt;
            }
        }
        return Clock::now() - start;
    }

    std::vector<std::pair<std::string, std::string>> renames;
    int folderFd = AT_FDCWD;
};

void BM_BareRenameLoop(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto form = static_cast<PathForm>(state.range(1));
    const std::vector<std::u16string> names = headedNames(count);
    for (auto _ : state) {
        const testing::TempDir base;
        const BareRenames bare(base.createFolderOfFiles("files", names), names, form);
        const auto elapsed = bare.run();
        if (!elapsed) {
            state.SkipWithError("a bare rename failed");
            break;
        }
        state.SetIterationTime(seconds(*elapsed));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_BareRenameLoop)
    ->ArgNames({"files", "full_paths"})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The commit and the bare loop (on a folder handle) on two folders of the same names, timed in
// turns within each repetition, so that a machine busy with other work slows both alike: in
// turn one goes first, its folder made first as well (a folder made later finds more of the
// other's in the caches). The time is the commit's; bare_over_commit is the ratio that the
// commit is measured by (1 when it costs no more than the bare loop).
void BM_CommitAgainstBareLoop(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<std::u16string> names = headedNames(count);
    double commitSeconds = 0;
    double bareSeconds = 0;
    bool bareFirst = false;
    for (auto _ : state) {
        const testing::TempDir base;
        std::optional<CommitReady> ready;
        std::optional<BareRenames> bare;
        const auto makeBare = [&] {
            bare.emplace(base.createFolderOfFiles("bare", names), names, PathForm::FolderHandle);
        };
        std::optional<Clock::duration> bareTime;
        Clock::duration commitTime{};
        if (bareFirst) {
            makeBare();
            ready.emplace(base, "files", names);
            bareTime = bare->run();
            commitTime = ready->commit();
        } else {
            ready.emplace(base, "files", names);
            makeBare();
            commitTime = ready->commit();
            bareTime = bare->run();
        }
        bareFirst = !bareFirst;
        if (!bareTime || !ready->renamedEveryFile(count)) {
            state.SkipWithError("a rename failed");
            break;
        }
        state.SetIterationTime(seconds(commitTime));
        commitSeconds += seconds(commitTime);
        bareSeconds += seconds(*bareTime);
    }
    state.counters["bare_s"] = benchmark::Counter(bareSeconds, benchmark::Counter::kAvgIterations);
    state.counters["bare_over_commit"] = commitSeconds > 0 ? bareSeconds / commitSeconds : 0;
}
BENCHMARK(BM_CommitAgainstBareLoop)
    ->Arg(100000)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The undo of a commit of 100,000 files, and the roll back of one that ended right before its
// last rename, each beside the commit of the same names made in the same repetition: the
// counters undo_over_commit and rollback_over_commit are at most 1 when neither takes longer
// than the commit. Beside them, the bare loop of the same renames and the bare loop back
// (bare_back_over_bare): what the file system alone asks more for the way back, where every
// name grows by its head again. The time is the undo's.
void BM_UndoAndRollBackAgainstCommit(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<std::u16string> names = headedNames(count);
    double commitSeconds = 0;
    double undoSeconds = 0;
    double rollbackSeconds = 0;
    double bareSeconds = 0;
    double bareBackSeconds = 0;
    for (auto _ : state) {
        const testing::TempDir base;
        CommitReady undone(base, "files", names);
        const Clock::duration commitTime = undone.commit();
        const Clock::duration undoTime = undone.undo();
        CommitReady crashed(base, "crashed", names);
        const Clock::duration rollbackTime = crashed.crashAndRollBack(count);
        const BareRenames bare(base.createFolderOfFiles("bare", names), names,
                               PathForm::FolderHandle);
        const auto bareTime = bare.run();
        const auto bareBackTime = bare.runBack();
        if (!undone.undidEveryFile(count) || !crashed.rolledBack() || !bareTime || !bareBackTime) {
            state.SkipWithError("the undo or the roll back left a file under its new name");
            break;
        }
        state.SetIterationTime(seconds(undoTime));
        commitSeconds += seconds(commitTime);
        undoSeconds += seconds(undoTime);
        rollbackSeconds += seconds(rollbackTime);
        bareSeconds += seconds(*bareTime);
        bareBackSeconds += seconds(*bareBackTime);
    }
    state.counters["bare_back_over_bare"] = bareSeconds > 0 ? bareBackSeconds / bareSeconds : 0;
    state.counters["commit_s"] =
        benchmark::Counter(commitSeconds, benchmark::Counter::kAvgIterations);
    state.counters["rollback_s"] =
        benchmark::Counter(rollbackSeconds, benchmark::Counter::kAvgIterations);
    state.counters["undo_over_commit"] = commitSeconds > 0 ? undoSeconds / commitSeconds : 0;
    state.counters["rollback_over_commit"] =
        commitSeconds > 0 ? rollbackSeconds / commitSeconds : 0;
}
BENCHMARK(BM_UndoAndRollBackAgainstCommit)
    ->Arg(100000)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A million files: three repetitions, each with its own fresh folder.
[[maybe_unused]] const bool kMillionRegistered = registerForAMillion([] {
    benchmark::RegisterBenchmark("BM_Commit", BM_Commit)
        ->Arg(kMillion)
        ->Iterations(1)
        ->Repetitions(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BareRenameLoop", BM_BareRenameLoop)
        ->ArgNames({"files", "full_paths"})
        ->Args({kMillion, 0})
        ->Iterations(1)
        ->Repetitions(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
});

}  // namespace
}  // namespace minamori::bench
