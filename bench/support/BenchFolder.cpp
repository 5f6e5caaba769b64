#include "support/BenchFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/FileNameCodec.h"

namespace minamori::bench {

namespace fs = std::filesystem;

BenchFolder::BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "minamori-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    path_ = pattern;
}

BenchFolder::~BenchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::u16string BenchFolder::path16() const {
    return decodeFileName(path_);
}

std::string BenchFolder::createFolderOfFiles(const std::string& name,
                                             const std::vector<std::u16string>& names) const {
    const std::string folder = path_ + "/" + name;
    if (::mkdir(folder.c_str(), 0700) != 0) {
        throw std::system_error(errno, std::generic_category(), "mkdir " + folder);
    }
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        throw std::system_error(errno, std::generic_category(), "open " + folder);
    }
    for (const auto& file : names) {
        const int fd = ::openat(folderFd, encodeFileName(file).c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int error = errno;
            ::close(folderFd);
            throw std::system_error(error, std::generic_category(), "create a file");
        }
        ::close(fd);
    }
    ::close(folderFd);
    return folder;
}

}  // namespace minamori::bench
