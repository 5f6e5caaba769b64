#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HeldFolder.h"
#include "platform/Volume.h"

namespace minamori {

// A file open for appending (a journal). Appends reach the system at once, so that they
// outlive the end of the process; sync makes them last through a power cut too.
class AppendingFile {
public:
    virtual ~AppendingFile() = default;
    virtual void append(std::string_view bytes) = 0;
    virtual void sync() = 0;
};

// What a file of the program's own is, looked at without following a link: a file that others
// could have put there, or could write, is not taken for the program's.
enum class FileStanding {
    Missing,  // nothing under that name
    Own,      // a plain file owned by the user, which no one else may write
    NotOwn,   // anything else: a link, a folder, a pipe, another user's file, a shared one
};

// Everything the program asks of the machine. The core reaches files, folders and the other
// instances only through this interface, so that tests can hand in fakes that fail on purpose.
// Failures throw PlatformError with the codes of PlatformError.h.
class Platform {
public:
    virtual ~Platform() = default;

    // The process's working directory, absolute, in the form of a folder path.
    virtual std::u16string workingDirectory() = 0;

    // The mounted volumes of real file systems, sorted by mount point.
    virtual std::vector<Volume> volumes() = 0;

    // Succeeds when folder is an existing, readable folder. 76 when it does not exist or is
    // not a folder; 68 when its volume cannot be read (EACCES, EIO, ENOTCONN, ESTALE, ...).
    virtual void checkFolder(const std::u16string& folder) = 0;
    // checkFolder, with stop asked every little while until the check has an answer: a folder
    // on a volume whose server stopped answering (which would hold the check for ever) can be
    // given up. False when stop said so (the check may go on unseen and is forgotten); fails
    // as checkFolder. By default checkFolder, asking stop nothing.
    virtual bool checkFolderInSteps(const std::u16string& folder,
                                    const std::function<bool()>& stop);

    // The files of a folder as the file system holds them: regular files and links to files,
    // hidden names (beginning with ".") included, in no particular order; no folders. What a
    // list shows of them, and in which order, is the controls' rule (controls/NameOrder.h).
    // Fails as checkFolder.
    virtual std::vector<std::u16string> listFiles(const std::u16string& folder) = 0;

    // listFiles in steps, for a folder so large that reading it takes a while: after every
    // batch of entries, stop is told how many files were found so far, and the read ends
    // without a result as soon as it returns true. Fails as listFiles. By default the whole
    // folder is one step (listFiles) and nothing stops it.
    virtual std::optional<std::vector<std::u16string>> listFilesInSteps(
        const std::u16string& folder, const std::function<bool(std::size_t filesFound)>& stop);

    // listFilesInSteps, with the folder's subfolders (as listSubfolders gives them) put into
    // subfolders from the same pass over the folder: a folder of many entries is read once
    // where its files and its subfolders are both wanted. Fails as listFiles; when it fails or
    // stops, subfolders is left as it was. By default the two reads one after the other.
    virtual std::optional<std::vector<std::u16string>> listFilesAndSubfoldersInSteps(
        const std::u16string& folder, const std::function<bool(std::size_t filesFound)>& stop,
        std::vector<std::u16string>& subfolders);

    // listFilesInSteps, and from the same pass: the folder's subfolders into subfolders (when
    // given) as listSubfolders gives them, and into otherNames the names of all its entries
    // that are not files as listFiles gives them (subfolders, links to folders, dangling
    // links, pipes, sockets, devices): names the folder holds that none of its files can take.
    // Fails as listFiles; when it fails or stops, the vectors are left as they were. By default
    // listFilesInSteps, listSubfolders and listAllNames one after the other.
    virtual std::optional<std::vector<std::u16string>> listFolderInSteps(
        const std::u16string& folder, const std::function<bool(std::size_t filesFound)>& stop,
        std::vector<std::u16string>* subfolders, std::vector<std::u16string>& otherNames);

    // A handle on the folder that path names now, which keeps naming that folder whatever
    // later happens to the path. The file list takes one before it reads a folder's files, and
    // the commit renames through it. Fails as checkFolder.
    virtual std::unique_ptr<HeldFolder> holdFolder(const std::u16string& folder) = 0;

    // A subfolder of a held folder, and the handle on it.
    struct HeldSubfolder {
        std::u16string name;
        std::unique_ptr<HeldFolder> folder;
    };

    // The subfolders of the held folder (whose path is path) that are folders themselves, each
    // held: read through the folder's own handle and opened from it without following a link,
    // so that whatever is put under the folder's path or a subfolder's name meanwhile, every
    // folder held lies below this one (a walk down a tree that must not leave it). Hidden ones
    // included, in no particular order; a name that is no longer a folder when it is opened is
    // left out. Fails as listSubfolders. By default listSubfoldersNotLinks and holdFolder of
    // each by its path, for a platform without links.
    virtual std::vector<HeldSubfolder> holdSubfolders(HeldFolder& folder,
                                                      const std::u16string& path);

    // The subfolders of a folder (and links to folders) in the same way: hidden ones
    // included, "." and ".." not, in no particular order. Fails as checkFolder.
    virtual std::vector<std::u16string> listSubfolders(const std::u16string& folder) = 0;
    // listSubfolders, with stop asked between steps of the read as listFilesInSteps asks it;
    // nothing once it said so. By default one step: listSubfolders.
    virtual std::optional<std::vector<std::u16string>> listSubfoldersInSteps(
        const std::u16string& folder, const std::function<bool(std::size_t foldersFound)>& stop);

