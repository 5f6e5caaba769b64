// Reading a folder into the file list, side by side with the bare system calls: opendir,
// readdir and a stat of every entry, the names kept in a vector.
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>

#include <benchmark/benchmark.h>

#include "controls/FileList.h"
#include "platform/FileNameCodec.h"
#include "platform/posix/PosixPlatform.h"
#include "support/BenchNames.h"
#include "support/BenchSizes.h"
#include "support/TempDir.h"

namespace minamori::bench {
namespace {

// One folder of realistic names for each size, made once and removed at exit.
const std::string& folderOf(std::size_t count) {
    // Both variables are static because the benchmark library may call a benchmark function
    // several times while it settles on an iteration count. The files are written on the first
    // call for a size only, and both benchmarks of that size then read the very same folder.
    static testing::TempDir base;
    static std::map<std::size_t, std::string> folders;
    auto found = folders.find(count);
    if (found == folders.end()) {
        found = folders
                    .emplace(count, base.createFolderOfFiles("files-" + std::to_string(count),
                                                             realisticNames(count)))
                    .first;
    }
    // The reference stays good when other sizes are added later, since a std::map does not move
    // its elements on insertion.
    return found->second;
}

void BM_ReadFolderIntoFileList(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::string& folder = folderOf(count);
    static testing::TempDir lockFolder;
    PosixPlatform platform(lockFolder.platformOptions());
    FileList files(platform);
    // The list is pointed at the folder before the clock starts, so an iteration measures a
    // refresh of a list already set up. From the second iteration on, the list still holds the
    // names of the refresh before.
    files.initialize(decodeFileName(folder));
    for (auto _ : state) {
        files.refresh();
        benchmark::DoNotOptimize(files.items().data());
    }
    // Looks at the last refresh only, after the timing. A count that differs in either direction
    // marks the run as an error, as its time would belong to other work than the bare loop's.
    if (static_cast<std::size_t>(files.listCount()) != count) {
        state.SkipWithError("the file list did not read every file");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_ReadFolderIntoFileList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BareReaddirStat(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::string& folder = folderOf(count);
    // Declared outside the loop because the vector of names dies with its iteration, while the
    // check below needs the last count.
    std::size_t files = 0;
    for (auto _ : state) {
        // A new vector without reserved space each time, so its growth is part of the measured
        // time.
        std::vector<std::string> names;
        DIR* handle = ::opendir(folder.c_str());
        while (const dirent* entry = ::readdir(handle)) {
            struct stat status {};
            // The name is looked up relative to the open handle, which spares the kernel the walk
            // along the full path. readdir also returns "." and "..", so 10000 files cost 10002
            // stat calls; the regular file test then drops those two. A symbolic link is examined
            // itself, not its target, and is not counted.
            if (::fstatat(::dirfd(handle), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(status.st_mode)) {
                names.emplace_back(entry->d_name);
            }
        }
        ::closedir(handle);
        files = names.size();
        benchmark::DoNotOptimize(names.data());
    }
    if (files != count) {
        state.SkipWithError("the bare loop did not read every file");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_BareReaddirStat)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The registration runs in the initializer of this constant, during static initialization. The
// names repeat those registered above, so the larger size is listed as a further argument of the
// same benchmarks.
[[maybe_unused]] const bool kMillionRegistered = registerForAMillion([] {
    benchmark::RegisterBenchmark("BM_ReadFolderIntoFileList", BM_ReadFolderIntoFileList)
        ->Arg(kMillion)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BareReaddirStat", BM_BareReaddirStat)
        ->Arg(kMillion)
        ->Unit(benchmark::kMillisecond);
});

}  // namespace
}  // namespace minamori::bench
