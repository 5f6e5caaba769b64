/*
 * Makes a uniquely named folder on the real disk in the constructor and deletes the whole tree in
 * the destructor. The static helpers take any path and don't use path_, so what they create
 * outside it is left for the caller to remove. A failed mkdtemp, mkdir, open or openat is thrown
 * as std::system_error with its errno.
 */
#include "support/BenchFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/FileNameCodec.h"

namespace minamori::bench {

namespace fs = std::filesystem;

BenchFolder::BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "minamori-bench-XXXXXX").string();
    // mkdtemp overwrites the X's inside pattern itself, so path_ can be taken from it only
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    path_ = pattern;
}

BenchFolder::~BenchFolder() {
    std::error_code ignored;
    // The error_code overload doesn't throw on a failed removal; an exception leaving the
    // destructor would end the program.
    fs::remove_all(path_, ignored);
}

std::u16string BenchFolder::path16() const {
    return decodeFileName(path_);
}

std::string BenchFolder::createFolderOfFiles(const std::string& name,
                                             const std::vector<std::u16string>& names) const {
    return createFolderOfFilesAt(path_ + "/" + name, names);
}

void BenchFolder::createFolder(const std::string& folder) {
    // mkdir makes just the last component, so the parent must exist; a folder already there is an
    // error.
    if (::mkdir(folder.c_str(), 0700) != 0) {
        throw std::system_error(errno, std::generic_category(), "mkdir " + folder);
    }
}

void BenchFolder::writeFile(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) {
        throw std::runtime_error("cannot write " + file);
    }
}

std::string BenchFolder::createFolderOfFilesAt(const std::string& folder,
                                               const std::vector<std::u16string>& names) {
    createFolder(folder);
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        throw std::system_error(errno, std::generic_category(), "open " + folder);
    }
    for (const auto& file : names) {
        // O_EXCL turns a name listed twice into an error instead of a folder with fewer files than
        // names.
        const int fd = ::openat(folderFd, encodeFileName(file).c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            // close may change errno, so the value is kept first.
            const int error = errno;
            ::close(folderFd);
            throw std::system_error(error, std::generic_category(), "create a file");
        }
        ::close(fd);
    }
    // Written back before anything is timed, so that no timed work shares the disk with the
    // write-back of the new folder.
    ::syncfs(folderFd);
    ::close(folderFd);
    return folder;
}

}  // namespace minamori::bench
