#pragma once

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "platform/PlatformError.h"

namespace minamori::testing {

// The platform operations, as a fault or a record names them.
enum class Operation {
    WorkingDirectory,
    Volumes,
    CheckFolder,
    HoldFolder,
    ListFiles,
    ListSubfolders,
    ListAllNames,
    ReadFile,
    WriteFile,
    OpenForAppending,
    Append,  // AppendingFile::append and sync of the files it opened
    RemoveStaleWrites,
    // HeldFolder::renameFile(Via) of the folders it holds
    Rename,
    InstanceLock,
    ComeForward,  // the requests between instances to bring the window forward
};

// A platform that passes every call on to another one, records it, and fails the calls it is
// told to: on a given name, within a given folder, or at the Nth call, with a given error
// code. The one fault-injecting platform of the tests and the benchmarks. Its calls may come
// from several threads at once (a job renames its folders so): its records and counts are kept
// under one lock, and the Nth call is the Nth to arrive from any thread.
class FaultPlatform : public Platform {
public:
    // Which calls of an operation fail, and how.
    struct Fault {
        Operation operation = Operation::ReadFile;
        // Calls whose path is this, or ends in "/" and this (a file's or folder's name);
        // "" matches every call. A rename's path is folder/from.
        std::u16string name{};
        // When set: only calls whose path lies in this folder or is the folder itself.
        std::u16string within{};
        // When > 0: only the matching call numbered so, counted from when the fault was added.
        int atCall = 0;
        ErrorCode code = ErrorCode::PermissionDenied;
        // The call is passed on first and reported as failed after it took effect (as a
        // network volume can).
        bool afterDone = false;
        // Thrown in place of a PlatformError with the code, when set.
        std::exception_ptr instead{};
        // Runs, when set, where the call would fail, with the call's path: it may do part of
        // the call's work on the platform passed to and throw (the process ending right
        // there); when it returns, the call fails as the fields above say.
        std::function<void(const std::u16string& path)> action{};
    };

    // One call as it was asked (failed ones included).
    struct Call {
        Operation operation;
        std::u16string path;  // "" for calls about no path; a rename's is folder/from
        std::string bytes;    // what a write was to write
    };

    // Over another FaultPlatform, cast it to Platform& (a copy is never what is meant).
    explicit FaultPlatform(Platform& inner) : inner_(inner) {}
    FaultPlatform(const FaultPlatform&) = delete;
    FaultPlatform& operator=(const FaultPlatform&) = delete;

    void add(Fault fault);
    // Shorthands of add.
    void failOn(Operation operation, std::u16string name, ErrorCode code);
    void failWithin(Operation operation, std::u16string folder, ErrorCode code);
    void failAtCall(Operation operation, int n, ErrorCode code);
    void clearFaults() {
        const std::lock_guard lock(lock_);
        faults_.clear();
    }

    // The process ends here (a kill, a power cut), from any thread: from now on nothing asked
    // of this platform is passed on, every call fails, and what is on disk stays as it is. A
    // rename already passed on by another thread still lands, as it would in the kernel.
    void endProcess() { ended_ = true; }
    bool processEnded() const { return ended_; }

    // Runs happen just before the nth call, counted from now, of any of the operations (before
    // every one of them when n is 0): the world changing under the program in the middle of a
    // handler.
    void beforeCall(std::set<Operation> operations, int n, std::function<void()> happen);
    // Whether the calls got as far as that point.
    bool happened() const { return interruption_.at > 0 && interruption_.seen >= interruption_.at; }

    // When > 0, a read in pieces hands the file over in pieces of at most this many bytes, as
    // a slow or a huge file comes; bytesHandedOver counts what such reads handed over.
    std::size_t pieceSize = 0;
    std::size_t bytesHandedOver = 0;

    // Folders so large that their files are read in steps (listFilesInSteps).
    std::set<std::u16string> slowFolders;

    // Answers workingDirectory() itself from now on.
    void setWorkingDirectory(std::u16string folder) { workingDirectory_ = std::move(folder); }

    // Every call so far, in order; off, nothing is kept (for benchmarks of many calls).
    bool keepCalls = true;
    // What usableCores() answers: 1 unless a test gives more, so that a job renames on the
    // test's own thread, where the actions of faults armed on renames then run too.
    unsigned cores = 1;
    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // The paths of an operation's calls, in order.
    std::vector<std::u16string> pathsOf(Operation operation) const;
    // The last components of the paths of an operation's calls (a rename's source names).
    std::vector<std::u16string> namesOf(Operation operation) const;
    // How many calls of the operation had this path or name ("" for all).
    int countOf(Operation operation, std::u16string_view name = {}) const;
    // How many calls of the operation there were, kept or not.
    int callCount(Operation operation) const;
    // The time spent in the platform passed to, by operation.
    std::chrono::steady_clock::duration timeIn(Operation operation) const;
    void resetTimes() { times_.clear(); }

