#include "platform/posix/NoReplaceRename.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <stdio.h>  // renameat2, RENAME_NOREPLACE (with _GNU_SOURCE)
#include <string_view>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

#include "platform/FileNameCodec.h"
#include "platform/HiddenName.h"
#include "platform/LetterCase.h"
#include "platform/PlatformError.h"

namespace minamori {

namespace {

constexpr std::size_t kMaxNameBytes = 255;

// Whether name (its bytes) is a plain name of one folder: what the core has checked already,
// checked again where it costs next to nothing, so that no name can ever reach out of the
// folder.
bool isPlainNativeName(const char* name) {
    const std::string_view view(name);
    if (view.empty() || view.size() > kMaxNameBytes || view.find('/') != std::string_view::npos) {
        return false;
    }
    return view != "." && view != "..";
}

bool existsIn(int folder, const char* name) {
    struct stat status {};
    return ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0;
}

// Writes what from holds into a new file under name.
void copyUnder(int folder, const char* name, int from) {
    const FileDescriptor to(
        ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!to.isOpen()) {
        return;
    }
    std::string buffer(std::size_t{64} * 1024, '\0');
    off_t offset = 0;
    for (ssize_t got = 0; (got = ::pread(from, buffer.data(), buffer.size(), offset)) > 0;) {
        offset += got;
        for (ssize_t done = 0; done < got;) {
            const ssize_t wrote =
                ::write(to.get(), buffer.data() + done, static_cast<std::size_t>(got - done));
            if (wrote <= 0) {
                return;
            }
            done += wrote;
        }
    }
}

int moveOverPlaceholder(int folder, const char* source, const char* target) {
    const FileDescriptor placeholder(
        ::openat(folder, target, O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0));
    if (!placeholder.isOpen()) {
        return errno;
    }
    if (::renameat(folder, source, folder, target) != 0) {
        const int error = errno;
        struct stat own {};
        struct stat named {};
        if (::fstat(placeholder.get(), &own) == 0 && own.st_size == 0 &&
            ::fstatat(folder, target, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == own.st_ino && named.st_dev == own.st_dev) {
            ::unlinkat(folder, target, 0);
        }
        return error;
    }
    struct stat status {};
    if (::fstat(placeholder.get(), &status) == 0 && status.st_size == 0) {
        return 0;
    }
    // Another program wrote under the name meanwhile: the file goes back to its old name and
    // what was written is put back under the name, as if the name had been taken before.
    if (existsIn(folder, source) || ::renameat(folder, target, folder, source) != 0) {
        return 0;  // the file stays under its new name, which is what the caller is told
    }
    copyUnder(folder, target, placeholder.get());
    return EEXIST;
}

// Moves source to target within the folder without replacing anything; returns 0 or the
// errno of the failure. ways remembers what the volume refused, and is marked weaker when the
// volume has neither no-replace renames nor hard links (see below).
int moveWithoutReplacing(int folder, const char* source, const char* target,
                         VolumeRenameWays& ways) {
    if (!ways.noReplaceRefused) {
        if (::renameat2(folder, source, folder, target, RENAME_NOREPLACE) == 0) {
            return 0;
        }
        if (errno != EINVAL) {
            return errno;
        }
        ways.noReplaceRefused = true;
    }

    // The file system does not know RENAME_NOREPLACE. A hard link never replaces either.
    if (::linkat(folder, source, folder, target, 0) == 0) {
        if (::unlinkat(folder, source, 0) == 0) {
            return 0;
        }
        const int error = errno;
        ::unlinkat(folder, target, 0);
        return error;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) {
        return errno;
    }

    // Neither (some FUSE servers): the target's name is taken first by an exclusive create,
    // which such volumes still keep, and the rename then replaces that placeholder. A program
    // that makes a file under the name before the create is refused by it; one that writes
    // into the placeholder meanwhile is refused by its mode (no one but root may open it), and
    // a write that gets through all the same is seen afterwards: the rename is then reported
    // failed. Only a file put in its place whole (a rename over it) in that instant is replaced
    // unseen: such a volume offers no way to rule that out.
    ways.weaker = true;
    return moveOverPlaceholder(folder, source, target);
}

bool folderHasEntry(int folder, const char* name) {
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return true;  // cannot tell: take the target for an existing file
    }
    const FolderHandle handle(::fdopendir(fd));
    if (!handle) {
        ::close(fd);
        return true;
    }
    while (const dirent* entry = ::readdir(handle.get())) {
        if (std::strcmp(name, entry->d_name) == 0) {
            return true;
        }
    }
    return false;
}

// Whether the target that "exists" is the source itself, found under another spelling of
// its name (a case-insensitive volume finds "A.TXT" when asked for "a.txt"). A hard link is
// the same file too, but it has an entry of its own under exactly the target's name. Where the
// folder is known to fold case, a target equal to the source under folding is the source: no
// two entries of such a folder are. Elsewhere the identity of the two decides, or, on a volume
// that numbers each name on its own (FUSE), their spellings; the folder is then read to make
// sure that the target has no entry of its own.
bool isSourceUnderAnotherSpelling(int folder, const char* source, const char* target,
                                  bool foldsCase) {
    const bool equalFolded = equalUnderFolding(decodeFileName(source), decodeFileName(target));
    if (foldsCase && equalFolded) {
        return existsIn(folder, source);
    }
    struct stat sourceStatus {};
    struct stat targetStatus {};
    if (::fstatat(folder, source, &sourceStatus, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstatat(folder, target, &targetStatus, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    const bool sameFile =
        sourceStatus.st_dev == targetStatus.st_dev && sourceStatus.st_ino == targetStatus.st_ino;
    return (sameFile || equalFolded) && !folderHasEntry(folder, target);
}

// Changes only the spelling of a name: the volume takes both for one name, so the file goes
// to a hidden name first and from there to its new spelling. Should the second step fail,
// the file goes back to its old name.
int respell(int folder, const char* source, const char* target, const char* hopName,
            VolumeRenameWays& ways) {
    const std::string hidden = hopName != nullptr ? std::string(hopName) : hiddenName("rename");
    if (const int error = moveWithoutReplacing(folder, source, hidden.c_str(), ways); error != 0) {
        return error;
    }
    const int error = moveWithoutReplacing(folder, hidden.c_str(), target, ways);
    if (error != 0) {
        moveWithoutReplacing(folder, hidden.c_str(), source, ways);
    }
    return error;
}

// Whether the entry is what the file list lists as a file: a plain file, or a link to one.
// The link's target is looked at only for a link.
enum class SourceKind { File, NotAFile, Unknown };

SourceKind kindOfSource(int folder, const char* name, int& error) {
    struct stat status {};
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        error = errno;
        return SourceKind::Unknown;
    }
    if (S_ISREG(status.st_mode)) {
        return SourceKind::File;
    }
    if (S_ISLNK(status.st_mode) && ::fstatat(folder, name, &status, 0) == 0 &&
        S_ISREG(status.st_mode)) {
        return SourceKind::File;
    }
    return SourceKind::NotAFile;
}

// File systems whose change times are kept by this machine, not cached from a server.
bool isLocalFileSystem(int folder) {
    struct statfs system {};
    if (::fstatfs(folder, &system) != 0) {
        return false;
    }
    switch (static_cast<unsigned long>(system.f_type)) {
        case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 share it
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case F2FS_SUPER_MAGIC:
            return true;
        default:
            return false;
    }
}

// Volumes that fold case by their kind, for a folder that holds no name to probe with: FAT and
// exFAT, and a folder with case folding set on ext4 or f2fs.
bool volumeFoldsCase(int folder) {
    constexpr unsigned long kExfatMagic = 0x2011BAB0;
    struct statfs system {};
    if (::fstatfs(folder, &system) == 0) {
        const auto type = static_cast<unsigned long>(system.f_type);
        if (type == MSDOS_SUPER_MAGIC || type == kExfatMagic) {
            return true;
        }
    }
    const FileDescriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int flags = 0;
    return readable.isOpen() && ::ioctl(readable.get(), FS_IOC_GETFLAGS, &flags) == 0 &&
           (flags & FS_CASEFOLD_FL) != 0;
}

// Whether the volume's inode numbers tell files apart: a FUSE server may number each name on
// its own (sshfs, fusefat do), so that one file shows two numbers under two names.
bool numbersFilesByName(int folder) {
    constexpr unsigned long kFuseMagic = 0x65735546;
    struct statfs system {};
    return ::fstatfs(folder, &system) != 0 ||
           static_cast<unsigned long>(system.f_type) == kFuseMagic;
}

bool sameBytes(int folder, const char* name, const char* otherName) {
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const FileDescriptor first(::openat(folder, name, kFlags));
    const FileDescriptor second(::openat(folder, otherName, kFlags));
    if (!first.isOpen() || !second.isOpen()) {
        return false;
    }
    constexpr std::size_t kChunk = std::size_t{64} * 1024;
    std::string a(kChunk, '\0');
    std::string b(kChunk, '\0');
    for (;;) {
        const ssize_t got = ::read(first.get(), a.data(), kChunk);
        if (got < 0) {
            return false;
        }
        const auto wanted = static_cast<std::size_t>(got);
        std::size_t have = 0;
        while (have < wanted) {
            const ssize_t more = ::read(second.get(), b.data() + have, wanted - have);
            if (more <= 0) {
                return false;
            }
            have += static_cast<std::size_t>(more);
        }
        if (a.compare(0, have, b, 0, have) != 0) {
            return false;
        }
        if (got == 0) {
            char extra = 0;
            return ::read(second.get(), &extra, 1) == 0;
        }
    }
}

RenameResult failed(int error) {
    return {RenameStatus::Failed, errorCodeForErrno(error, ErrnoTarget::File)};
}

}  // namespace

std::unique_ptr<PosixHeldFolder> PosixHeldFolder::hold(FileDescriptor folder, int& error) {
    struct stat status {};
    if (::fstat(folder.get(), &status) != 0) {
        error = errno;
        return nullptr;
    }
    const FolderIdentity identity{static_cast<std::uint64_t>(status.st_dev),
                                  static_cast<std::uint64_t>(status.st_ino)};
    std::optional<ChangeTime> trusted;
    const ChangeTime changed{status.st_ctim.tv_sec, status.st_ctim.tv_nsec};
    timespec now{};
    if (isLocalFileSystem(folder.get()) && ::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 &&
        changed < ChangeTime{now.tv_sec, now.tv_nsec}) {
        trusted = changed;
    }
    return std::unique_ptr<PosixHeldFolder>(
        new PosixHeldFolder(std::move(folder), identity, trusted));
}

PosixHeldFolder::PosixHeldFolder(FileDescriptor folder, FolderIdentity identity,
                                 std::optional<ChangeTime> trustedChangeTime)
    : folder_(std::move(folder)), identity_(identity), trustedChangeTime_(trustedChangeTime) {}

void PosixHeldFolder::beginRenaming() {
    struct stat status {};
    checkSources_ =
        !trustedChangeTime_ || ::fstat(folder_.get(), &status) != 0 ||
        ChangeTime{status.st_ctim.tv_sec, status.st_ctim.tv_nsec} != *trustedChangeTime_;
}

bool PosixHeldFolder::isNamedBy(const std::u16string& path) {
    if (!isEncodableFileName(path) || path.find(u'\0') != std::u16string::npos) {
        return false;
    }
    struct stat status {};
    if (::stat(encodeFileName(path).c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return false;
    }
    return FolderIdentity{static_cast<std::uint64_t>(status.st_dev),
                          static_cast<std::uint64_t>(status.st_ino)} == identity_;
}

RenameResult PosixHeldFolder::renameFile(const char* from, const char* to) {
    return renameFileVia(from, to, nullptr);
}

RenameResult PosixHeldFolder::renameFileVia(const char* from, const char* to, const char* hopName) {
    if (!isPlainNativeName(from) || !isPlainNativeName(to) ||
        (hopName != nullptr && !isPlainNativeName(hopName))) {
        return {RenameStatus::Failed, ErrorCode::PathFileAccessError};
    }
    if (std::strcmp(from, to) == 0) {
        return {RenameStatus::Renamed};
    }
    const int folder = folder_.get();
    int error = 0;
    if (checkSources_) {
        switch (kindOfSource(folder, from, error)) {
            case SourceKind::File:
                break;
            case SourceKind::NotAFile:
                return {RenameStatus::SourceNotAFile};
            case SourceKind::Unknown:
                return failed(error);
        }
    }
    error = moveWithoutReplacing(folder, from, to, ways_);
    if (error == EEXIST && isSourceUnderAnotherSpelling(folder, from, to, foldsCase_)) {
        error = respell(folder, from, to, hopName, ways_);
    }
    if (error != 0) {
        return failed(error);
    }
    return {RenameStatus::Renamed};
}

void PosixHeldFolder::probeLetterCase(const std::u16string& otherSpelling) {
    const int folder = folder_.get();
    if (otherSpelling.empty()) {
        foldsCase_ = volumeFoldsCase(folder);
        return;
    }
    const std::string native = encodeFileName(otherSpelling);
    foldsCase_ = isPlainNativeName(native.c_str()) && existsIn(folder, native.c_str());
}

bool PosixHeldFolder::holdOneFile(const char* name, const char* otherName) {
    if (!isPlainNativeName(name) || !isPlainNativeName(otherName) ||
        std::strcmp(name, otherName) == 0) {
        return false;
    }
    const int folder = folder_.get();
    struct stat first {};
    struct stat second {};
    if (::fstatat(folder, name, &first, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstatat(folder, otherName, &second, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(first.st_mode) || !S_ISREG(second.st_mode)) {
        return false;
    }
    if (first.st_dev == second.st_dev && first.st_ino == second.st_ino) {
        return true;
    }
    return numbersFilesByName(folder) && first.st_size == second.st_size &&
           first.st_mode == second.st_mode && first.st_mtim.tv_sec == second.st_mtim.tv_sec &&
           sameBytes(folder, name, otherName);
}

RenameResult PosixHeldFolder::removeSecondName(const char* name, const char* keptName) {
    if (!isPlainNativeName(name) || !isPlainNativeName(keptName)) {
        return {RenameStatus::Failed, ErrorCode::PathFileAccessError};
    }
    if (!holdOneFile(name, keptName)) {
        return {RenameStatus::Failed, ErrorCode::FileAlreadyExists};
    }
    if (::unlinkat(folder_.get(), name, 0) != 0) {
        return failed(errno);
    }
    return {RenameStatus::Renamed};
}

}  // namespace minamori
