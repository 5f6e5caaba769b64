#pragma once

#include <cstdint>
#include <string>

#include "platform/PlatformError.h"

namespace minamori {

// Which folder a handle holds: its device and inode numbers as the system gives them.
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FolderIdentity&) const = default;
};

// How one rename in a held folder ended.
enum class RenameStatus : std::uint8_t {
    Renamed,
    // The source is no longer a plain file or a link to one (a folder or a named pipe took its
    // name since the folder was read): it was left alone.
    SourceNotAFile,
    Failed,  // the system refused; RenameResult::code says why
};

struct RenameResult {
    RenameStatus status = RenameStatus::Renamed;
    ErrorCode code = ErrorCode::PathFileAccessError;  // meaningful for Failed only

    bool operator==(const RenameResult&) const = default;
};

// A folder held open since the file list read it. It stays that very folder whatever happens
// to its path afterwards (the folder moved away, a link to another folder put in its place),
// so that renames through it reach the files that were read and no others.
class HeldFolder {
public:
    virtual ~HeldFolder() = default;

    virtual FolderIdentity identity() const = 0;

    // Whether path names this folder now; false when it names another folder or none.
    virtual bool isNamedBy(const std::u16string& path) = 0;

    // Called once before a run of renames (a commit). renameFile then looks again at the type of
    // each source only where that is needed: when an entry of the folder may have changed since
    // the folder was held (the folder read gave the type of every entry then).
    virtual void beginRenaming() = 0;

    // Renames the file from to to, both names of this folder in their bytes on disk
    // (FileNameCodec.h), NUL-terminated. Never replaces an existing file or folder (Failed with
    // 58 when the target exists, 53 when the source is gone); a source that is no longer a
    // plain file or a link to one is left alone (SourceNotAFile). A name that is not a plain
    // name of one folder (empty, ".", "..", holding "/", over 255 bytes) fails with 75 before
    // anything touches the disk. from equal to to succeeds at once.
    virtual RenameResult renameFile(const char* from, const char* to) = 0;

    // The same rename, where a change of letter case only, on a volume that takes both
    // spellings for one name, passes through hopName (a plain hidden name of this folder, in
    // its bytes, recorded in the journal beforehand) rather than a random one.
    virtual RenameResult renameFileVia(const char* from, const char* to, const char* hopName) = 0;

    // Looks once, when the folder is read, whether its volume takes names that differ in letter
    // case only for one name (LetterCase.h), and remembers it for foldsLetterCase and for the
    // renames. otherSpelling is LetterCaseProbe::otherSpelling: one look-up of it tells; when
    // it is "", the kind of volume decides. By default case is never folded.
    virtual void probeLetterCase(const std::u16string& otherSpelling) { (void)otherSpelling; }
    virtual bool foldsLetterCase() const { return false; }

    // Whether a rename in this folder had to go the weaker way of a volume with neither
    // no-replace renames nor hard links (a placeholder taken by an exclusive create, then a
    // rename over it): a file that another program renames onto the target's name in that
    // instant is replaced. By default never.
    virtual bool renamedWithoutFullGuard() const { return false; }

    // Whether the two names of this folder (bytes on disk, NUL-terminated) are one file under
    // two names, as a rename that is a link and an unlink leaves it when the program is stopped
    // between the two. Where the volume shows no identity of files (sshfs numbers each name on
    // its own), two plain files of the same size, type, time of change and bytes count as one.
    // By default never.
    virtual bool holdOneFile(const char* name, const char* otherName) {
        (void)name;
        (void)otherName;
        return false;
    }

    // Removes name, a second name of the file under keptName (holdOneFile, looked at again
    // right before): the file stays under keptName. Failed with 58 when they are no longer one
    // file. By default Failed with 75.
    virtual RenameResult removeSecondName(const char* name, const char* keptName) {
        (void)name;
        (void)keptName;
        return {RenameStatus::Failed, ErrorCode::PathFileAccessError};
    }
};

}  // namespace minamori