    std::u16string workingDirectory() override;
    std::vector<Volume> volumes() override;
    void checkFolder(const std::u16string& folder) override;
    // A slow folder (slowFolders) asks stop twice before it is checked, as a check waiting on
    // a volume slow to answer asks it again and again; its calls count as CheckFolder.
    bool checkFolderInSteps(const std::u16string& folder,
                            const std::function<bool()>& stop) override;
    std::vector<std::u16string> listFiles(const std::u16string& folder) override;
    // A slow folder (slowFolders) is read in one step that the caller may stop; the others in
    // none. Its calls count as ListFiles.
    std::optional<std::vector<std::u16string>> listFilesInSteps(
        const std::u16string& folder,
        const std::function<bool(std::size_t filesFound)>& stop) override;
    // One read of the platform passed to, recorded, timed and failing as the two it stands
    // for: ListFiles (a slow folder may stop it, as above), then ListSubfolders.
    std::optional<std::vector<std::u16string>> listFilesAndSubfoldersInSteps(
        const std::u16string& folder, const std::function<bool(std::size_t filesFound)>& stop,
        std::vector<std::u16string>& subfolders) override;
    // The same for a read with the other names: ListFiles, then ListSubfolders where the
    // subfolders are asked for.
    std::optional<std::vector<std::u16string>> listFolderInSteps(
        const std::u16string& folder, const std::function<bool(std::size_t filesFound)>& stop,
        std::vector<std::u16string>* subfolders, std::vector<std::u16string>& otherNames) override;
    // The folder held by the platform passed to; its renames are recorded and fail here
    // (Operation::Rename, the path folder/from).
    std::unique_ptr<HeldFolder> holdFolder(const std::u16string& folder) override;
    std::vector<std::u16string> listSubfolders(const std::u16string& folder) override;
    // A slow folder (slowFolders) is read in one step that the caller may stop, as
    // listFilesInSteps; its calls count as ListSubfolders.
    std::optional<std::vector<std::u16string>> listSubfoldersInSteps(
        const std::u16string& folder,
        const std::function<bool(std::size_t foldersFound)>& stop) override;
    std::vector<std::u16string> listAllNames(const std::u16string& folder) override;
    std::unique_ptr<AppendingFile> openForAppending(const std::u16string& path) override;
    std::string readFile(const std::u16string& path) override;
    // A read too (Operation::ReadFile): the faults of reads hit it as well.
    void readFileInPieces(const std::u16string& path,
                          const std::function<bool(std::string_view piece)>& take) override;
    // Both reads too (Operation::ReadFile).
    FileStanding standingOf(const std::u16string& path) override;
    std::optional<std::int64_t> lastWriteOf(const std::u16string& path) override;
    unsigned usableCores() override { return cores; }
    std::u16string stateFolder() override;
    std::u16string dataFolder() override;
    void makeStateFolder() override;
    void removeOwnFile(const std::u16string& path) override;
    void readOwnFileInPieces(const std::u16string& path,
                             const std::function<bool(std::string_view piece)>& take) override;
    void writeFileAtomically(const std::u16string& path, std::string_view bytes) override;
    void removeStaleWriteFiles(const std::u16string& folder,
                               const std::vector<std::u16string>& fileNames) override;
    bool anotherInstanceRunning() override;
    bool anotherInstanceUsesFolder(const std::u16string& folder) override;
    bool commandLineUsesFolder(const std::u16string& folder) override;
    void askRunningInstanceToComeForward(const std::u16string& folderToOpen) override;
    int comeForwardRequestDescriptor() override;
    ComeForwardRequests takeComeForwardRequests() override;

private:
    class Held;
    class Appending;

    struct ArmedFault {
        Fault fault;
        int matched = 0;
    };
    struct Interruption {
        std::set<Operation> operations;
        int at = 0;
        int seen = 0;
        std::function<void()> happen;
    };

    // take, handed the pieces of a read cut to pieceSize (when set) and counted in
    // bytesHandedOver.
    std::function<bool(std::string_view piece)> inPieces(
        const std::function<bool(std::string_view piece)>& take);

    // Records the call, lets an armed interruption happen, and returns the fault that hits it.
    const Fault* begin(Operation operation, const std::u16string& path, std::string_view bytes);
    // Passes the call on (timed), failing it as the fault says.
    template <typename Action>
    auto pass(Operation operation, const std::u16string& path, Action&& action,
              std::string_view bytes = {});

    // Adds to times_ under the lock.
    void addTime(Operation operation, std::chrono::steady_clock::duration spent);

    Platform& inner_;
    // Recursive: an interruption may call the platform again from within begin.
    mutable std::recursive_mutex lock_;
    std::atomic<bool> ended_{false};
    std::vector<ArmedFault> faults_;
    Interruption interruption_;
    std::optional<std::u16string> workingDirectory_;
    std::vector<Call> calls_;
    std::map<Operation, std::chrono::steady_clock::duration> times_;
    std::map<Operation, int> counts_;
};

}  // namespace minamori::testing
