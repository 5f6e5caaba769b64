// The least work the kernel can be given for a renaming of a folder: every file whose name
// begins with a head gets its name without it, by renameat2(RENAME_NOREPLACE) relative to an
// open handle of the folder, in the file list's order, with every name read and encoded before
// the clock starts. Prints "bare_loop<TAB>seconds".
//
//   minamori_bare_rename_loop FOLDER HEAD
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

#include "controls/NameOrder.h"
#include "platform/FileNameCodec.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: minamori_bare_rename_loop FOLDER HEAD\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    const std::string_view head = argv[2];
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        std::perror(folder.c_str());
        return 1;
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
    std::vector<std::pair<std::string, std::string>> renames;
    renames.reserve(names.size());
    for (const std::u16string& name : names) {
        std::string from = minamori::encodeFileName(name);
        std::string to = from.substr(head.size());
        renames.emplace_back(std::move(from), std::move(to));
    }
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [from, to] : renames) {
        if (::renameat2(folderFd, from.c_str(), folderFd, to.c_str(), RENAME_NOREPLACE) != 0) {
            std::perror(from.c_str());
            return 1;
        }
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    ::close(folderFd);
    std::printf("bare_loop\t%.3f\n", elapsed.count());
    return 0;
}