    // The subfolders of a folder that are folders themselves, not links to folders: hidden
    // ones included, "." and ".." not, in no particular order (a walk down a tree that must not
    // leave it). Fails as checkFolder. By default listSubfolders, for a platform without links.
    virtual std::vector<std::u16string> listSubfoldersNotLinks(const std::u16string& folder);

    // Every name in a folder exactly as it is on disk: files, folders, hidden names and
    // anything else, only "." and ".." left out; in no particular order. Fails as checkFolder.
    virtual std::vector<std::u16string> listAllNames(const std::u16string& folder) = 0;

    // The whole content of a file. 53 when it does not exist.
    virtual std::string readFile(const std::u16string& path) = 0;

    // The content of a file in pieces, handed to take in order until take returns false or the
    // file ends; fails as readFile. Only what take asks for is read, so a reader that needs the
    // head of a huge file never holds the rest. By default the whole content is one piece.
    virtual void readFileInPieces(const std::u16string& path,
                                  const std::function<bool(std::string_view piece)>& take);

    // What the file at path is (FileStanding), the path's last component not followed. By
    // default a file that can be read counts as the user's own.
    virtual FileStanding standingOf(const std::u16string& path);

    // When the file at path was last written, in nanoseconds since 1970, its last component not
    // followed; nothing when there is no file or the time cannot be told (the default).
    virtual std::optional<std::int64_t> lastWriteOf(const std::u16string& path);

    // readFileInPieces, for a file of the user's own only (FileStanding::Own): 53 when it does
    // not exist, 70 when it is anything else. The file is judged by what was opened, never
    // through a link, and opening never waits on a pipe. By default readFileInPieces.
    virtual void readOwnFileInPieces(const std::u16string& path,
                                     const std::function<bool(std::string_view piece)>& take);

    // How many cores this process may run on (a taskset narrows them), at least 1. By default
    // 1.
    virtual unsigned usableCores();

    // The folder private to the user for what a working directory cannot take (journals):
    // $XDG_STATE_HOME/minamori, else ~/.local/state/minamori; "" when neither is known. Nothing
    // is made. By default there is none.
    virtual std::u16string stateFolder();

    // The folder where the window started from the desktop entry keeps its lists:
    // $XDG_DATA_HOME/minamori, else ~/.local/share/minamori; "" when neither is known. Nothing
    // is made. By default there is none.
    virtual std::u16string dataFolder();

    // Makes stateFolder() when it is missing, with its missing parents, mode 0700. FolderNotOwn
    // or FolderOpenToOthers when it is not then a real folder of the user's own that no one
    // else may write to (76 when it is no folder); 76 when there is no state folder (the
    // default).
    virtual void makeStateFolder();

    // Removes a file of the user's own (FileStanding::Own): 53 when there is none, 70 when it
    // is anything else, which is left as it is. By default 70.
    virtual void removeOwnFile(const std::u16string& path);

    // Replaces the file's content crash-safely: a temporary file in the same folder, flushed
    // to disk, renamed over the old one. On failure the old file is unchanged.
    virtual void writeFileAtomically(const std::u16string& path, std::string_view bytes) = 0;

    // Opens an existing file for appending. 53 when it does not exist.
    virtual std::unique_ptr<AppendingFile> openForAppending(const std::u16string& path) = 0;

    // Removes what crash-safe writes of the files named (in folder) left behind when the
    // program was ended in the middle of one: the temporary file of each, known by its name
    // (HiddenName.h: hiddenNameFor, purpose "write") and its owner (the user). For a file that
    // is a symbolic link, the write went where the link leads: the temporary file of that file
    // is looked for in its folder, unless another instance works in that folder (holds its
    // lock, anotherInstanceUsesFolder). No folder is listed, so the cost does not grow with
    // it. Nothing else is touched, and a file that cannot be removed stays. By default nothing
    // is removed.
    virtual void removeStaleWriteFiles(const std::u16string& folder,
                                       const std::vector<std::u16string>& fileNames);

    // The single-instance test: true when another running instance of the program holds the
    // per-user lock. The first call takes the lock when it is free and keeps it for the rest
    // of this object's life; while it holds the lock, it takes the requests below.
    virtual bool anotherInstanceRunning() = 0;

    // The test for a copy started with another runtime folder (and so another per-user lock)
    // in the same working directory: true when a running instance holds the lock on folder.
    // The first call takes that lock when it is free and keeps it for the rest of this
    // object's life; later calls answer false. A folder that cannot be locked (its file system
    // has no such locks) answers false: the per-user lock alone then keeps copies apart. By
    // default no folder is locked.
    virtual bool anotherInstanceUsesFolder(const std::u16string& folder);

    // Whether the copy that uses folder (anotherInstanceUsesFolder) is a minamori-cli, not the
    // window. By default false.
    virtual bool commandLineUsesFolder(const std::u16string& folder);

    // Asks the instance that holds the lock to bring its window forward, and to open
    // folderToOpen first when it is not ""; a later instance does so before it ends. Never
    // fails: an instance that cannot be reached is not asked.
    virtual void askRunningInstanceToComeForward(const std::u16string& folderToOpen) = 0;

    // For the holder of the lock: a descriptor that becomes readable when a later instance
    // asked it to come forward; -1 when there is nothing to watch.
    virtual int comeForwardRequestDescriptor() = 0;

    // What the later instances asked since the last call.
    struct ComeForwardRequests {
        bool asked = false;           // at least one asked to come forward
        std::u16string folderToOpen;  // the folder the last of them asked to open; "" for none
    };

    // Takes the requests waiting. Only requests of the user's own processes are taken.
    virtual ComeForwardRequests takeComeForwardRequests() = 0;
};

}  // namespace minamori
