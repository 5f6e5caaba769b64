#include "platform/posix/PosixPlatform.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sched.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "platform/FileNameCodec.h"
#include "platform/HiddenName.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"
#include "platform/posix/AtomicWrite.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/FolderLock.h"
#include "platform/posix/MountTable.h"
#include "platform/posix/NoReplaceRename.h"
#include "platform/posix/ReadAhead.h"
#include "platform/posix/VolumeLabels.h"

namespace minamori {

namespace {

enum class EntryKind { File, Folder };

// The native bytes of a path; a path with characters that no file name can hold names no
// file, and is never encoded with substitutes that could name another one. Nor is a path with
// a NUL: the system would end it there and reach the folder before it.
std::string nativePath(const std::u16string& path, ErrorCode missing) {
    if (!isEncodableFileName(path) || path.find(u'\0') != std::u16string::npos) {
        throw PlatformError(missing, path, "no such file or folder");
    }
    return encodeFileName(path);
}

// Only a plain file is read: a named pipe would wait for a writer for ever, and a device such
// as /dev/zero would never end. Opening does not wait (O_NONBLOCK) so that the kind can be
// told first.
FileDescriptor openPlainFile(const std::string& path, const std::u16string& displayPath) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.isOpen()) {
        throw PlatformError::fromErrno(errno, ErrnoTarget::File, displayPath, "open");
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) {
        throw PlatformError::fromErrno(errno, ErrnoTarget::File, displayPath, "fstat");
    }
    if (!S_ISREG(status.st_mode)) {
        throw PlatformError(ErrorCode::PathFileAccessError, displayPath, "open: not a plain file");
    }
    return fd;
}

std::string readWholeFile(const std::string& path, const std::u16string& displayPath) {
    const FileDescriptor fd = openPlainFile(path, displayPath);
    std::string content;
    if (const int error = readToEnd(fd.get(), content); error != 0) {
        throw PlatformError::fromErrno(error, ErrnoTarget::File, displayPath, "read");
    }
    return content;
}

bool isMountPoint(const std::string& mountTablePath, const std::u16string& folder) {
    try {
        const std::u16string normalized = normalizeFolderPath(folder);
        const auto mounts = realMounts(readWholeFile(mountTablePath, {}));
        return std::any_of(mounts.begin(), mounts.end(),
                           [&](const MountEntry& mount) { return mount.mountPoint == normalized; });
    } catch (const PlatformError&) {
        return false;
    }
}

// A folder that exists but cannot be read: at a volume's root that means the volume is not
// ready (an unreadable root of removable media included), anywhere else the errno decides.
PlatformError folderFailure(int error, const std::u16string& folder, std::string_view operation,
                            const std::string& mountTablePath) {
    PlatformError failure = PlatformError::fromErrno(error, ErrnoTarget::Folder, folder, operation);
    if (failure.code() == ErrorCode::PathNotFound || !isMountPoint(mountTablePath, folder)) {
        return failure;
    }
    return PlatformError(ErrorCode::DeviceUnavailable, folder, failure.reason());
}

FolderHandle openFolder(const std::u16string& folder, const std::string& mountTablePath) {
    const std::string path = nativePath(folder, ErrorCode::PathNotFound);
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        throw folderFailure(errno, folder, "open", mountTablePath);
    }
    FolderHandle handle(::fdopendir(fd));
    if (!handle) {
        const int error = errno;
        ::close(fd);
        throw folderFailure(error, folder, "opendir", mountTablePath);
    }
    return handle;
}

// The next entry of an open folder other than "." and ".." (the folder itself and the one
// above it), nullptr at its end; a failed read throws as a folder failure.
const dirent* nextEntry(DIR* handle, const std::u16string& folder,
                        const std::string& mountTablePath) {
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(handle);
        if (entry == nullptr) {
            if (errno != 0) {
                throw folderFailure(errno, folder, "readdir", mountTablePath);
            }
            return nullptr;
        }
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            return entry;
        }
    }
}

