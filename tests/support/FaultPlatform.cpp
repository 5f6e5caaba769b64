#include "support/FaultPlatform.h"

#include <utility>

#include "platform/FileNameCodec.h"
#include "platform/Path.h"

namespace minamori::testing {
namespace {

// A path without a slash is returned whole, and one that ends in a slash gives an empty name.
std::u16string_view lastComponent(std::u16string_view path) {
    const std::size_t slash = path.rfind(u'/');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// An empty name matches every path, which is how a fault without a name hits all calls of its
// operation. Otherwise the name has to begin at a component: a.txt matches /t/a.txt but not
// /t/ba.txt. The size test keeps the index of the character in front from running below zero.
bool pathIsOrEndsIn(std::u16string_view path, std::u16string_view name) {
    return name.empty() || path == name ||
           (path.size() > name.size() && path.ends_with(name) &&
            path[path.size() - name.size() - 1] == u'/');
}

// The action runs first, so it can change the disk before the caller learns of the failure; a
// stored exception then takes precedence over the code.
[[noreturn]] void fail(const FaultPlatform::Fault& fault, const std::u16string& path) {
    if (fault.action) {
        fault.action(path);
    }
    if (fault.instead) {
        std::rethrow_exception(fault.instead);
    }
    throw PlatformError(fault.code, path, "injected by the test");
}

}  // namespace

// A folder held by the platform passed to, whose renames go through the faults.
class FaultPlatform::Held : public HeldFolder {
public:
    Held(FaultPlatform& platform, std::u16string path, std::unique_ptr<HeldFolder> inner)
        : platform_(platform), path_(std::move(path)), inner_(std::move(inner)) {}

    // These three go straight to the inner folder: they are neither counted nor recorded and
    // cannot be made to fail.
    FolderIdentity identity() const override { return inner_->identity(); }
    bool isNamedBy(const std::u16string& path) override { return inner_->isNamedBy(path); }
    void beginRenaming() override { inner_->beginRenaming(); }

    RenameResult renameFile(const char* from, const char* to) override {
        return rename(from, [&] { return inner_->renameFile(from, to); });
    }
    RenameResult renameFileVia(const char* from, const char* to, const char* hopName) override {
        return rename(from, [&] { return inner_->renameFileVia(from, to, hopName); });
    }
    void probeLetterCase(const std::u16string& otherSpelling) override {
        inner_->probeLetterCase(otherSpelling);
    }
    bool foldsLetterCase() const override { return inner_->foldsLetterCase(); }
    bool renamedWithoutFullGuard() const override { return inner_->renamedWithoutFullGuard(); }
    bool holdOneFile(const char* name, const char* otherName) override {
        return inner_->holdOneFile(name, otherName);
    }
    RenameResult removeSecondName(const char* name, const char* keptName) override {
        return rename(name, [&] { return inner_->removeSecondName(name, keptName); });
    }

private:
    template <typename Rename>
    RenameResult rename(const char* from, const Rename& doRename) {
        const std::u16string path = joinPath(path_, decodeFileName(from));
        const Fault* fault = platform_.begin(Operation::Rename, path, {});
        const auto timed = [&] {
            const auto start = std::chrono::steady_clock::now();
            const RenameResult result = doRename();
            platform_.addTime(Operation::Rename, std::chrono::steady_clock::now() - start);
            return result;
        };
        if (fault == nullptr) {
            return timed();
        }
        if (fault->afterDone) {
            timed();
        }
        if (fault->action) {
            fault->action(path);
        }
        if (fault->instead) {
            std::rethrow_exception(fault->instead);
        }
        return {RenameStatus::Failed, fault->code};
    }

