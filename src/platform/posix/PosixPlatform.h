#pragma once

#include <string>

#include "platform/Platform.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/InstanceLockPlace.h"
#include "platform/posix/InstanceSocket.h"
#include "platform/posix/StateFolder.h"

namespace minamori {

// The platform of a POSIX system (Linux first).
class PosixPlatform : public Platform {
public:
    struct Options {
        std::string mountTablePath = "/proc/self/mounts";
        std::string labelFolder = "/dev/disk/by-label";
        std::string deviceFolder = "/dev";  // the device files that labels point at
        // The single-instance lock: "" for the user's private place (privateLockPath of
        // lockPlaces), found at the first test; a path of its own where a test runs
        // instances apart. The socket for the requests to come forward lies beside it
        // (socketPathFor).
        std::string lockPath;
        LockPlaces lockPlaces = LockPlaces::fromEnvironment();
        // The folder of state private to the user (StateFolder.h); tests put one of their own.
        std::string stateFolder = stateFolderFromEnvironment();
        // Where the window of the desktop entry keeps its lists (StateFolder.h).
        std::string dataFolder = dataFolderFromEnvironment();
        // For minamori-cli: the folder lock it takes is marked as the command line's
        // (FolderLock.h), so that another copy can say who holds it.
        bool commandLine = false;
    };

    PosixPlatform();
    explicit PosixPlatform(Options options);
    ~PosixPlatform() override;
    PosixPlatform(const PosixPlatform&) = delete;
    PosixPlatform& operator=(const PosixPlatform&) = delete;

    // The lock's path with ".socket" in place of its ".lock" (or added when it has none): where
    // the socket lies when the lock's folder is private to the user and the path fits into a
    // socket address (else see privateSocketPath).
    static std::string socketPathFor(const std::string& lockPath);

    std::u16string workingDirectory() override;
    std::vector<Volume> volumes() override;
    void checkFolder(const std::u16string& folder) override;
    // The check runs on a thread of its own; stop is asked every 50 ms meanwhile.
    bool checkFolderInSteps(const std::u16string& folder,
                            const std::function<bool()>& stop) override;
    std::vector<std::u16string> listFiles(const std::u16string& folder) override;
    std::optional<std::vector<std::u16string>> listFilesInSteps(
        const std::u16string& folder,
        const std::function<bool(std::size_t filesFound)>& stop) override;
    std::unique_ptr<HeldFolder> holdFolder(const std::u16string& folder) override;
    std::vector<HeldSubfolder> holdSubfolders(HeldFolder& folder,
                                              const std::u16string& path) override;
    std::optional<std::vector<std::u16string>> listFilesAndSubfoldersInSteps(
        const std::u16string& folder, const std::function<bool(std::size_t filesFound)>& stop,
        std::vector<std::u16string>& subfolders) override;
    std::optional<std::vector<std::u16string>> listFolderInSteps(
        const std::u16string& folder, const std::function<bool(std::size_t filesFound)>& stop,
        std::vector<std::u16string>* subfolders, std::vector<std::u16string>& otherNames) override;
    std::vector<std::u16string> listSubfolders(const std::u16string& folder) override;
    std::optional<std::vector<std::u16string>> listSubfoldersInSteps(
        const std::u16string& folder,
        const std::function<bool(std::size_t foldersFound)>& stop) override;
    std::vector<std::u16string> listSubfoldersNotLinks(const std::u16string& folder) override;
    std::vector<std::u16string> listAllNames(const std::u16string& folder) override;
    std::string readFile(const std::u16string& path) override;
    void readFileInPieces(const std::u16string& path,
                          const std::function<bool(std::string_view piece)>& take) override;
    FileStanding standingOf(const std::u16string& path) override;
    std::optional<std::int64_t> lastWriteOf(const std::u16string& path) override;
    void readOwnFileInPieces(const std::u16string& path,
                             const std::function<bool(std::string_view piece)>& take) override;
    unsigned usableCores() override;
    std::u16string stateFolder() override;
    std::u16string dataFolder() override;
    void makeStateFolder() override;
    void removeOwnFile(const std::u16string& path) override;
    void writeFileAtomically(const std::u16string& path, std::string_view bytes) override;
    std::unique_ptr<AppendingFile> openForAppending(const std::u16string& path) override;
    void removeStaleWriteFiles(const std::u16string& folder,
                               const std::vector<std::u16string>& fileNames) override;
    bool anotherInstanceRunning() override;
    bool anotherInstanceUsesFolder(const std::u16string& folder) override;
    bool commandLineUsesFolder(const std::u16string& folder) override;
    void askRunningInstanceToComeForward(const std::u16string& folderToOpen) override;
    int comeForwardRequestDescriptor() override;
    ComeForwardRequests takeComeForwardRequests() override;

private:
    // Whether a folder's entries are read on a thread of their own while those read are
    // decoded: when a core is spare for it.
    bool readsFoldersAside() { return usableCores() > 1; }

    Options options_;
    int lockFd_ = -1;
    FileDescriptor folderLock_;  // the working directory's lock (FolderLock.h), once taken
    bool folderLockTried_ = false;
    std::string socketPath_;   // found with the lock; "" when no private place fits
    InstanceSocket requests_;  // listening while the lock is held
};

}  // namespace minamori