// The kind an entry counts as: links count as what they point at; a dangling link, a
// device, a pipe and the like count as neither.
std::optional<EntryKind> kindOf(DIR* folder, const dirent& entry) {
    unsigned char type = entry.d_type;
    if (type == DT_LNK || type == DT_UNKNOWN) {
        struct stat status {};
        if (::fstatat(::dirfd(folder), entry.d_name, &status, 0) != 0) {
            return std::nullopt;
        }
        type = S_ISREG(status.st_mode) ? DT_REG : S_ISDIR(status.st_mode) ? DT_DIR : DT_UNKNOWN;
    }
    if (type == DT_REG) {
        return EntryKind::File;
    }
    if (type == DT_DIR) {
        return EntryKind::Folder;
    }
    return std::nullopt;
}

// The entries read between two calls of a stepped read's stop.
constexpr std::size_t kEntriesPerStep = 1024;

// A batch of a folder's entries as read: their names in their bytes, each ending in NUL, and
// their kinds.
struct EntryBatch {
    std::string names;
    std::vector<std::optional<EntryKind>> kinds;

    bool empty() const { return kinds.empty(); }
};

// The entries of the wanted kind, the folders into alsoFolders when it is given, and the names
// of all other entries into otherNames when it is given; with stop, stop is asked after every
// kEntriesPerStep entries and the read gives nothing as soon as it says so. With readAside,
// the entries of a large folder are read on a thread of their own while those read are
// decoded.
std::optional<std::vector<std::u16string>> listEntriesInSteps(
    const std::u16string& folder, EntryKind wanted, const std::string& mountTablePath,
    bool readAside, const std::function<bool(std::size_t found)>* stop,
    std::vector<std::u16string>* alsoFolders = nullptr,
    std::vector<std::u16string>* otherNames = nullptr) {
    const FolderHandle handle = openFolder(folder, mountTablePath);
    ReadAhead<EntryBatch> batches(readAside, [&](EntryBatch& batch) {
        while (batch.kinds.size() < kEntriesPerStep) {
            const dirent* entry = nextEntry(handle.get(), folder, mountTablePath);
            if (entry == nullptr) {
                return false;
            }
            batch.names.append(entry->d_name, std::strlen(entry->d_name) + 1);
            batch.kinds.push_back(kindOf(handle.get(), *entry));
        }
        return true;
    });
    std::vector<std::u16string> names;
    std::vector<std::u16string> folders;
    std::vector<std::u16string> others;
    for (bool first = true;; first = false) {
        const std::optional<EntryBatch> batch = batches.take();
        if (!batch) {
            break;
        }
        if (stop != nullptr && !first && (*stop)(names.size())) {
            return std::nullopt;
        }
        std::size_t at = 0;
        for (const std::optional<EntryKind> kind : batch->kinds) {
            const std::string_view name(batch->names.data() + at);
            at += name.size() + 1;
            if (kind == wanted) {
                names.push_back(decodeFileName(name));
                continue;
            }
            if (alsoFolders != nullptr && kind == EntryKind::Folder) {
                folders.push_back(decodeFileName(name));
            }
            if (otherNames != nullptr) {
                others.push_back(decodeFileName(name));
            }
        }
    }
    if (alsoFolders != nullptr) {
        *alsoFolders = std::move(folders);
    }
    if (otherNames != nullptr) {
        *otherNames = std::move(others);
    }
    return names;
}

std::vector<std::u16string> listEntries(const std::u16string& folder, EntryKind wanted,
                                        const std::string& mountTablePath, bool readAside) {
    return *listEntriesInSteps(folder, wanted, mountTablePath, readAside, nullptr);
}

}  // namespace

PosixPlatform::PosixPlatform() : PosixPlatform(Options{}) {}

PosixPlatform::PosixPlatform(Options options) : options_(std::move(options)) {}