    FaultPlatform& platform_;
    std::u16string path_;
    std::unique_ptr<HeldFolder> inner_;
};

void FaultPlatform::add(Fault fault) {
    const std::lock_guard lock(lock_);
    faults_.push_back(ArmedFault{std::move(fault)});
}

void FaultPlatform::failOn(Operation operation, std::u16string name, ErrorCode code) {
    add(Fault{.operation = operation, .name = std::move(name), .code = code});
}

void FaultPlatform::failWithin(Operation operation, std::u16string folder, ErrorCode code) {
    add(Fault{.operation = operation, .within = std::move(folder), .code = code});
}

// Without a name or folder the fault matches every call of the operation. Calls are numbered from
// 1, and 0 makes each of them fail.
void FaultPlatform::failAtCall(Operation operation, int n, ErrorCode code) {
    add(Fault{.operation = operation, .atCall = n, .code = code});
}

void FaultPlatform::beforeCall(std::set<Operation> operations, int n,
                               std::function<void()> happen) {
    const std::lock_guard lock(lock_);
    interruption_ = Interruption{std::move(operations), n, 0, std::move(happen)};
}

std::vector<std::u16string> FaultPlatform::pathsOf(Operation operation) const {
    const std::lock_guard lock(lock_);
    std::vector<std::u16string> paths;
    for (const Call& call : calls_) {
        if (call.operation == operation) {
            paths.push_back(call.path);
        }
    }
    return paths;
}

std::vector<std::u16string> FaultPlatform::namesOf(Operation operation) const {
    const std::lock_guard lock(lock_);
    std::vector<std::u16string> names;
    for (const Call& call : calls_) {
        if (call.operation == operation) {
            names.emplace_back(lastComponent(call.path));
        }
    }
    return names;
}

int FaultPlatform::countOf(Operation operation, std::u16string_view name) const {
    const std::lock_guard lock(lock_);
    int count = 0;
    for (const Call& call : calls_) {
        count += call.operation == operation && pathIsOrEndsIn(call.path, name) ? 1 : 0;
    }
    return count;
}

int FaultPlatform::callCount(Operation operation) const {
    const std::lock_guard lock(lock_);
    const auto found = counts_.find(operation);
    return found == counts_.end() ? 0 : found->second;
}

std::chrono::steady_clock::duration FaultPlatform::timeIn(Operation operation) const {
    const std::lock_guard lock(lock_);
    const auto found = times_.find(operation);
    return found == times_.end() ? std::chrono::steady_clock::duration{} : found->second;
}

const FaultPlatform::Fault* FaultPlatform::begin(Operation operation, const std::u16string& path,
                                                 std::string_view bytes) {
    // What every call of an ended process meets: it fails and is not passed on.
    static const Fault kEnded{.code = ErrorCode::PathFileAccessError};
    const std::lock_guard lock(lock_);
    if (ended_) {
        return &kEnded;
    }
    ++counts_[operation];
    if (keepCalls) {
        calls_.push_back(Call{operation, path, std::string(bytes)});
    }
    if (interruption_.happen && interruption_.operations.contains(operation)) {
        ++interruption_.seen;
        if (interruption_.at == 0 || interruption_.seen == interruption_.at) {
            interruption_.happen();
        }
    }
    const Fault* hit = nullptr;
    for (ArmedFault& armed : faults_) {
        const Fault& fault = armed.fault;
        if (fault.operation != operation || !pathIsOrEndsIn(path, fault.name) ||
            (!fault.within.empty() && !isPathWithin(path, fault.within))) {
            continue;
        }
        ++armed.matched;
        if (hit == nullptr && (fault.atCall == 0 || armed.matched == fault.atCall)) {
            hit = &fault;
        }
    }
    return hit;
}

void FaultPlatform::addTime(Operation operation, std::chrono::steady_clock::duration spent) {
    const std::lock_guard lock(lock_);
    times_[operation] += spent;
}

template <typename Action>
auto FaultPlatform::pass(Operation operation, const std::u16string& path, Action&& action,
                         std::string_view bytes) {
    const Fault* fault = begin(operation, path, bytes);
    if (fault != nullptr && !fault->afterDone) {
        fail(*fault, path);
    }
    struct Timer {
        FaultPlatform& platform;
        Operation operation;
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        ~Timer() { platform.addTime(operation, std::chrono::steady_clock::now() - start); }
    };
    if (fault != nullptr) {
        {
            const Timer timer{*this, operation};
            action();
        }
        fail(*fault, path);
    }
    const Timer timer{*this, operation};
    return action();
}

// A file opened for appending by the platform passed to, whose appends and syncs go through
// the faults as Operation::Append.
class FaultPlatform::Appending : public AppendingFile {
public:
    Appending(FaultPlatform& platform, std::u16string path, std::unique_ptr<AppendingFile> inner)
        : platform_(platform), path_(std::move(path)), inner_(std::move(inner)) {}

