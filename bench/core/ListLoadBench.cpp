// LoadList of a full list (997 entries) and of a list file of 100,000 pattern lines, most of
// which the entry limit drops.
#include <benchmark/benchmark.h>

#include "form/Form1.h"
#include "handlers/lists/ListFile.h"
#include "support/BenchNames.h"
#include "support/MemoryPlatform.h"
#include "support/RecordingMessages.h"

namespace minamori::bench {
namespace {

void runLoad(benchmark::State& state, const std::vector<std::u16string>& lines) {
    testing::MemoryPlatform platform;
    testing::RecordingMessages messages;
    // The empty braces stand for the file names: the load is measured without any files in the
    // folder.
    buildMemoryMachine(platform, {}, lines);
    Form1 form(platform, messages);
    // LoadList receives nothing but the form, so the base folder and the list number must be set
    // on it first.
    form.BaseDir = kMemoryBaseDir;
    form.ListNumber = 1;
    for (auto _ : state) {
        LoadList(form);
        benchmark::DoNotOptimize(form.EntryCount);
    }
    // Checks the count left by the last load: 991 entries pass, 990 turn the run into an error.
    if (form.EntryCount < 991) {
        state.SkipWithError("the list did not load its entries");
    }
    // Two lines are left out of the count, so 1002 lines make 1000 items per load. The size is
    // unsigned, so the vector must hold at least two lines.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size() - 2));
}

void BM_LoadListFull(benchmark::State& state) {
    runLoad(state, fullListLines());
}
BENCHMARK(BM_LoadListFull)->Unit(benchmark::kMicrosecond);

// The rate is per line of the file, including lines the entry limit drops, and not per entry kept.
void BM_LoadListLongFile(benchmark::State& state) {
    runLoad(state, longListLines(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_LoadListLongFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace minamori::bench