PosixPlatform::~PosixPlatform() {
    // The socket goes first: once the lock is free, a new instance may listen at its path.
    requests_ = InstanceSocket();
    if (lockFd_ >= 0) {
        ::close(lockFd_);
    }
}

std::string PosixPlatform::socketPathFor(const std::string& lockPath) {
    constexpr std::string_view kLockSuffix = ".lock";
    const std::string stem = lockPath.ends_with(kLockSuffix)
                                 ? lockPath.substr(0, lockPath.size() - kLockSuffix.size())
                                 : lockPath;
    return stem + ".socket";
}

std::u16string PosixPlatform::workingDirectory() {
    std::string buffer(256, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            throw PlatformError::fromErrno(errno, ErrnoTarget::Folder, u".", "getcwd");
        }
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return normalizeFolderPath(decodeFileName(buffer));
}

std::vector<Volume> PosixPlatform::volumes() {
    const std::string table =
        readWholeFile(options_.mountTablePath, decodeFileName(options_.mountTablePath));
    const auto labels = readVolumeLabels(options_.labelFolder);
    std::vector<Volume> result;
    // The mount points are taken from the table as they stand and never examined here: a
    // network or FUSE volume whose server stopped would hold any stat of its mount point for
    // ever. A volume is touched only when it is chosen, and a point that is no folder (a bind
    // mount of a single file, a point gone since) then fails as a drive that is not ready.
    for (auto& mount : realMounts(table)) {
        std::u16string label;
        if (const auto found = labels.find(realDevicePath(mount.device, options_.deviceFolder));
            found != labels.end()) {
            label = found->second;
        }
        result.push_back(Volume{std::move(mount.mountPoint), std::move(label)});
    }
    return result;
}

namespace {

void checkFolderAt(const std::u16string& folder, const std::string& mountTablePath) {
    const FolderHandle handle = openFolder(folder, mountTablePath);
    // Opening can succeed where reading fails (a network volume gone stale).
    errno = 0;
    if (::readdir(handle.get()) == nullptr && errno != 0) {
        throw folderFailure(errno, folder, "readdir", mountTablePath);
    }
}

}  // namespace

void PosixPlatform::checkFolder(const std::u16string& folder) {
    checkFolderAt(folder, options_.mountTablePath);
}

