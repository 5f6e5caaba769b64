#include "cli/FolderRenaming.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "handlers/lists/ListFile.h"
#include "handlers/rename/ProvisionalRename.h"
#include "handlers/rename/WorkReports.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"

namespace minamori::cli {
namespace {

// Whether the file is there, without reading more of it than its first piece. Fails as
// readFile, except that a missing file is no failure.
bool fileExists(Platform& platform, const std::u16string& path) {
    try {
        platform.readFileInPieces(path, [](std::string_view) { return false; });
        return true;
    } catch (const PlatformError& error) {
        // Only a missing file counts as absent. Any other error goes on to the caller, so that a
        // list that cannot be read is not taken for an empty one.
        if (error.code() == ErrorCode::FileNotFound) {
            return false;
        }
        throw;
    }
}

// Passes progress on and remembers whether the work was told to stop.
class StopWatch : public WorkProgress {
public:
    explicit StopWatch(WorkProgress& inner) : inner_(inner) {}
    void begin(WorkKind kind, std::size_t total) override { inner_.begin(kind, total); }
    bool advance(std::size_t done) override {
        // inner_.advance() stands first so that it is told of each step even after a stop; the
        // other way round, the short circuit would silence it. Once true, stopped stays true.
        stopped = inner_.advance(done) || stopped;
        return stopped;
    }
    void end() override { inner_.end(); }

