// The commit (Command2) of a folder whose every name loses its head, side by side with a bare
// loop of renameat2(RENAME_NOREPLACE) calls doing the same renames in the same order. Each
// repetition gets a fresh folder; only the renames (and, for the commit, its journal and its
// refresh of the folder view) are timed. The counters split the commit's time: reading_s the
// refresh's reading of folders, renaming_s the rename calls, journal_s the journal (its head
// written crash-safely, the records appended, the final sync).
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <stdio.h>  // renameat2
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "controls/NameOrder.h"
#include "form/Form1.h"
#include "handlers/journal/JournalWriter.h"
#include "handlers/rename/Commit.h"
#include "handlers/rename/ProvisionalRename.h"
#include "platform/FileNameCodec.h"
#include "support/BenchFolder.h"
#include "support/BenchNames.h"
#include "support/BenchSizes.h"
#include "support/FolderPlatform.h"
#include "support/SilentMessages.h"
#include "wiring/Handlers.h"

namespace minamori::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Runs operation and adds the time it took to sum.
template <typename Operation>
auto timed(Clock::duration& sum, const Operation& operation) {
    struct Adder {
        Clock::duration& sum;
        Clock::time_point start = Clock::now();
        ~Adder() { sum += Clock::now() - start; }
    } adder{sum};
    return operation();
}

// The real platform, with the time it spends reading folders and renaming files summed up,
// so that the commit's renames can be told apart from its refresh of the folder view.
class TimingPlatform : public FolderPlatform {
public:
    using FolderPlatform::FolderPlatform;

    std::vector<std::u16string> listFiles(const std::u16string& folder) override {
        return timed(reading, [&] { return FolderPlatform::listFiles(folder); });
    }
    std::vector<std::u16string> listSubfolders(const std::u16string& folder) override {
        return timed(reading, [&] { return FolderPlatform::listSubfolders(folder); });
    }
    void renameWithoutReplacingVia(const std::u16string& folder, const std::u16string& from,
                                   const std::u16string& to,
                                   const std::u16string& hopName) override {
        timed(renaming,
              [&] { FolderPlatform::renameWithoutReplacingVia(folder, from, to, hopName); });
    }
    void writeFileAtomically(const std::u16string& path, std::string_view bytes) override {
        timed(journaling, [&] { FolderPlatform::writeFileAtomically(path, bytes); });
    }
    std::unique_ptr<AppendingFile> openForAppending(const std::u16string& path) override {
        auto file = timed(journaling, [&] { return FolderPlatform::openForAppending(path); });
        return std::make_unique<TimedAppends>(std::move(file), journaling);
    }

    Clock::duration reading{};
    Clock::duration renaming{};
    Clock::duration journaling{};  // writing the journal's head, its records and its sync

private:
    class TimedAppends : public AppendingFile {
    public:
        TimedAppends(std::unique_ptr<AppendingFile> inner, Clock::duration& sum)
            : inner_(std::move(inner)), sum_(sum) {}
        void append(std::string_view bytes) override {
            timed(sum_, [&] { inner_->append(bytes); });
        }
        void sync() override {
            timed(sum_, [&] { inner_->sync(); });
        }

    private:
        std::unique_ptr<AppendingFile> inner_;
        Clock::duration& sum_;
    };
};

double seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

void BM_Commit(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<std::u16string> names = headedNames(count);
    double readingSeconds = 0;   // the refresh's reading of folders
    double renamingSeconds = 0;  // the platform's rename calls
    double journalSeconds = 0;   // the journal: its head, its records, its sync
    for (auto _ : state) {
        const BenchFolder base;
        const std::string folder = base.createFolderOfFiles("files", names);
        TimingPlatform platform(base.path());
        SilentMessages messages;
        Form1 form(platform, messages);
        connectHandlers(form);
        form.BaseDir = base.path16() + u"/";
        form.Dir1.setPath(decodeFileName(folder));
        form.DeleteEntries[0] = kStrippedHead;
        form.EntryCount = 1;
        onCommand1Click(form);

        platform.reading = {};
        platform.renaming = {};
        platform.journaling = {};
        const auto start = Clock::now();
        onCommand2Click(form);
        const auto elapsed = Clock::now() - start;
        state.SetIterationTime(seconds(elapsed));
        readingSeconds += seconds(platform.reading);
        renamingSeconds += seconds(platform.renaming);
        journalSeconds += seconds(platform.journaling);

        if (static_cast<std::size_t>(form.File1.listCount()) != count || !messages.told.empty() ||
            form.File1.list(0).starts_with(kStrippedHead)) {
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
        const BenchFolder base;
        FolderPlatform platform(base.path());
        const auto start = Clock::now();
        const JournalHead journalHead =
            newJournalHead(JournalKind::Commit, base.path16() + u"/files", pairs);
        JournalWriter journal(platform, base.path16() + u"/journal.txt", journalHead);
        for (std::size_t i = 0; i < count; ++i) {
            journal.record(i, {PairOutcome::Renamed, 0, {}});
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

// The bare loop names the files either relative to an open handle of the folder (the least
// work for the kernel) or by full paths, as the program does.
void BM_BareRenameLoop(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto form = static_cast<PathForm>(state.range(1));
    std::vector<std::u16string> names = headedNames(count);
    sortFileNames(names);  // the commit's order
    const std::u16string_view head = kStrippedHead;
    for (auto _ : state) {
        const BenchFolder base;
        const std::string folder = base.createFolderOfFiles("files", names);
        const std::string prefix = form == PathForm::FullPath ? folder + "/" : std::string();
        std::vector<std::pair<std::string, std::string>> renames;
        for (const auto& name : names) {
            renames.emplace_back(prefix + encodeFileName(name),
                                 prefix + encodeFileName(name.substr(head.size())));
        }
        const int folderFd = form == PathForm::FullPath
                                 ? AT_FDCWD
                                 : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const auto start = Clock::now();
        for (const auto& [from, to] : renames) {
            if (::renameat2(folderFd, from.c_str(), folderFd, to.c_str(), RENAME_NOREPLACE) != 0) {
                state.SkipWithError("a bare rename failed");
                break;
            }
        }
        state.SetIterationTime(seconds(Clock::now() - start));
        if (folderFd != AT_FDCWD) {
            ::close(folderFd);
        }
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