bool PosixPlatform::checkFolderInSteps(const std::u16string& folder,
                                       const std::function<bool()>& stop) {
    // Shared with the thread, which outlives this call when the user gives the check up: a
    // system call held by a stopped server cannot be called off.
    struct Check {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        std::exception_ptr failure;
    };
    auto check = std::make_shared<Check>();
    std::thread([check, folder, mountTable = options_.mountTablePath] {
        std::exception_ptr failure;
        try {
            checkFolderAt(folder, mountTable);
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard<std::mutex> guard(check->lock);
        check->failure = failure;
        check->finished = true;
        check->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> waiting(check->lock);
    while (!check->done.wait_for(waiting, std::chrono::milliseconds(50),
                                 [&check] { return check->finished; })) {
        waiting.unlock();
        const bool stopped = stop();
        waiting.lock();
        if (stopped && !check->finished) {
            return false;
        }
    }
    if (check->failure) {
        std::rethrow_exception(check->failure);
    }
    return true;
}

std::vector<std::u16string> PosixPlatform::listFiles(const std::u16string& folder) {
    return listEntries(folder, EntryKind::File, options_.mountTablePath, readsFoldersAside());
}

std::optional<std::vector<std::u16string>> PosixPlatform::listFilesInSteps(
    const std::u16string& folder, const std::function<bool(std::size_t filesFound)>& stop) {
    return listEntriesInSteps(folder, EntryKind::File, options_.mountTablePath, readsFoldersAside(),
                              &stop);
}

std::optional<std::vector<std::u16string>> PosixPlatform::listFilesAndSubfoldersInSteps(
    const std::u16string& folder, const std::function<bool(std::size_t filesFound)>& stop,
    std::vector<std::u16string>& subfolders) {
    return listEntriesInSteps(folder, EntryKind::File, options_.mountTablePath, readsFoldersAside(),
                              &stop, &subfolders);
}

std::optional<std::vector<std::u16string>> PosixPlatform::listFolderInSteps(
    const std::u16string& folder, const std::function<bool(std::size_t filesFound)>& stop,
    std::vector<std::u16string>* subfolders, std::vector<std::u16string>& otherNames) {
    return listEntriesInSteps(folder, EntryKind::File, options_.mountTablePath, readsFoldersAside(),
                              &stop, subfolders, &otherNames);
}

std::unique_ptr<HeldFolder> PosixPlatform::holdFolder(const std::u16string& folder) {
    const std::string path = nativePath(folder, ErrorCode::PathNotFound);
    FileDescriptor fd(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isOpen()) {
        throw folderFailure(errno, folder, "open", options_.mountTablePath);
    }
    int error = 0;
    std::unique_ptr<PosixHeldFolder> held = PosixHeldFolder::hold(std::move(fd), error);
    if (held == nullptr) {
        throw folderFailure(error, folder, "fstat", options_.mountTablePath);
    }
    return held;
}

std::vector<Platform::HeldSubfolder> PosixPlatform::holdSubfolders(HeldFolder& folder,
                                                                   const std::u16string& path) {
    auto* posixFolder = dynamic_cast<PosixHeldFolder*>(&folder);
    if (posixFolder == nullptr) {
        return Platform::holdSubfolders(folder, path);
    }
    // Read through the held handle, never through the path: the path may name another folder.
    const int readable =
        ::openat(posixFolder->descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0) {
        throw folderFailure(errno, path, "open", options_.mountTablePath);
    }
    const FolderHandle handle(::fdopendir(readable));
    if (!handle) {
        const int error = errno;
        ::close(readable);
        throw folderFailure(error, path, "opendir", options_.mountTablePath);
    }
    std::vector<HeldSubfolder> held;
    while (const dirent* entry = nextEntry(handle.get(), path, options_.mountTablePath)) {
        if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) {
            continue;
        }
        // O_NOFOLLOW: a link put under the name since it was read is not entered.
        FileDescriptor fd(::openat(posixFolder->descriptor(), entry->d_name,
                                   O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.isOpen()) {
            // Gone, or no longer a folder (a link put in its place): not a subfolder now. Any
            // other failure (no descriptor left, no access) is told.
            if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) {
                continue;
            }
            throw folderFailure(errno, joinPath(path, decodeFileName(entry->d_name)), "open",
                                options_.mountTablePath);
        }
        struct stat status {};
        if (::fstat(fd.get(), &status) != 0 || !S_ISDIR(status.st_mode)) {
            continue;
        }
        int error = 0;
        std::unique_ptr<PosixHeldFolder> subfolder = PosixHeldFolder::hold(std::move(fd), error);
        if (subfolder != nullptr) {
            held.push_back({decodeFileName(entry->d_name), std::move(subfolder)});
        }
    }
    return held;
}

std::vector<std::u16string> PosixPlatform::listSubfolders(const std::u16string& folder) {
    return listEntries(folder, EntryKind::Folder, options_.mountTablePath, readsFoldersAside());
}

std::optional<std::vector<std::u16string>> PosixPlatform::listSubfoldersInSteps(
    const std::u16string& folder, const std::function<bool(std::size_t foldersFound)>& stop) {
    return listEntriesInSteps(folder, EntryKind::Folder, options_.mountTablePath,
                              readsFoldersAside(), &stop);
}

std::vector<std::u16string> PosixPlatform::listSubfoldersNotLinks(const std::u16string& folder) {
    const FolderHandle handle = openFolder(folder, options_.mountTablePath);
    std::vector<std::u16string> names;
    while (const dirent* entry = nextEntry(handle.get(), folder, options_.mountTablePath)) {
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            // The entry itself, never what a link points at.
            struct stat status {};
            isFolder = ::fstatat(::dirfd(handle.get()), entry->d_name, &status,
                                 AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISDIR(status.st_mode);
        }
        if (isFolder) {
            names.push_back(decodeFileName(entry->d_name));
        }
    }
    return names;
}

std::vector<std::u16string> PosixPlatform::listAllNames(const std::u16string& folder) {
    const FolderHandle handle = openFolder(folder, options_.mountTablePath);
    std::vector<std::u16string> names;
    while (const dirent* entry = nextEntry(handle.get(), folder, options_.mountTablePath)) {
        names.push_back(decodeFileName(entry->d_name));
    }
    return names;
}

std::string PosixPlatform::readFile(const std::u16string& path) {
    return readWholeFile(nativePath(path, ErrorCode::FileNotFound), path);
}

namespace {

bool isOwnPlainFile(const struct stat& status) {
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

void readInPieces(const FileDescriptor& fd, const std::u16string& path,
                  const std::function<bool(std::string_view piece)>& take) {
    constexpr std::size_t kPieceSize = std::size_t{64} * 1024;
    const auto buffer = std::make_unique<char[]>(kPieceSize);
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer.get(), kPieceSize);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw PlatformError::fromErrno(errno, ErrnoTarget::File, path, "read");
        }
        if (got == 0 || !take(std::string_view(buffer.get(), static_cast<std::size_t>(got)))) {
            return;
        }
    }
}

}  // namespace

