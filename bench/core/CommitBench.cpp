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

#include "app/Form1.h"
#include "app/Handlers.h"
#include "platform/FileNameCodec.h"
#include "platform/NameOrder.h"
#include "rename/Commit.h"
#include "rename/ProvisionalRename.h"
#include "support/BenchFolder.h"
#include "support/BenchNames.h"
#include "support/FolderPlatform.h"
#include "support/SilentMessages.h"

namespace minamori::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The real platform, with the time it spends reading folders summed up, so that the commit's
// renames can be told apart from its refresh of the folder view.
class ListingTimer : public FolderPlatform {
public:
    using FolderPlatform::FolderPlatform;

    std::vector<std::u16string> listFiles(const std::u16string& folder) override {
        const auto start = Clock::now();
        auto names = FolderPlatform::listFiles(folder);
        listing += Clock::now() - start;
        return names;
    }

    Clock::duration listing{};
};

double seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

void BM_Commit(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<std::u16string> names = headedNames(count);
    double renameSeconds = 0;
    for (auto _ : state) {
        const BenchFolder base;
        const std::string folder = base.createFolderOfFiles("files", names);
        ListingTimer platform(base.path());
        SilentMessages messages;
        Form1 form(platform, messages);
        connectHandlers(form);
        form.BaseDir = base.path16() + u"/";
        form.Dir1.setPath(decodeFileName(folder));
        form.DeleteEntries[0] = kStrippedHead;
        form.EntryCount = 1;
        onCommand1Click(form);

        platform.listing = {};
        const auto start = Clock::now();
        onCommand2Click(form);
        const auto elapsed = Clock::now() - start;
        state.SetIterationTime(seconds(elapsed));
        renameSeconds += seconds(elapsed - platform.listing);

        if (static_cast<std::size_t>(form.File1.listCount()) != count || !messages.told.empty() ||
            form.File1.list(0).starts_with(kStrippedHead)) {
            state.SkipWithError("the commit did not rename every file");
            break;
        }
    }
    state.counters["renames_s"] = benchmark::Counter(renameSeconds, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_Commit)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_BareRenameLoop(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<std::u16string> names = headedNames(count);
    sortFileNames(names);  // the commit's order
    std::vector<std::pair<std::string, std::string>> renames;
    const std::u16string_view head = kStrippedHead;
    for (const auto& name : names) {
        renames.emplace_back(encodeFileName(name), encodeFileName(name.substr(head.size())));
    }
    for (auto _ : state) {
        const BenchFolder base;
        const std::string folder = base.createFolderOfFiles("files", names);
        const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const auto start = Clock::now();
        for (const auto& [from, to] : renames) {
            if (::renameat2(folderFd, from.c_str(), folderFd, to.c_str(), RENAME_NOREPLACE) != 0) {
                state.SkipWithError("a bare rename failed");
                break;
            }
        }
        state.SetIterationTime(seconds(Clock::now() - start));
        ::close(folderFd);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_BareRenameLoop)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace minamori::bench
