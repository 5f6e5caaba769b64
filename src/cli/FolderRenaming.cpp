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
    ~ProgressSwap() { form_.progress = before_; }
    ProgressSwap(const ProgressSwap&) = delete;
    ProgressSwap& operator=(const ProgressSwap&) = delete;

private:
    Form1& form_;
    WorkProgress* before_;
};

}  // namespace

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
    commit_.reset();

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
            if (!commit.pairs.empty()) {
                commit_ = std::move(commit);
            }
            break;
        case CommitPlan::Verdict::TargetsRefused:
            plan.folderLeft = true;
            for (const CommitRefusal& refusal : commit.refusedTargets) {
                plan.refusals.push_back(FileRefusal::refusedTarget(
                    items[refusal.index], form_.NewNames[refusal.index], refusal.reason));
            }
            break;
        case CommitPlan::Verdict::FolderReplaced:
            plan.folderLeft = true;
            plan.folderReplaced = true;
            break;
    }
    return plan;
}

FolderRenamed FolderRenaming::renamePlanned() {
    FolderRenamed result;
    if (!commit_) {
        return result;
    }
    CommitPlan commit = std::move(*commit_);
    commit_.reset();
    const EngineRun run = commitRenames(platform_, form_.BaseDir, *commit.folder, commit.folderPath,
                                        std::move(commit.pairs), *form_.progress);
    switch (run.verdict) {
        case EngineRun::Verdict::FolderReplaced:
            result.folderReplaced = true;
            return result;
        case EngineRun::Verdict::EarlierWorkWaits:
            result.earlierWorkWaits = true;
            break;
        case EngineRun::Verdict::Done:
        case EngineRun::Verdict::NothingToDo:
        case EngineRun::Verdict::FolderUnreadable:
        case EngineRun::Verdict::JournalNotWritten:
            break;
    }
    result.cancelled = run.cancelled;
    takeRunResults(run, result.renamed, result.failed, result.notices);
    return result;
}

void takeRunResults(const EngineRun& run, std::vector<RenamePair>& done,
                    std::vector<FileRefusal>& leftAlone, std::vector<Notice>& notices) {
    if (run.verdict != EngineRun::Verdict::Done) {
        if (std::optional<Notice> notice = runNotice(run)) {
            notices.push_back(std::move(*notice));
        }
        return;
    }
    for (std::size_t i = 0; i < run.results.size(); ++i) {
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
    if (run.cancelled) {
        notices.emplace_back(WorkCancelled{run.kind, run.reached, run.steps});
    }
    if (run.journalIncomplete) {
        notices.emplace_back(JournalIncomplete{run.journalPath, *run.journalIncomplete});
    }
    if (run.withoutFullGuard) {
        notices.emplace_back(RenamedWithoutFullGuard{run.folder});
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
    for (std::size_t at = patterns.find(u"\r\n"); at != std::u16string::npos;
         at = patterns.find(u"\r\n", at + 2)) {
        ++lines;
    }
    return ListSummary{form_.ListTitle, lines};
}

}  // namespace minamori::cli