void PosixPlatform::readFileInPieces(const std::u16string& path,
                                     const std::function<bool(std::string_view piece)>& take) {
    readInPieces(openPlainFile(nativePath(path, ErrorCode::FileNotFound), path), path, take);
}

FileStanding PosixPlatform::standingOf(const std::u16string& path) {
    struct stat status {};
    if (::lstat(nativePath(path, ErrorCode::FileNotFound).c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return FileStanding::Missing;
        }
        return FileStanding::NotOwn;
    }
    return isOwnPlainFile(status) ? FileStanding::Own : FileStanding::NotOwn;
}

std::optional<std::int64_t> PosixPlatform::lastWriteOf(const std::u16string& path) {
    struct stat status {};
    if (::lstat(nativePath(path, ErrorCode::FileNotFound).c_str(), &status) != 0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 +
           status.st_mtim.tv_nsec;
}

void PosixPlatform::readOwnFileInPieces(const std::u16string& path,
                                        const std::function<bool(std::string_view piece)>& take) {
    const std::string native = nativePath(path, ErrorCode::FileNotFound);
    FileDescriptor fd(::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    if (!fd.isOpen()) {
        if (errno == ELOOP) {
            throw PlatformError(ErrorCode::PermissionDenied, path, "open: a symbolic link");
        }
        throw PlatformError::fromErrno(errno, ErrnoTarget::File, path, "open");
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) {
        throw PlatformError::fromErrno(errno, ErrnoTarget::File, path, "fstat");
    }
    if (!isOwnPlainFile(status)) {
        throw PlatformError(ErrorCode::PermissionDenied, path,
                            "open: not a plain file of the user's own");
    }
    readInPieces(fd, path, take);
}

unsigned PosixPlatform::usableCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        return std::max(1U, static_cast<unsigned>(CPU_COUNT(&allowed)));
    }
    return std::max(1U, std::thread::hardware_concurrency());
}

std::u16string PosixPlatform::stateFolder() {
    return decodeFileName(options_.stateFolder);
}

std::u16string PosixPlatform::dataFolder() {
    return decodeFileName(options_.dataFolder);
}

void PosixPlatform::makeStateFolder() {
    if (options_.stateFolder.empty()) {
        throw PlatformError(ErrorCode::PathNotFound, {}, "no state folder");
    }
    makePrivateFolder(options_.stateFolder);
}

