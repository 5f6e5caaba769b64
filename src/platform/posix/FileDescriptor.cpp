/*
 * Owns descriptors by value, with -1 as the empty state, and moves whole contents through raw
 * ones. Closing, releasing and moving out all leave -1 behind, so a number is closed at most once.
 * The two transfer loops borrow their descriptor and report failure as an errno value.
 */
#include "platform/posix/FileDescriptor.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace minamori {

FileDescriptor::~FileDescriptor() {
    close();
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // Without this test a self-move would close the descriptor it is meant to keep.
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

int FileDescriptor::close() {
    if (fd_ < 0) {
        return 0;
    }
    // The descriptor is gone after close even when it reports an error; never retry.
    const int result = ::close(std::exchange(fd_, -1));
    return result == 0 ? 0 : errno;
}

int FileDescriptor::release() {
    return std::exchange(fd_, -1);
}

void FolderCloser::operator()(DIR* folder) const {
    ::closedir(folder);
}

int readToEnd(int fd, std::string& content) {
    content.clear();
    struct stat status {};
    // Files of /proc report the size 0: the size is a hint only.
    std::size_t chunk = std::size_t{64} * 1024;
    // For a file of 10 bytes chunk is 11: the first read takes 10, the next returns 0, and the
    // final resize trims the string to 10.
    if (fstat(fd, &status) == 0 && status.st_size > 0) {
        chunk = static_cast<std::size_t>(status.st_size) + 1;
    }
    std::size_t used = 0;
    for (;;) {
        content.resize(used + chunk);
        const ssize_t got = ::read(fd, content.data() + used, chunk);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            content.clear();
            return error;
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    content.resize(used);
    return 0;
}

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        // A write may take only part of the bytes; the loop goes on with the rest. What was
        // written before an error stays written.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}  // namespace minamori
