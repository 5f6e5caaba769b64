#include "platform/posix/AtomicWrite.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    explicit TemporaryFile(const std::string& folder) {
        // The leading "." keeps it out of the file list while it exists.
        constexpr int kAttempts = 100;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            path_ = folder + "/" + hiddenName("write");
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

void syncFolder(const std::string& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new content is in place by now; a folder that cannot be flushed (some file
    // systems refuse fsync on folders) only leaves the rename less durable.
    if (fd.isOpen()) {
        ::fsync(fd.get());
    }
}

}  // namespace

void replaceFileAtomically(const std::string& path, std::string_view bytes,
                           const std::u16string& displayPath) {
    const auto fail = [&](int error, std::string_view operation, ErrnoTarget target) {
        return PlatformError::fromErrno(error, target, displayPath, operation);
    };
    const std::string folder = folderOf(path);
    TemporaryFile temporary(folder);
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