    bool stopped = false;

private:
    WorkProgress& inner_;
};

// The form tells progress for as long as this lives, then the progress it told before.
class ProgressSwap {
public:
    ProgressSwap(Form1& form, WorkProgress& progress) : form_(form), before_(form.progress) {
        form_.progress = &progress;
    }
    // Runs when the renaming throws as well; without it the form would keep a pointer to a
    // StopWatch that is gone from the stack.
    ~ProgressSwap() { form_.progress = before_; }
    ProgressSwap(const ProgressSwap&) = delete;
    ProgressSwap& operator=(const ProgressSwap&) = delete;

private:
    Form1& form_;
    WorkProgress* before_;
};

}  // namespace

// The fields that do not belong to kind keep their defaults, here and in the two functions below.
// Equality compares them too, so filling one in would make refusals differ that mean the same.
FileRefusal FileRefusal::keptName(std::u16string from, KeptReason reason) {
    FileRefusal refusal;
    refusal.from = std::move(from);
    refusal.kind = Kind::Kept;
    refusal.kept = reason;
    return refusal;
}

FileRefusal FileRefusal::refusedTarget(std::u16string from, std::u16string to,
                                       TargetRefusal reason) {
    FileRefusal refusal;
    refusal.from = std::move(from);
    refusal.to = std::move(to);
    refusal.kind = Kind::TargetRefused;
    refusal.refused = reason;
    return refusal;
}

FileRefusal FileRefusal::failedRename(std::u16string from, std::u16string to, Kind kind,
                                      ErrorCode code) {
    FileRefusal refusal;
    refusal.from = std::move(from);
    refusal.to = std::move(to);
    refusal.kind = kind;
    refusal.code = code;
    return refusal;
}

FolderRenaming::FolderRenaming(Platform& platform, const Arguments& arguments,
                               WorkProgress& progress)
    : platform_(platform), form_(platform, messages_) {
    form_.BaseDir = withTrailingSlash(arguments.listsFolder);
    form_.progress = &progress;
    if (arguments.replace) {
        form_.AnywhereMode = 1;
        form_.ListTitle = arguments.replace->from;
        form_.Replacement = arguments.replace->to;
        return;
    }
    form_.ListNumber = arguments.listNumber;
    // A missing list is the empty list the window would create; the command line writes no
    // list file, so it is not created.
    if (fileExists(platform, ListFileName(form_, form_.ListNumber))) {
        LoadList(form_);
    }
}

FolderPlan FolderRenaming::plan(const std::u16string& folder, const FolderIdentity& identity) {
    if (form_.File1.path() == folder) {
        form_.File1.refresh();
    } else {
        form_.File1.setPath(folder);
    }
    form_.PendingRename = 0;
    messages_.told.clear();

    StopWatch progress(*form_.progress);
    std::vector<KeptFile> kept;
    {
        const ProgressSwap swap(form_, progress);
        runProvisionalRename(form_, kept);
    }

    FolderPlan plan;
    plan.folder = folder;
    const std::vector<std::u16string>& items = form_.File1.items();
    if (progress.stopped) {
        plan.cancelled = true;
        return plan;
    }
    // Read through the path: the path must still name the folder the walk found, or what was
    // read is of another folder (a link swapped in since), which is left alone.
    if (form_.File1.heldFolder() == nullptr || form_.File1.heldFolder()->identity() != identity) {
        plan.folderLeft = true;
        plan.folderReplaced = true;
        return plan;
    }
    for (const KeptFile& file : kept) {
        plan.refusals.push_back(FileRefusal::keptName(items[file.index], file.reason));
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (form_.NewNames[i] != items[i]) {
            plan.changes.push_back({items[i], form_.NewNames[i]});
        }
    }
    if (form_.PendingRename != 1) {
        return plan;  // the commit renames nothing
    }
    CommitPlan commit = planCommit(form_);
    switch (commit.verdict) {
        case CommitPlan::Verdict::Ready:
            plan.held = std::move(commit.folder);
            plan.heldPath = std::move(commit.folderPath);
            plan.pairs = std::move(commit.pairs);
            break;
        case CommitPlan::Verdict::TargetsRefused:
            plan.folderLeft = true;
            for (const RefusedTarget& refusal : commit.refusedTargets) {
                plan.refusals.push_back(
                    FileRefusal::refusedTarget(refusal.from, refusal.to, refusal.reason));
            }
            break;
        case CommitPlan::Verdict::FolderReplaced:
            plan.folderLeft = true;
            plan.folderReplaced = true;
            break;
    }
    return plan;
}

JobRenamed FolderRenaming::renameJob(const std::vector<FolderPlan>& plans, unsigned threads) {
    JobRenamed result;
    result.folders.resize(plans.size());
    std::vector<FolderRenames> folders;
    std::vector<std::size_t> planOf;  // the plan of each folder of the job
    for (std::size_t k = 0; k < plans.size(); ++k) {
        if (plans[k].held != nullptr && !plans[k].pairs.empty()) {
            folders.push_back({plans[k].held.get(), plans[k].heldPath, plans[k].pairs});
            planOf.push_back(k);
        }
    }
    if (folders.empty()) {
        return result;
    }
    const EngineRun run =
        commitJob(platform_, form_.BaseDir, std::move(folders), *form_.progress, threads);
    for (const std::u16string& replaced : run.foldersReplaced) {
        for (const std::size_t k : planOf) {
            if (normalizeFolderPath(plans[k].heldPath) == replaced) {
                result.folders[k].folderReplaced = true;
            }
        }
    }
    switch (run.verdict) {
        case EngineRun::Verdict::FolderReplaced:
            for (const std::size_t k : planOf) {
                result.folders[k].folderReplaced = true;
            }
            return result;
        case EngineRun::Verdict::EarlierWorkWaits:
            result.earlierWorkWaits = true;
            result.waitingFolder = run.folder;
            return result;
        case EngineRun::Verdict::Done:
            break;
        case EngineRun::Verdict::NothingToDo:
        case EngineRun::Verdict::FolderUnreadable:
        case EngineRun::Verdict::JournalNotWritten:
            takeRunResults(run, result.folders.front().renamed, result.folders.front().failed,
                           result.notices);
            return result;
    }
    // The job's folders are the plans' not replaced, in their order.
    std::size_t f = 0;
    for (const std::size_t k : planOf) {
        if (result.folders[k].folderReplaced || f >= run.folders.size()) {
            continue;
        }
        const std::size_t end =
            f + 1 < run.folders.size() ? run.folders[f + 1].firstPair : run.pairs.size();
        takeRunResults(run, run.folders[f].firstPair, end, result.folders[k].renamed,
                       result.folders[k].failed);
        ++f;
    }
    result.cancelled = run.cancelled;
    if (run.cancelled) {
        result.notices.emplace_back(WorkCancelled{run.kind, run.reached, run.steps});
    }
    if (run.journalIncomplete) {
        result.notices.emplace_back(JournalIncomplete{run.journalPath, *run.journalIncomplete});
    }
    for (const std::u16string& folder : run.foldersWithoutFullGuard) {
        result.notices.emplace_back(RenamedWithoutFullGuard{folder});
    }
    return result;
}

void takeRunResults(const EngineRun& run, std::size_t first, std::size_t end,
                    std::vector<RenamePair>& done, std::vector<FileRefusal>& leftAlone) {
    for (std::size_t i = first; i < end && i < run.results.size(); ++i) {
        const RenamePair& pair = run.pairs[i];
        const PairResult& result = run.results[i];
        switch (result.outcome) {
            case PairOutcome::Renamed:
                done.push_back(pair);
                break;
            case PairOutcome::Failed:
                leftAlone.push_back(FileRefusal::failedRename(
                    pair.from, pair.to, FileRefusal::Kind::Failed, result.code));
                break;
            case PairOutcome::SourceNotAFile:
                leftAlone.push_back(FileRefusal::failedRename(
                    pair.from, pair.to, FileRefusal::Kind::NotAFile, result.code));
                break;
            case PairOutcome::Skipped:
                leftAlone.push_back(FileRefusal::failedRename(
                    pair.from, pair.to, FileRefusal::Kind::Skipped, result.code));
                break;
            case PairOutcome::Unknown:     // not this run's to try
            case PairOutcome::NotReached:  // after a stop
                break;
        }
    }
}

void takeRunResults(const EngineRun& run, std::vector<RenamePair>& done,
                    std::vector<FileRefusal>& leftAlone, std::vector<Notice>& notices) {
    if (run.verdict != EngineRun::Verdict::Done) {
        if (std::optional<Notice> notice = runNotice(run)) {
            notices.push_back(std::move(*notice));
        }
        return;
    }
    takeRunResults(run, 0, run.results.size(), done, leftAlone);
    if (run.cancelled) {
        notices.emplace_back(WorkCancelled{run.kind, run.reached, run.steps});
    }
    if (run.journalIncomplete) {
        notices.emplace_back(JournalIncomplete{run.journalPath, *run.journalIncomplete});
    }
    for (const std::u16string& folder : run.foldersWithoutFullGuard) {
        notices.emplace_back(RenamedWithoutFullGuard{folder});
    }
}

ListReader::ListReader(Platform& platform, const std::u16string& folder)
    : platform_(platform), form_(platform, messages_) {
    form_.BaseDir = withTrailingSlash(folder);
}

std::optional<ListSummary> ListReader::read(int listNumber) {
    form_.ListNumber = listNumber;
    if (!fileExists(platform_, ListFileName(form_, listNumber))) {
        return std::nullopt;
    }
    LoadList(form_);
    const std::u16string& patterns = form_.Text2.text();
    std::size_t lines = 0;
    // Counts line ends: "a\r\nb\r\n" gives 2, an empty text 0, and text after the last line end
    // adds nothing. The step of 2 passes the pair just found.
    for (std::size_t at = patterns.find(u"\r\n"); at != std::u16string::npos;
         at = patterns.find(u"\r\n", at + 2)) {
        ++lines;
    }
    return ListSummary{form_.ListTitle, lines};
}

}  // namespace minamori::cli