void PosixPlatform::removeOwnFile(const std::u16string& path) {
    const std::string native = nativePath(path, ErrorCode::FileNotFound);
    struct stat status {};
    if (::lstat(native.c_str(), &status) != 0) {
        throw PlatformError::fromErrno(errno, ErrnoTarget::File, path, "lstat");
    }
    if (!isOwnPlainFile(status)) {
        throw PlatformError(ErrorCode::PermissionDenied, path,
                            "unlink: not a plain file of the user's own");
    }
    if (::unlink(native.c_str()) != 0) {
        throw PlatformError::fromErrno(errno, ErrnoTarget::File, path, "unlink");
    }
}

void PosixPlatform::writeFileAtomically(const std::u16string& path, std::string_view bytes) {
    replaceFileAtomically(nativePath(path, ErrorCode::PathNotFound), bytes, path);
}

namespace {

class PosixAppendingFile : public AppendingFile {
public:
    PosixAppendingFile(FileDescriptor fd, std::u16string path)
        : fd_(std::move(fd)), path_(std::move(path)) {}

    void append(std::string_view bytes) override {
        if (const int error = writeAll(fd_.get(), bytes); error != 0) {
            throw PlatformError::fromErrno(error, ErrnoTarget::File, path_, "write");
        }
    }

    void sync() override {
        if (::fdatasync(fd_.get()) != 0) {
            throw PlatformError::fromErrno(errno, ErrnoTarget::File, path_, "fdatasync");
        }
    }

private:
    FileDescriptor fd_;
    std::u16string path_;
};

}  // namespace

