// The commit (Command2) of a folder whose every name loses its head, side by side with a bare
// loop of renameat2(RENAME_NOREPLACE) calls doing the same renames in the same order. Each
// repetition gets a fresh folder; only the renames (and, for the commit, its refresh of the
// folder view) are timed.
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <stdio.h>  // renameat2
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "controls/NameOrder.h"
#include "form/Form1.h"
#include "handlers/rename/Commit.h"
#include "handlers/rename/ProvisionalRename.h"
#include "platform/FileNameCodec.h"
#include "support/BenchFolder.h"
#include "support/BenchNames.h"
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
    void renameWithoutReplacing(const std::u16string& folder, const std::u16string& from,
                                const std::u16string& to) override {
        timed(renaming, [&] { FolderPlatform::renameWithoutReplacing(folder, from, to); });
    }

    Clock::duration reading{};
    Clock::duration renaming{};
};

double seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

void BM_Commit(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<std::u16string> names = headedNames(count);
    double readingSeconds = 0;   // the refresh's reading of folders
    double renamingSeconds = 0;  // the platform's rename calls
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
        const auto start = Clock::now();
        onCommand2Click(form);
        const auto elapsed = Clock::now() - start;
        state.SetIterationTime(seconds(elapsed));
        readingSeconds += seconds(platform.reading);
        renamingSeconds += seconds(platform.renaming);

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
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_Commit)->Arg(10000)->Arg(100000)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(
    benchmark::kMillisecond);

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

}  // namespace
}  // namespace minamori::bench
