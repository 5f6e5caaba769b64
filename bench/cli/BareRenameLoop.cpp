// The least work the kernel can be given for a renaming of a folder: every file whose name
// begins with a head gets its name without it, by renameat2(RENAME_NOREPLACE) relative to an
// open handle of the folder, in the file list's order, with every name read and encoded before
// the clock starts. Prints "bare_loop<TAB>seconds".
//
//   minamori_bare_rename_loop [--plain] [--threads N] FOLDER HEAD [FOLDER...]
//
// With more folders, the loop goes through them one after another, or with --threads N on N
// threads, each taking the next folder not yet begun; the time is that of them all. --plain
// renames by renameat, which replaces a file under the new name, for volumes that know no
// RENAME_NOREPLACE (most network volumes): the least work any renamer can do there.
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "controls/NameOrder.h"
#include "platform/FileNameCodec.h"

namespace {

struct FolderRenames {
    int folderFd = -1;
    std::vector<std::pair<std::string, std::string>> renames;
};

bool readFolder(const std::string& folder, std::string_view head, FolderRenames& out) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        std::perror(folder.c_str());
        return false;
    }
    std::vector<std::u16string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.starts_with(head)) {
            names.push_back(minamori::decodeFileName(name));
        }
    }
    ::closedir(listing);
    minamori::sortFileNames(names);
    out.renames.reserve(names.size());
    for (const std::u16string& name : names) {
        std::string from = minamori::encodeFileName(name);
        std::string to = from.substr(head.size());
        out.renames.emplace_back(std::move(from), std::move(to));
    }
    out.folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return out.folderFd >= 0;
}

bool renameAll(const FolderRenames& folder, bool plain) {
    for (const auto& [from, to] : folder.renames) {
        const int done =
            plain ? ::renameat(folder.folderFd, from.c_str(), folder.folderFd, to.c_str())
                  : ::renameat2(folder.folderFd, from.c_str(), folder.folderFd, to.c_str(),
                                RENAME_NOREPLACE);
        if (done != 0) {
            std::perror(from.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned threads = 0;  // 0: the folders one after another on this thread
    int first = 1;
    const bool plain = argc > 1 && std::strcmp(argv[1], "--plain") == 0;
    if (plain) {
        ++first;
    }
    if (argc > first + 1 && std::strcmp(argv[first], "--threads") == 0) {
        const std::string_view given = argv[first + 1];
        const auto [end, error] =
            std::from_chars(given.data(), given.data() + given.size(), threads);
        if (error != std::errc() || end != given.data() + given.size() || threads == 0) {
            std::fputs("minamori_bare_rename_loop: --threads takes a number above 0\n", stderr);
            return 2;
        }
        first += 2;
    }
    if (argc - first < 2) {
        std::fputs(
            "usage: minamori_bare_rename_loop [--plain] [--threads N] FOLDER HEAD [FOLDER...]\n",
            stderr);
        return 2;
    }
    const std::string_view head = argv[first + 1];
    std::vector<std::string> folders{argv[first]};
    for (int i = first + 2; i < argc; ++i) {
        folders.emplace_back(argv[i]);
    }
    std::vector<FolderRenames> work(folders.size());
    for (std::size_t f = 0; f < folders.size(); ++f) {
        if (!readFolder(folders[f], head, work[f])) {
            return 1;
        }
    }
    std::atomic<bool> failed{false};
    const auto start = std::chrono::steady_clock::now();
    if (threads == 0) {
        for (const FolderRenames& folder : work) {
            if (!renameAll(folder, plain)) {
                return 1;
            }
        }
    } else {
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t) {
            pool.emplace_back([&] {
                for (std::size_t f = next++; f < work.size(); f = next++) {
                    if (!renameAll(work[f], plain)) {
                        failed = true;
                    }
                }
            });
        }
        for (std::thread& thread : pool) {
            thread.join();
        }
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    for (const FolderRenames& folder : work) {
        ::close(folder.folderFd);
    }
    if (failed) {
        return 1;
    }
    std::printf("bare_loop\t%.3f\n", elapsed.count());
    return 0;
}
