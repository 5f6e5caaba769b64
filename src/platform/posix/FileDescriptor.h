#pragma once

#include <dirent.h>
#include <memory>
#include <string>
#include <string_view>

namespace minamori {

// An open POSIX file descriptor, closed when the object goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }

    // Closes now; returns close's errno, 0 on success.
    int close();

    // Gives the descriptor up without closing it.
    int release();

private:
    int fd_ = -1;
};

// An open folder stream, closed when the handle goes.
struct FolderCloser {
    void operator()(DIR* folder) const;
};
using FolderHandle = std::unique_ptr<DIR, FolderCloser>;

// Reads from fd to its end; returns 0, or the errno of the failed read.
int readToEnd(int fd, std::string& content);

// Writes all of bytes; returns 0, or the errno of the failed write.
int writeAll(int fd, std::string_view bytes);

}  // namespace minamori
