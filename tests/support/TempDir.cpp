#include "support/TempDir.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

#include "platform/FileNameCodec.h"

namespace minamori::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
    // mkdtemp overwrites the six X's in place, so the pattern must be a writable string;
    // afterwards it holds the real path.
    std::string pattern = (fs::temp_directory_path() / "minamori-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have taken away access to the root, and without owner rights remove_all could not
    // list or empty it. Both calls take an error code, because a destructor must not throw.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

std::u16string TempDir::path16() const {
    return decodeFileName(path_);
}

std::string TempDir::pathOf(std::string_view relative) const {
    return path_ + "/" + std::string(relative);
}

std::u16string TempDir::path16Of(std::string_view relative) const {
    return decodeFileName(pathOf(relative));
}

void TempDir::createFile(std::string_view relative, std::string_view content) const {
    std::ofstream out(pathOf(relative), std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // One check covers a failed open and a failed write, since a stream stays in its failed state.
    if (!out) {
        throw std::runtime_error("cannot create test file " + std::string(relative));
    }
}

void TempDir::createFiles(const std::vector<std::string>& relatives) const {
    for (const auto& relative : relatives) {
        createFile(relative);
    }
}

void TempDir::createFolder(std::string_view relative) const {
    fs::create_directories(pathOf(relative));
}

std::string TempDir::createFolderOfFiles(std::string_view relative,
                                         const std::vector<std::u16string>& names) const {
    std::string folder = pathOf(relative);
    fs::create_directories(folder);
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        throw std::system_error(errno, std::generic_category(), "open " + folder);
    }
    for (const auto& name : names) {
        // Opening relative to the folder's descriptor avoids resolving the whole path for each
        // name. O_EXCL makes a name that occurs twice fail with EEXIST.
        const int fd = ::openat(folderFd, encodeFileName(name).c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            // errno is saved first because close may overwrite it.
            const int error = errno;
            ::close(folderFd);
            throw std::system_error(error, std::generic_category(), "create a file");
        }
        ::close(fd);
    }
    ::syncfs(folderFd);
    ::close(folderFd);
    return folder;
}

PosixPlatform::Options TempDir::platformOptions() const {
    PosixPlatform::Options options;
    options.lockPath = pathOf("instance.lock");
    // Never the user's own: what the program keeps there stays in the test's tree.
    options.stateFolder = pathOf("state/minamori");
    options.dataFolder = pathOf("data/minamori");
    return options;
}

std::string TempDir::readFile(std::string_view relative) const {
    std::ifstream in(pathOf(relative), std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read test file " + std::string(relative));
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempDir::exists(std::string_view relative) const {
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link counts as existing.
    return fs::exists(fs::symlink_status(pathOf(relative), ignored));
}

std::vector<std::string> TempDir::entries(std::string_view relative) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(relative.empty() ? path_ : pathOf(relative))) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace minamori::testing