    void append(std::string_view bytes) override {
        platform_.pass(
            Operation::Append, path_, [&] { inner_->append(bytes); }, bytes);
    }
    // Shares the counter with append: after one append and one sync, a fault at call 2 of
    // Operation::Append hits the sync.
    void sync() override {
        platform_.pass(Operation::Append, path_, [&] { inner_->sync(); });
    }

private:
    FaultPlatform& platform_;
    std::u16string path_;
    std::unique_ptr<AppendingFile> inner_;
};

std::u16string FaultPlatform::workingDirectory() {
    // A directory set by the test replaces the inner one, yet the call is counted and can fail
    // like others. Its path is empty, so a fault with a name does not match it.
    return pass(Operation::WorkingDirectory, {},
                [&] { return workingDirectory_ ? *workingDirectory_ : inner_.workingDirectory(); });
}

std::vector<Volume> FaultPlatform::volumes() {
    return pass(Operation::Volumes, {}, [&] { return inner_.volumes(); });
}

void FaultPlatform::checkFolder(const std::u16string& folder) {
    pass(Operation::CheckFolder, folder, [&] { inner_.checkFolder(folder); });
}

std::vector<std::u16string> FaultPlatform::listFiles(const std::u16string& folder) {
    return pass(Operation::ListFiles, folder, [&] { return inner_.listFiles(folder); });
}

std::optional<std::vector<std::u16string>> FaultPlatform::listFilesInSteps(
    const std::u16string& folder, const std::function<bool(std::size_t filesFound)>& stop) {
    // The folder is read to its end first. The caller's stop is asked once, with the full number
    // of files, and only for folders listed in slowFolders.
    std::vector<std::u16string> files = listFiles(folder);
    if (slowFolders.contains(folder) && stop(files.size())) {
        return std::nullopt;
    }
    return files;
}

std::optional<std::vector<std::u16string>> FaultPlatform::listFilesAndSubfoldersInSteps(
    const std::u16string& folder, const std::function<bool(std::size_t filesFound)>& stop,
    std::vector<std::u16string>& subfolders) {
    std::vector<std::u16string> found;
    std::vector<std::u16string> files = pass(Operation::ListFiles, folder, [&] {
        // Both calls are asked before the one read (and may fail or interrupt it alike).
        pass(Operation::ListSubfolders, folder, [] {});
        // The inner listing is never told to stop, which is what lets its optional be dereferenced
        // here; the caller's own stop is asked afterwards.
        return *inner_.listFilesAndSubfoldersInSteps(
            folder, [](std::size_t) { return false; }, found);
    });
    if (slowFolders.contains(folder) && stop(files.size())) {
        return std::nullopt;
    }
    // Handed over only now, so a listing that failed or was stopped leaves the caller's list
    // untouched.
    subfolders = std::move(found);
    return files;
}

std::optional<std::vector<std::u16string>> FaultPlatform::listFolderInSteps(
    const std::u16string& folder, const std::function<bool(std::size_t filesFound)>& stop,
    std::vector<std::u16string>* subfolders, std::vector<std::u16string>& otherNames) {
    std::vector<std::u16string> found;
    std::vector<std::u16string> others;
    std::vector<std::u16string> files = pass(Operation::ListFiles, folder, [&] {
        // A null pointer means the subfolders are not wanted: no ListSubfolders call is counted
        // then, and a fault on it cannot strike.
        if (subfolders != nullptr) {
            pass(Operation::ListSubfolders, folder, [] {});
        }
        return *inner_.listFolderInSteps(
            folder, [](std::size_t) { return false; }, subfolders != nullptr ? &found : nullptr,
            others);
    });
    if (slowFolders.contains(folder) && stop(files.size())) {
        return std::nullopt;
    }
    if (subfolders != nullptr) {
        *subfolders = std::move(found);
    }
    otherNames = std::move(others);
    return files;
}

std::unique_ptr<HeldFolder> FaultPlatform::holdFolder(const std::u16string& folder) {
    std::unique_ptr<HeldFolder> inner =
        pass(Operation::HoldFolder, folder, [&] { return inner_.holdFolder(folder); });
    return std::make_unique<Held>(*this, folder, std::move(inner));
}

std::vector<std::u16string> FaultPlatform::listSubfolders(const std::u16string& folder) {
    return pass(Operation::ListSubfolders, folder, [&] { return inner_.listSubfolders(folder); });
}

bool FaultPlatform::checkFolderInSteps(const std::u16string& folder,
                                       const std::function<bool()>& stop) {
    if (slowFolders.contains(folder) && (stop() || stop())) {
        return false;
    }
    checkFolder(folder);
    return true;
}

std::optional<std::vector<std::u16string>> FaultPlatform::listSubfoldersInSteps(
    const std::u16string& folder, const std::function<bool(std::size_t foldersFound)>& stop) {
    std::vector<std::u16string> subfolders = listSubfolders(folder);
    if (slowFolders.contains(folder) && stop(subfolders.size())) {
        return std::nullopt;
    }
    return subfolders;
}

std::string FaultPlatform::readFile(const std::u16string& path) {
    return pass(Operation::ReadFile, path, [&] { return inner_.readFile(path); });
}

// Cuts each piece into parts of at most pieceSize: with 4, ten bytes arrive as 4, 4 and 2, and
// with 0 the piece goes on whole. The result refers to the caller's function and is only good
// while that lives.
std::function<bool(std::string_view piece)> FaultPlatform::inPieces(
    const std::function<bool(std::string_view piece)>& take) {
    return [this, &take](std::string_view piece) {
        while (!piece.empty()) {
            const std::string_view part = pieceSize > 0 ? piece.substr(0, pieceSize) : piece;
            piece.remove_prefix(part.size());
            // Counted before the part is offered, so a part that take refuses is included.
            bytesHandedOver += part.size();
            if (!take(part)) {
                return false;
            }
        }
        return true;
    };
}

void FaultPlatform::readFileInPieces(const std::u16string& path,
                                     const std::function<bool(std::string_view piece)>& take) {
    pass(Operation::ReadFile, path, [&] { inner_.readFileInPieces(path, inPieces(take)); });
}

// Counts as Operation::ReadFile, so it moves the numbering of read faults on as well.
FileStanding FaultPlatform::standingOf(const std::u16string& path) {
    return pass(Operation::ReadFile, path, [&] { return inner_.standingOf(path); });
}

std::optional<std::int64_t> FaultPlatform::lastWriteOf(const std::u16string& path) {
    return inner_.lastWriteOf(path);
}

std::u16string FaultPlatform::dataFolder() {
    return inner_.dataFolder();
}

std::u16string FaultPlatform::stateFolder() {
    return inner_.stateFolder();
}

// Making the state folder and removing an own file both count as Operation::WriteFile, which
// matters when a test fails the n-th write.
void FaultPlatform::makeStateFolder() {
    pass(Operation::WriteFile, inner_.stateFolder(), [&] { inner_.makeStateFolder(); });
}

void FaultPlatform::removeOwnFile(const std::u16string& path) {
    pass(Operation::WriteFile, path, [&] { inner_.removeOwnFile(path); });
}

void FaultPlatform::readOwnFileInPieces(const std::u16string& path,
                                        const std::function<bool(std::string_view piece)>& take) {
    pass(Operation::ReadFile, path, [&] { inner_.readOwnFileInPieces(path, inPieces(take)); });
}

void FaultPlatform::writeFileAtomically(const std::u16string& path, std::string_view bytes) {
    pass(
        Operation::WriteFile, path, [&] { inner_.writeFileAtomically(path, bytes); }, bytes);
}

std::vector<std::u16string> FaultPlatform::listAllNames(const std::u16string& folder) {
    return pass(Operation::ListAllNames, folder, [&] { return inner_.listAllNames(folder); });
}

std::unique_ptr<AppendingFile> FaultPlatform::openForAppending(const std::u16string& path) {
    // Opening has an operation of its own; what is then written through the returned file counts
    // as Operation::Append.
    std::unique_ptr<AppendingFile> inner =
        pass(Operation::OpenForAppending, path, [&] { return inner_.openForAppending(path); });
    return std::make_unique<Appending>(*this, path, std::move(inner));
}

void FaultPlatform::removeStaleWriteFiles(const std::u16string& folder,
                                          const std::vector<std::u16string>& fileNames) {
    pass(Operation::RemoveStaleWrites, folder,
         [&] { inner_.removeStaleWriteFiles(folder, fileNames); });
}

// Shares Operation::InstanceLock with the question about a folder below. This one has no path, so
// a fault that names a folder leaves it alone.
bool FaultPlatform::anotherInstanceRunning() {
    return pass(Operation::InstanceLock, {}, [&] { return inner_.anotherInstanceRunning(); });
}

bool FaultPlatform::anotherInstanceUsesFolder(const std::u16string& folder) {
    return pass(Operation::InstanceLock, folder,
                [&] { return inner_.anotherInstanceUsesFolder(folder); });
}

bool FaultPlatform::commandLineUsesFolder(const std::u16string& folder) {
    return inner_.commandLineUsesFolder(folder);
}

// Asking, fetching the descriptor and taking the requests all count as Operation::ComeForward;
// only asking carries a path.
void FaultPlatform::askRunningInstanceToComeForward(const std::u16string& folderToOpen) {
    pass(Operation::ComeForward, folderToOpen,
         [&] { inner_.askRunningInstanceToComeForward(folderToOpen); });
}

int FaultPlatform::comeForwardRequestDescriptor() {
    return pass(Operation::ComeForward, {}, [&] { return inner_.comeForwardRequestDescriptor(); });
}

Platform::ComeForwardRequests FaultPlatform::takeComeForwardRequests() {
    return pass(Operation::ComeForward, {}, [&] { return inner_.takeComeForwardRequests(); });
}

}  // namespace minamori::testing