std::unique_ptr<AppendingFile> PosixPlatform::openForAppending(const std::u16string& path) {
    const std::string native = nativePath(path, ErrorCode::FileNotFound);
    FileDescriptor fd(::open(native.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.isOpen()) {
        throw PlatformError::fromErrno(errno, ErrnoTarget::File, path, "open");
    }
    return std::make_unique<PosixAppendingFile>(std::move(fd), path);
}

namespace {

// Removes the temporary file that a write of fileName in the folder open at folderFd leaves
// when it is killed: only a plain file of the user's own, never a link, and never what
// another user's instance is writing in a shared folder.
bool hasStaleWriteFile(int folderFd, const std::string& fileName) {
    const std::string stale = hiddenNameFor(kWriteFilePurpose, fileName);
    struct stat status {};
    return ::fstatat(folderFd, stale.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
}

void removeStaleWriteFile(int folderFd, const std::string& fileName) {
    if (hasStaleWriteFile(folderFd, fileName)) {
        ::unlinkat(folderFd, hiddenNameFor(kWriteFilePurpose, fileName).c_str(), 0);
    }
}

bool isSameFolder(int folderFd, int otherFd) {
    struct stat folder {};
    struct stat other {};
    return ::fstat(folderFd, &folder) == 0 && ::fstat(otherFd, &other) == 0 &&
           folder.st_dev == other.st_dev && folder.st_ino == other.st_ino;
}

// Removes the temporary file of a save of the file at target (a link's target) in its folder.
// Left alone when that folder is the working directory of a copy of the program started with
// another runtime folder (it holds the folder's lock): a save of its own may be under way.
// The working directory of this instance (baseFolderFd) is its own.
void removeStaleWriteFileOfTarget(const std::string& target, int baseFolderFd) {
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos) {
        return;
    }
    const std::string targetFolder = slash == 0 ? std::string("/") : target.substr(0, slash);
    const FileDescriptor targetFolderFd(
        ::open(targetFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Only a file left behind calls for the test of the folder's lock: the test holds the lock
    // for a moment, and a copy starting there meanwhile waits for it (briefRetries).
    if (!targetFolderFd.isOpen() ||
        !hasStaleWriteFile(targetFolderFd.get(), target.substr(slash + 1))) {
        return;
    }
    FileDescriptor probe;
    if (!isSameFolder(targetFolderFd.get(), baseFolderFd) &&
        lockFolder(targetFolder, probe) == FolderLockResult::HeldElsewhere) {
        return;
    }
    removeStaleWriteFile(targetFolderFd.get(), target.substr(slash + 1));
}

}  // namespace

void PosixPlatform::removeStaleWriteFiles(const std::u16string& folder,
                                          const std::vector<std::u16string>& fileNames) {
    if (!isEncodableFileName(folder)) {
        return;
    }
    const FileDescriptor folderFd(
        ::open(encodeFileName(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.isOpen()) {
        return;
    }
    for (const std::u16string& fileName : fileNames) {
        removeStaleWriteFile(folderFd.get(), encodeFileName(fileName));
        // A file that is a link is saved where the link leads, and its temporary file is made
        // in that file's folder, under that file's name.
        const std::u16string path = joinPath(folder, fileName);
        const std::string nativePath = encodeFileName(path);
        std::string target;
        try {
            target = fileReplacedBy(nativePath, path);
        } catch (const PlatformError&) {
            continue;  // a loop of links: no save got as far as a temporary file
        }
        if (target != nativePath) {
            removeStaleWriteFileOfTarget(target, folderFd.get());
        }
    }
}

bool PosixPlatform::anotherInstanceRunning() {
    if (lockFd_ >= 0) {
        return false;
    }
    if (options_.lockPath.empty()) {
        options_.lockPath = privateLockPath(options_.lockPlaces, ::getuid());
    }
    // Read-only and never through a link: the lock file's content is never touched, and a
    // link planted under its name leads nowhere. Nor does opening wait, as it would for ever
    // on a named pipe planted there.
    FileDescriptor fd(::open(options_.lockPath.c_str(),
                             O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
    const std::u16string lockPath = decodeFileName(options_.lockPath);
    if (!fd.isOpen()) {
        throw PlatformError::fromErrno(errno, ErrnoTarget::File, lockPath, "open");
    }
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            return true;
        }
        if (errno != EINTR) {
            throw PlatformError::fromErrno(errno, ErrnoTarget::File, lockPath, "flock");
        }
    }
    lockFd_ = fd.release();
    socketPath_ =
        privateSocketPath(socketPathFor(options_.lockPath), options_.lockPlaces, ::getuid());
    if (!socketPath_.empty()) {
        requests_ = InstanceSocket::listenAt(socketPath_);
    }
    return false;
}

bool PosixPlatform::anotherInstanceUsesFolder(const std::u16string& folder) {
    if (folderLockTried_ || !isEncodableFileName(folder)) {
        return false;
    }
    folderLockTried_ = true;
    const FolderLockResult result = lockFolder(encodeFileName(folder), folderLock_, briefRetries());
    if (result == FolderLockResult::Taken && options_.commandLine) {
        markHeldByCommandLine(folderLock_);
    }
    return result == FolderLockResult::HeldElsewhere;
}

bool PosixPlatform::commandLineUsesFolder(const std::u16string& folder) {
    return isEncodableFileName(folder) && heldByCommandLine(encodeFileName(folder));
}

void PosixPlatform::askRunningInstanceToComeForward(const std::u16string& folderToOpen) {
    // Asked after the single-instance test, which found the lock's place. Without it there is
    // no instance known to ask.
    if (options_.lockPath.empty()) {
        return;
    }
    const std::string socketPath =
        privateSocketPath(socketPathFor(options_.lockPath), options_.lockPlaces, ::getuid());
    if (socketPath.empty() || !isEncodableFileName(folderToOpen)) {
        return;
    }
    callInstanceSocket(socketPath, encodeFileName(folderToOpen));
}

int PosixPlatform::comeForwardRequestDescriptor() {
    return requests_.descriptor();
}

Platform::ComeForwardRequests PosixPlatform::takeComeForwardRequests() {
    if (!requests_.isListening()) {
        return {};
    }
    const InstanceSocket::Requests taken = requests_.takeRequests();
    return {.asked = taken.asked, .folderToOpen = decodeFileName(taken.folderToOpen)};
}

}  // namespace minamori
