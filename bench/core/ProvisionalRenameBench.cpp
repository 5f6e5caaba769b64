// The provisional renaming (Command1) on folders held in memory, so that only the program's
// own work is timed: head mode against a full list of 997 entries, a folder where every name
// collides (also on a volume that folds case), and anywhere mode with a search text found in
// every name.
#include <memory>

#include <benchmark/benchmark.h>

#include "form/Form1.h"
#include "handlers/lists/ListFile.h"
#include "handlers/rename/ProvisionalRename.h"
#include "support/BenchNames.h"
#include "support/BenchSizes.h"
#include "support/MemoryPlatform.h"
#include "support/RecordingMessages.h"

namespace minamori::bench {
namespace {

enum class Mode { Head, Anywhere };
enum class Volume { KeepsCase, FoldsCase };

// The form is built on the platform and the messages, so it is declared last and destroyed first.
// It is a pointer because it is created only after the platform has been filled.
struct RenameSetup {
    testing::MemoryPlatform platform;
    testing::RecordingMessages messages;  // a run that told anything did not do its job
    std::unique_ptr<Form1> form;
};

std::unique_ptr<RenameSetup> setUp(std::vector<std::u16string> names,
                                   const std::vector<std::u16string>& listLines, Mode mode,
                                   Volume volume = Volume::KeepsCase) {
    auto setup = std::make_unique<RenameSetup>();
    if (volume == Volume::FoldsCase) {
        setup->platform.answerThatCaseFolds();
    }
    buildMemoryMachine(setup->platform, names, listLines);
    setup->form = std::make_unique<Form1>(setup->platform, setup->messages);
    Form1& form = *setup->form;
    form.BaseDir = kMemoryBaseDir;
    form.ListNumber = 1;
    LoadList(form);
    form.File1.initialize(kMemoryFolder);
    if (mode == Mode::Anywhere) {
        form.AnywhereMode = 1;
        form.ListTitle = kAnywhereSearchText;
        form.Replacement = kAnywhereReplacement;
    }
    return setup;
}

// Clicks again and again on one form without putting anything back, so from the second iteration
// on a click starts from the pending state and the text the previous one left. Setting up and
// loading the list happen before this and are not timed.
void run(benchmark::State& state, RenameSetup& setup) {
    Form1& form = *setup.form;
    for (auto _ : state) {
        onCommand1Click(form);
        benchmark::DoNotOptimize(form.Text1.text().data());
    }
    // The messages are not cleared between clicks, so a single one from any iteration, or from the
    // loading in setUp, is enough to fail the run.
    if (form.PendingRename != 1 || !setup.messages.told.empty()) {
        state.SkipWithError("the provisional renaming did not rewrite the names");
    }
    state.SetItemsProcessed(state.iterations() * form.File1.listCount());
}

void BM_HeadModeFullList(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto setup = setUp(realisticNames(count), fullListLines(), Mode::Head);
    // A shorter list would give the head search less to compare and make the time look better than
    // it is. Returning here keeps the timed loop from being entered after the error.
    if (setup->form->EntryCount != Form1::kMaxEntryCount) {
        state.SkipWithError("the full list did not load 997 entries");
        return;
    }
    run(state, *setup);
}
BENCHMARK(BM_HeadModeFullList)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);

void BM_HeadModeCollisions(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    // Uses a list of its own, made to go with the colliding names, so the entry count is not
    // compared with the limit; the check in run still applies.
    const auto setup = setUp(collidingNames(count), collidingListLines(), Mode::Head);
    run(state, *setup);
}
BENCHMARK(BM_HeadModeCollisions)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond);

void BM_HeadModeCollisionsFoldingCase(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto setup =
        setUp(collidingNames(count), collidingListLines(), Mode::Head, Volume::FoldsCase);
    if (!setup->form->File1.heldFolder()->foldsLetterCase()) {
        state.SkipWithError("the folder does not fold case");
        return;
    }
    run(state, *setup);
}
BENCHMARK(BM_HeadModeCollisionsFoldingCase)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AnywhereModeEveryName(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    // Loads the same names and list as the head mode benchmark, so the two differ in the mode and
    // the texts setUp assigns for it.
    const auto setup = setUp(realisticNames(count), fullListLines(), Mode::Anywhere);
    run(state, *setup);
}
BENCHMARK(BM_AnywhereModeEveryName)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Adds the largest size for two of the three benchmarks; the collisions stop at 300000 names.
[[maybe_unused]] const bool kMillionRegistered = registerForAMillion([] {
    benchmark::RegisterBenchmark("BM_HeadModeFullList", BM_HeadModeFullList)
        ->Arg(kMillion)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_AnywhereModeEveryName", BM_AnywhereModeEveryName)
        ->Arg(kMillion)
        ->Unit(benchmark::kMillisecond);
});

}  // namespace
}  // namespace minamori::bench
