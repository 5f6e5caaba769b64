#include "platform/posix/AtomicWrite.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/HiddenName.h"
#include "platform/PlatformError.h"
#include "platform/posix/FileDescriptor.h"

namespace minamori {

namespace {

// The folder part of a native path: "." for a bare name, "/" for a file in the root.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The temporary file: removed again unless the rename made it the target.
class TemporaryFile {
public:
    // The first name tried is the one of the file replaced (hiddenNameFor), so that a start-up
    // finds what a killed write left without listing the folder; random ones follow.
    TemporaryFile(const std::string& folder, std::string_view fileName) {
        // The leading "." keeps it out of the file list while it exists.
        constexpr int kAttempts = 100;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            path_ = folder + "/" +
                    (attempt == 0 ? hiddenNameFor(kWriteFilePurpose, fileName)
                                  : hiddenName(kWriteFilePurpose));
            // 0666 lets the umask decide the mode of a new file, as for any other new file.
            const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                fd_ = FileDescriptor(fd);
                return;
            }
            if (errno != EEXIST) {
                error_ = errno;
                path_.clear();
                return;
            }
        }
        error_ = EEXIST;
        path_.clear();
    }
    ~TemporaryFile() {
        fd_.close();
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int openError() const { return error_; }
    const std::string& path() const { return path_; }
    FileDescriptor& fd() { return fd_; }
    void keep() { path_.clear(); }

private:
    std::string path_;
    FileDescriptor fd_;
    int error_ = 0;
};

// The text of a symbolic link. Some file systems report no size for their links, so the
// buffer grows until the text fits.
std::string linkText(const std::string& link, const std::u16string& displayPath) {
    std::string text(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(link.c_str(), text.data(), text.size());
        if (length < 0) {
            throw PlatformError::fromErrno(errno, ErrnoTarget::File, displayPath, "readlink");
        }
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

// The file that a save of path replaces: path itself, or the file its symbolic links lead to
// (a list kept in a synced folder and linked from the working directory). Replacing the link
// with a file would cut it off from the file it points to. A link that leads nowhere yet
// leads to the file to create. As the system does, more than 40 links in a row are a loop.
std::string fileBehindLinks(const std::string& path, const std::u16string& displayPath) {
    constexpr int kMaxLinks = 40;
    std::string current = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return current;  // a file, something else the rename reports, or nothing yet
        }
        const std::string target = linkText(current, displayPath);
        if (target.starts_with('/')) {
            current = target;
            continue;
        }
        std::string folder = folderOf(current);
        folder += '/';
        folder += target;
        current = std::move(folder);
    }
    throw PlatformError::fromErrno(ELOOP, ErrnoTarget::File, displayPath, "readlink");
}

void syncFolder(const std::string& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new content is in place by now; a folder that cannot be flushed (some file
    // systems refuse fsync on folders) only leaves the rename less durable.
    if (fd.isOpen()) {
        ::fsync(fd.get());
    }
}

}  // namespace

std::string fileReplacedBy(const std::string& path, const std::u16string& displayPath) {
    return fileBehindLinks(path, displayPath);
}

void replaceFileAtomically(const std::string& linkOrFile, std::string_view bytes,
                           const std::u16string& displayPath) {
    const auto fail = [&](int error, std::string_view operation, ErrnoTarget target) {
        return PlatformError::fromErrno(error, target, displayPath, operation);
    };
    // The temporary file goes into the folder of the file replaced, so that the rename stays
    // within one file system.
    const std::string path = fileReplacedBy(linkOrFile, displayPath);
    const std::string folder = folderOf(path);
    TemporaryFile temporary(folder, std::string_view(path).substr(path.rfind('/') + 1));
    if (temporary.openError() != 0) {
        // A missing folder is a path not found.
        throw fail(temporary.openError(), "open", ErrnoTarget::Folder);
    }
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        // Keeping the mode is best effort: some file systems have no modes to set.
        ::fchmod(temporary.fd().get(), old.st_mode & 07777);
    }
    if (const int error = writeAll(temporary.fd().get(), bytes); error != 0) {
        throw fail(error, "write", ErrnoTarget::File);
    }
    if (::fsync(temporary.fd().get()) != 0) {
        throw fail(errno, "fsync", ErrnoTarget::File);
    }
    if (const int error = temporary.fd().close(); error != 0) {
        throw fail(error, "close", ErrnoTarget::File);
    }
    if (::rename(temporary.path().c_str(), path.c_str()) != 0) {
        throw fail(errno, "rename", ErrnoTarget::File);
    }
    temporary.keep();
    syncFolder(folder);
}

}  // namespace minamori
