// The platform's speed on large folders: listing and sorting 100,000 names, sweeping them for
// stale temporary files, and converting a large list file and a long line of characters that
// CP932 cannot hold. Run: cmake --preset bench && cmake
// --build --preset bench && build/bench/bench/PlatformBench
#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "controls/NameOrder.h"
#include "platform/Cp932.h"
#include "platform/FileNameCodec.h"
#include "platform/posix/PosixPlatform.h"
#include "rules/OwnFileNames.h"

namespace minamori {
namespace {

constexpr int kFiles = 100'000;

std::string nameNumber(int i) {
    // Mixed case and a Japanese part, so that folding and tie-breaking both take part.
    return (i % 2 == 0 ? "File_" : "file_") + std::to_string((i * 7919) % kFiles) +
           "_\xE3\x81\x82.txt";
}

// A folder of kFiles empty files, made once and removed at exit.
class LargeFolder {
public:
    LargeFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "minamori-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
        for (int i = 0; i < kFiles; ++i) {
            const int fd =
                ::open((path_ + "/" + nameNumber(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    ~LargeFolder() { std::filesystem::remove_all(path_); }
    LargeFolder(const LargeFolder&) = delete;
    LargeFolder& operator=(const LargeFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const LargeFolder& largeFolder() {
    static const LargeFolder folder;
    return folder;
}

void listFilesOfALargeFolder(benchmark::State& state) {
    PosixPlatform::Options options;
    options.lockPath = largeFolder().path() + "/.lock";
    PosixPlatform platform(options);
    const std::u16string folder = decodeFileName(largeFolder().path());
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform.listFiles(folder));
    }
}
BENCHMARK(listFilesOfALargeFolder)->Unit(benchmark::kMillisecond);

// What the start-up adds when BaseDir itself is a large folder (a first start there): the
// look for stale temporary files of the program's own 22 files, none of them there. It must
// not grow with the folder.
void removeStaleWriteFilesOfALargeFolder(benchmark::State& state) {
    PosixPlatform::Options options;
    options.lockPath = largeFolder().path() + "/.lock";
    PosixPlatform platform(options);
    const std::u16string folder = decodeFileName(largeFolder().path());
    for (auto _ : state) {
        platform.removeStaleWriteFiles(folder, ownFileNames());
    }
}
BENCHMARK(removeStaleWriteFilesOfALargeFolder)->Unit(benchmark::kMillisecond);

void sortManyNames(benchmark::State& state) {
    std::vector<std::u16string> names;
    names.reserve(kFiles);
    for (int i = 0; i < kFiles; ++i) {
        names.push_back(decodeFileName(nameNumber(i)));
    }
    std::shuffle(names.begin(), names.end(), std::mt19937(932));
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = names;
        state.ResumeTiming();
        sortFileNames(copy);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(sortManyNames)->Unit(benchmark::kMillisecond);

std::u16string largeListText() {
    std::u16string text;
    for (int i = 0; i < 100'000; ++i) {
        text += u"【削除】パターン ～＼①ｱ*\r\n";
    }
    return text;
}

void encodeALargeListFile(benchmark::State& state) {
    const std::u16string text = largeListText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(encodeCp932(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(encodeALargeListFile)->Unit(benchmark::kMillisecond);

// A line of the given length in which every character is one CP932 cannot hold (é), or every
// other one (é and あ): each is written as "?". The time per character must not grow with the
// line, and stay near that of a line CP932 holds.
void encodeALineCp932CannotHold(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    const bool mixed = state.range(1) != 0;
    std::u16string line;
    for (std::size_t i = 0; i < length; ++i) {
        line += mixed && i % 2 == 1 ? u'あ' : u'é';
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(encodeCp932(line));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * length));
}
BENCHMARK(encodeALineCp932CannotHold)
    ->ArgNames({"chars", "mixed"})
    ->ArgsProduct({{1024, 8192, 65536}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void decodeALargeListFile(benchmark::State& state) {
    const std::string bytes = encodeCp932(largeListText());
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeCp932(bytes));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(decodeALargeListFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace minamori
