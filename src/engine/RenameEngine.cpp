#include "engine/RenameEngine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <variant>

#include "engine/JournalFiles.h"
#include "engine/JournalWriter.h"
#include "platform/FileNameCodec.h"
#include "platform/LetterCase.h"
#include "platform/Path.h"
#include "rules/NameSet.h"

namespace minamori {
namespace {

// One rename of a run: the file of pair `pair`, from one name to another, both in their bytes
// on disk (offsets into Steps::names, each ending in NUL).
struct Step {
    std::size_t pair = 0;
    std::size_t from = 0;
    std::size_t to = 0;
    bool viaHop = false;  // a change of letter case only: it passes through the hop name
};

// The renames of a run, every name encoded once before the first rename.
class Steps {
public:
    explicit Steps(const std::u16string& hopName) : hop_(encodeFileName(hopName)) {}

    void add(std::size_t pair, const std::u16string& from, const std::u16string& to) {
        Step step{pair, names_.size(), 0, isCaseOnlyChange(from, to)};
        appendEncodedFileName(from, names_);
        names_.push_back('\0');
        step.to = names_.size();
        appendEncodedFileName(to, names_);
        names_.push_back('\0');
        steps_.push_back(step);
    }
    void reserve(std::size_t count) { steps_.reserve(count); }

    const std::vector<Step>& all() const { return steps_; }
    std::size_t size() const { return steps_.size(); }

    RenameResult rename(HeldFolder& folder, const Step& step) const {
        const char* from = names_.data() + step.from;
        const char* to = names_.data() + step.to;
        return step.viaHop ? folder.renameFileVia(from, to, hop_.c_str())
                           : folder.renameFile(from, to);
    }

private:
    std::string hop_;
    std::string names_;
    std::vector<Step> steps_;
};

// What a rename's outcome means for the pair, by the kind of run.
enum class Direction {
    Forward,  // the pair's file goes to its new name (a commit, a finishing recovery)
    Undo,     // as Forward; a file gone (53) or whose target is taken (58) changed since
    Back,     // the pair's file goes back to its old name (a roll back)
};

PairResult pairResultOf(const RenameResult& outcome, Direction direction) {
    switch (outcome.status) {
        case RenameStatus::Renamed:
            return {PairOutcome::Renamed, {}, {}};
        case RenameStatus::SourceNotAFile:
            return {PairOutcome::SourceNotAFile, ErrorCode::PathFileAccessError, {}};
        case RenameStatus::Failed:
            break;
    }
    const bool changedSince =
        outcome.code == ErrorCode::FileNotFound || outcome.code == ErrorCode::FileAlreadyExists;
    if (direction == Direction::Undo && changedSince) {
        return {PairOutcome::Skipped, outcome.code, {}};
    }
    return {PairOutcome::Failed, outcome.code, {}};
}

// A file that a roll back gave its old name back: in the journal's terms, not renamed.
const PairResult kRolledBack{PairOutcome::Skipped, {}, "rolled back"};

// The renames of one folder of a run, and the folder they go through.
struct FolderSteps {
    HeldFolder* folder = nullptr;
    Steps steps;
};

// The one loop. Renames each folder's steps in order through its held folder, records each
// outcome in the journal as it comes (a roll back records only what it gave back: a file it
// could not give back still bears its new name, as the journal said), tells progress, and
// stops between two renames when the user asks. results gets one entry per step's pair. On one
// thread, all of it runs on the calling thread, progress told after each rename. On more, the
// renames run on threads of their own, one folder at a time each and up to threads folders at
// once (a job of one folder too), and the calling thread tells progress as they go: drawing it
// then takes no time from the renames.
struct LoopEnd {
    std::size_t reached = 0;
    bool cancelled = false;
    std::size_t firstNotReached = 0;  // after a stop: the lowest pair not reached
};

void recordOutcome(JournalWriter& journal, std::size_t pair, const PairResult& result,
                   Direction direction) {
    if (direction != Direction::Back) {
        journal.record(pair, result);
    } else if (result.outcome == PairOutcome::Renamed) {
        journal.record(pair, kRolledBack);
    }
}

// After a stop: the steps of each folder from reachedIn on are not reached.
void markNotReached(const std::vector<FolderSteps>& folders,
                    const std::vector<std::size_t>& reachedIn, std::vector<PairResult>& results,
                    LoopEnd& end) {
    end.firstNotReached = results.size();
    for (std::size_t f = 0; f < folders.size(); ++f) {
        const std::vector<Step>& all = folders[f].steps.all();
        for (std::size_t j = reachedIn[f]; j < all.size(); ++j) {
            results[all[j].pair] = {PairOutcome::NotReached, {}, {}};
            end.firstNotReached = std::min(end.firstNotReached, all[j].pair);
        }
    }
}

std::vector<Step> allSteps(const std::vector<FolderSteps>& folders) {
    std::vector<Step> all;
    for (const FolderSteps& folder : folders) {
        all.insert(all.end(), folder.steps.all().begin(), folder.steps.all().end());
    }
    return all;
}

std::size_t totalSteps(const std::vector<FolderSteps>& folders) {
    std::size_t total = 0;
    for (const FolderSteps& folder : folders) {
        total += folder.steps.size();
    }
    return total;
}

LoopEnd runFoldersInTurn(const std::vector<FolderSteps>& folders, Direction direction,
                         JournalWriter& journal, ProgressScope& scope, std::size_t total,
                         std::vector<PairResult>& results) {
    LoopEnd end;
    std::vector<std::size_t> reachedIn(folders.size(), 0);
    for (std::size_t f = 0; f < folders.size() && !end.cancelled; ++f) {
        const std::vector<Step>& all = folders[f].steps.all();
        for (std::size_t k = 0; k < all.size(); ++k) {
            const Step& step = all[k];
            const PairResult result =
                pairResultOf(folders[f].steps.rename(*folders[f].folder, step), direction);
            results[step.pair] = result;
            recordOutcome(journal, step.pair, result, direction);
            reachedIn[f] = k + 1;
            ++end.reached;
            if (scope.advance(end.reached) && end.reached < total) {
                end.cancelled = true;
                break;
            }
        }
    }
    if (end.cancelled) {
        markNotReached(folders, reachedIn, results, end);
    }
    return end;
}

LoopEnd runFoldersAtOnce(const std::vector<FolderSteps>& folders, Direction direction,
                         JournalWriter& journal, ProgressScope& scope, std::size_t total,
                         std::vector<PairResult>& results, unsigned threads) {
    std::mutex journalLock;
    std::mutex endLock;
    std::condition_variable ended;
    std::atomic<std::size_t> nextFolder{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stop{false};
    std::vector<std::size_t> reachedIn(folders.size(), 0);
    std::size_t running = std::min<std::size_t>(threads, folders.size());
    const auto work = [&] {
        for (std::size_t f = nextFolder++; f < folders.size(); f = nextFolder++) {
            const std::vector<Step>& all = folders[f].steps.all();
            for (std::size_t k = 0; k < all.size() && !stop.load(std::memory_order_relaxed); ++k) {
                const Step& step = all[k];
                const PairResult result =
                    pairResultOf(folders[f].steps.rename(*folders[f].folder, step), direction);
                results[step.pair] = result;
                {
                    const std::lock_guard lock(journalLock);
                    recordOutcome(journal, step.pair, result, direction);
                }
                reachedIn[f] = k + 1;
                done.fetch_add(1, std::memory_order_relaxed);
            }
        }
        const std::lock_guard lock(endLock);
        --running;
        ended.notify_all();
    };
    {
        std::vector<std::jthread> pool;
        pool.reserve(running);
        for (std::size_t t = 0, count = running; t < count; ++t) {
            pool.emplace_back(work);
        }
        // Progress on this thread, where the front end tells it, the last count included,
        // however soon the renames end.
        std::unique_lock lock(endLock);
        for (bool ending = false; !ending;) {
            ended.wait_for(lock, std::chrono::milliseconds(20),
                           [&running] { return running == 0; });
            ending = running == 0;
            const std::size_t now = done.load(std::memory_order_relaxed);
            lock.unlock();
            if (scope.advance(now) && now < total) {
                stop = true;
            }
            lock.lock();
        }
    }
    LoopEnd end;
    end.reached = done.load();
    end.cancelled = stop.load() && end.reached < total;
    if (end.cancelled) {
        markNotReached(folders, reachedIn, results, end);
    }
    return end;
}

LoopEnd runSteps(const std::vector<FolderSteps>& folders, Direction direction,
                 JournalWriter& journal, WorkProgress& progress, WorkKind kind,
                 std::vector<PairResult>& results, unsigned threads) {
    const std::size_t total = totalSteps(folders);
    ProgressScope scope(progress, kind, total);
    if (threads <= 1) {
        return runFoldersInTurn(folders, direction, journal, scope, total, results);
    }
    return runFoldersAtOnce(folders, direction, journal, scope, total, results, threads);
}

// The unfinished journal of workDir that a new run would take the place of, if any.
std::optional<JournalFile> waitingJournal(Platform& platform, const std::u16string& workDir) {
    for (const JournalKind kind : {JournalKind::Commit, JournalKind::Undo}) {
        JournalFile file =
            readCurrentJournal(platform, workDir, kind, JournalReader::Keep::OutcomesOnly);
        if (file.state == JournalFile::State::Read && !file.journal->finished) {
            return file;
        }
    }
    return std::nullopt;
}

EngineRun refused(EngineRun run, EngineRun::Verdict verdict) {
    run.verdict = verdict;
    run.results.assign(run.pairs.size(), {});
    return run;
}

// A run that mayRun refused, with the verdict it gave.
EngineRun refused(EngineRun run) {
    const EngineRun::Verdict verdict = run.verdict;
    return refused(std::move(run), verdict);
}

// The run's check before its journal is written: no journal waits. Where the journal goes is
// startJournal's business.
bool mayRun(Platform& platform, const std::u16string& workDir, EngineRun& run) {
    if (const auto waiting = waitingJournal(platform, workDir)) {
        run.verdict = EngineRun::Verdict::EarlierWorkWaits;
        run.journalPath = waiting->path;
        run.folder = waiting->journal->head.folder;
        return false;
    }
    return true;
}

// The steps of a run, made by makeSteps: on a thread of its own while the journal's head is
// written when the run has threads to spare (encoding the names and writing the head then wait
// for neither), else when first asked for.
std::future<std::vector<FolderSteps>> stepsToCome(
    const std::function<std::vector<FolderSteps>()>& makeSteps, unsigned threads) {
    return std::async(threads > 1 ? std::launch::async : std::launch::deferred, makeSteps);
}

// Writes the head, runs the steps under it and finishes the journal.
void runUnderJournal(Platform& platform, const std::u16string& workDir, const JournalHead& head,
                     const std::function<std::vector<FolderSteps>()>& makeSteps,
                     Direction direction, WorkProgress& progress, WorkKind kind,
                     const std::vector<std::size_t>& recordedFirst, EngineRun& run,
                     unsigned threads) {
    std::future<std::vector<FolderSteps>> steps = stepsToCome(makeSteps, threads);
    std::optional<JournalWriter> journal;
    try {
        journal.emplace(startJournal(platform, workDir, head));
    } catch (const PlatformError& error) {
        run.verdict = EngineRun::Verdict::JournalNotWritten;
        run.code = error.code();
        run.journalPath = error.path();  // the journal, or the state folder that refused it
        return;
    }
    const std::vector<FolderSteps> folders = steps.get();
    run.journalPath = journal->path();
    // Known before the first rename: the pairs an earlier run restored, and those this run
    // will not try (already in results).
    for (const std::size_t pair : recordedFirst) {
        journal->record(pair, {PairOutcome::Renamed, {}, {}});
    }
    for (std::size_t pair = 0; pair < run.results.size(); ++pair) {
        if (run.results[pair].outcome != PairOutcome::Unknown) {
            journal->record(pair, run.results[pair]);
        }
    }
    run.steps = totalSteps(folders);
    run.folders = jobFolders(head);
    const LoopEnd end =
        runSteps(folders, direction, *journal, progress, kind, run.results, threads);
    run.reached = end.reached;
    run.cancelled = end.cancelled;
    if (end.cancelled) {
        journal->cancelled(end.firstNotReached);
    }
    journal->finish();
    run.journalIncomplete = journal->appendFailure();
    // The steps are the head's folders, in its order.
    for (std::size_t f = 0; f < folders.size() && f < run.folders.size(); ++f) {
        if (folders[f].folder != nullptr && folders[f].folder->renamedWithoutFullGuard()) {
            run.foldersWithoutFullGuard.push_back(run.folders[f].path);
        }
    }
}

}  // namespace

std::size_t EngineRun::count(PairOutcome outcome) const {
    return static_cast<std::size_t>(
        std::count_if(results.begin(), results.end(),
                      [outcome](const PairResult& r) { return r.outcome == outcome; }));
}

EngineRun commitRenames(Platform& platform, const std::u16string& workDir, HeldFolder& folder,
                        const std::u16string& folderPath, std::vector<RenamePair> pairs,
                        WorkProgress& progress) {
    std::vector<FolderRenames> folders;
    folders.push_back({&folder, folderPath, std::move(pairs)});
    return commitJob(platform, workDir, std::move(folders), progress);
}

namespace {

// The head of a job over folders, each with at least one pair: the first one's path and
// identity in the head's own fields, the later ones after it.
JournalHead jobHead(JournalKind kind, const std::vector<JournalFolder>& folders,
                    std::vector<RenamePair> pairs) {
    JournalHead head =
        newJournalHead(kind, folders.front().path, folders.front().identity, std::move(pairs));
    head.moreFolders.assign(folders.begin() + 1, folders.end());
    return head;
}

}  // namespace

EngineRun commitJob(Platform& platform, const std::u16string& workDir,
                    std::vector<FolderRenames> folders, WorkProgress& progress, unsigned threads) {
    EngineRun run;
    run.kind = JournalKind::Commit;
    run.journalPath = journalPath(workDir, JournalKind::Commit);
    if (!folders.empty()) {
        run.folder = normalizeFolderPath(folders.front().path);
    }
    std::erase_if(folders, [](const FolderRenames& folder) { return folder.pairs.empty(); });
    if (folders.empty()) {
        return refused(std::move(run), EngineRun::Verdict::NothingToDo);
    }
    // A refused run reports every pair it was given. The pairs are moved, not copied, on the
    // way to the journal's head: 100,000 of them are 200,000 names.
    const auto refusedWithAllPairs = [&folders](EngineRun refusedRun) {
        for (FolderRenames& folder : folders) {
            std::move(folder.pairs.begin(), folder.pairs.end(),
                      std::back_inserter(refusedRun.pairs));
        }
        return refused(std::move(refusedRun));
    };
    if (!mayRun(platform, workDir, run)) {
        return refusedWithAllPairs(std::move(run));
    }
    // Looked at last, right before the renames: a folder moved away, or a link to another
    // folder put under its path, since the names were read.
    const auto replaced = std::stable_partition(
        folders.begin(), folders.end(),
        [](FolderRenames& folder) { return folder.folder->isNamedBy(folder.path); });
    for (auto folder = replaced; folder != folders.end(); ++folder) {
        run.foldersReplaced.push_back(normalizeFolderPath(folder->path));
    }
    if (replaced == folders.begin()) {
        if (run.foldersReplaced.size() == 1) {
            run.foldersReplaced.clear();  // a job of one folder: the run's own verdict
        }
        run.verdict = EngineRun::Verdict::FolderReplaced;
        return refusedWithAllPairs(std::move(run));
    }
    folders.erase(replaced, folders.end());
    std::vector<JournalFolder> layout;
    std::vector<RenamePair> pairs;
    std::size_t pairCount = 0;
    for (const FolderRenames& folder : folders) {
        pairCount += folder.pairs.size();
    }
    pairs.reserve(pairCount);
    for (FolderRenames& folder : folders) {
        layout.push_back(
            {normalizeFolderPath(folder.path), folder.folder->identity(), pairs.size()});
        std::move(folder.pairs.begin(), folder.pairs.end(), std::back_inserter(pairs));
    }
    JournalHead head = jobHead(JournalKind::Commit, layout, std::move(pairs));
    run.folder = head.folder;
    const auto makeSteps = [&folders, &layout, &head] {
        std::vector<FolderSteps> steps;
        steps.reserve(folders.size());
        for (std::size_t f = 0; f < folders.size(); ++f) {
            FolderSteps& folder =
                steps.emplace_back(FolderSteps{folders[f].folder, Steps(head.hopName)});
            const std::size_t end = pairsEnd(head, f);
            folder.steps.reserve(end - layout[f].firstPair);
            for (std::size_t i = layout[f].firstPair; i < end; ++i) {
                folder.steps.add(i, head.pairs[i].from, head.pairs[i].to);
            }
        }
        return steps;
    };
    // Here, before the journal's head is written: whether a folder changed since it was read
    // is asked on this thread, and before any of the job's own writes.
    for (const FolderRenames& folder : folders) {
        folder.folder->beginRenaming();
    }
    run.results.assign(head.pairs.size(), {});
    runUnderJournal(platform, workDir, head, makeSteps, Direction::Forward, progress,
                    WorkKind::Commit, {}, run, threads);
    // The head is written (or refused) by now: its pairs go to the report.
    run.pairs = std::move(head.pairs);
    return run;
}

std::size_t UndoPlan::toUndo() const {
    return static_cast<std::size_t>(std::count(restored.begin(), restored.end(), false));
}

namespace {

// The undo of the last commit of workDir for that folder, or why there is none.
std::variant<UndoPlan, UndoRefusal> planOrRefuseUndo(Platform& platform,
                                                     const std::u16string& workDir,
                                                     const std::optional<FolderIdentity>& folder) {
    JournalFile commit = readCurrentJournal(platform, workDir, JournalKind::Commit);
    if (commit.state != JournalFile::State::Read ||
        commit.journal->head.kind != JournalKind::Commit) {
        return UndoRefusal{};
    }
    const Journal& journal = *commit.journal;
    const auto refusal = [&journal](UndoRefusal::Reason reason) {
        return UndoRefusal{reason, journal.head.folder};
    };
    if (!journal.finished) {
        return refusal(UndoRefusal::Reason::Unfinished);
    }
    const std::vector<JournalFolder> folders = jobFolders(journal.head);
    if (!folder || std::none_of(folders.begin(), folders.end(), [&folder](const JournalFolder& f) {
            return f.identity == *folder;
        })) {
        return refusal(UndoRefusal::Reason::OtherFolder);
    }
    UndoPlan plan;
    for (std::size_t f = 0; f < folders.size(); ++f) {
        const std::size_t first = plan.pairs.size();
        for (std::size_t i = pairsEnd(journal.head, f); i-- > folders[f].firstPair;) {
            if (journal.results[i].outcome == PairOutcome::Renamed) {
                const RenamePair& pair = journal.head.pairs[i];
                plan.pairs.push_back({pair.to, pair.from});
            }
        }
        if (plan.pairs.size() > first) {
            plan.folders.push_back({folders[f].path, folders[f].identity, first});
        }
    }
    if (plan.pairs.empty()) {
        return refusal(UndoRefusal::Reason::NothingRenamed);
    }
    plan.restored.assign(plan.pairs.size(), false);
    // What an earlier undo of this commit restored: its pairs are these, in this order.
    const JournalFile undo =
        readCurrentJournal(platform, workDir, JournalKind::Undo, JournalReader::Keep::OutcomesOnly);
    plan.undoJournalWaits = undo.state == JournalFile::State::Read && !undo.journal->finished;
    if (undo.state == JournalFile::State::Read && undo.journal->head.kind == JournalKind::Undo &&
        undo.journal->head.undoes == journal.head.id &&
        undo.journal->results.size() == plan.pairs.size()) {
        for (std::size_t k = 0; k < plan.pairs.size(); ++k) {
            plan.restored[k] = undo.journal->results[k].outcome == PairOutcome::Renamed;
        }
    }
    if (plan.toUndo() == 0) {
        return refusal(UndoRefusal::Reason::AlreadyUndone);
    }
    plan.commit = std::move(commit.journal->head);
    plan.commit.pairs.clear();
    return plan;
}

}  // namespace

std::optional<UndoPlan> planUndo(Platform& platform, const std::u16string& workDir,
                                 const FolderIdentity& folder) {
    auto planned = planOrRefuseUndo(platform, workDir, folder);
    if (auto* plan = std::get_if<UndoPlan>(&planned)) {
        return std::move(*plan);
    }
    return std::nullopt;
}

std::optional<UndoRefusal> whyNoUndo(Platform& platform, const std::u16string& workDir,
                                     const std::optional<FolderIdentity>& folder) {
    const auto planned = planOrRefuseUndo(platform, workDir, folder);
    if (const auto* refusal = std::get_if<UndoRefusal>(&planned)) {
        return *refusal;
    }
    return std::nullopt;
}

namespace {

// A folder of a job, held, with its files and folders listed by its path: nothing when the path
// names another folder than the journal's, before the listing or after it (the listing may then
// be of another one). Fails as Platform::holdFolder and the listing.
struct HeldListing {
    std::shared_ptr<HeldFolder> folder;
    std::vector<std::u16string> files;
    std::vector<std::u16string> folders;
};

std::optional<HeldListing> holdAndListJobFolder(Platform& platform, const JournalFolder& folder) {
    HeldListing held{.folder = platform.holdFolder(folder.path), .files = {}, .folders = {}};
    if (held.folder->identity() != folder.identity) {
        return std::nullopt;
    }
    std::optional<std::vector<std::u16string>> files = platform.listFilesAndSubfoldersInSteps(
        folder.path, [](std::size_t) { return false; }, held.folders);
    if (!files || !held.folder->isNamedBy(folder.path)) {
        return std::nullopt;
    }
    // As a folder read for the file list: whether the volume folds case spares each case-only
    // rename there a read of the folder (HeldFolder::probeLetterCase).
    if (const LetterCaseProbe probe = letterCaseProbe(*files, held.folders); !probe.keptApart) {
        held.folder->probeLetterCase(probe.otherSpelling);
    }
    held.files = std::move(*files);
    return held;
}

}  // namespace

UndoableFiles filesStillRenamed(Platform& platform, const UndoPlan& plan) {
    UndoableFiles found;
    found.sources.assign(plan.pairs.size(), UndoableFiles::Found::Nothing);
    for (std::size_t f = 0; f < plan.folders.size(); ++f) {
        const JournalFolder& folder = plan.folders[f];
        NameSet files;
        NameSet subfolders;
        const auto refuse = [&found, &folder](EngineRun::Verdict verdict, ErrorCode code) {
            found = {};
            found.verdict = verdict;
            found.code = code;
            found.refusedFolder = folder.path;
            return found;
        };
        try {
            std::optional<HeldListing> held = holdAndListJobFolder(platform, folder);
            if (!held) {
                return refuse(EngineRun::Verdict::FolderReplaced, ErrorCode::PathFileAccessError);
            }
            files = std::move(held->files);
            subfolders = std::move(held->folders);
            found.folders.push_back(std::move(held->folder));
        } catch (const PlatformError& error) {
            return refuse(EngineRun::Verdict::FolderUnreadable, error.code());
        }
        const std::size_t end =
            f + 1 < plan.folders.size() ? plan.folders[f + 1].firstPair : plan.pairs.size();
        bool counted = false;
        for (std::size_t k = folder.firstPair; k < end; ++k) {
            if (plan.restored[k]) {
                continue;
            }
            if (files.contains(plan.pairs[k].from)) {
                found.sources[k] = UndoableFiles::Found::File;
                ++found.count;
                counted = true;
            } else if (subfolders.contains(plan.pairs[k].from)) {
                found.sources[k] = UndoableFiles::Found::Folder;
            }
        }
        found.folderCount += counted ? 1 : 0;
    }
    return found;
}

EngineRun undoCommit(Platform& platform, const std::u16string& workDir, UndoPlan plan,
                     const UndoableFiles& files, WorkProgress& progress, unsigned threads) {
    EngineRun run;
    run.kind = JournalKind::Undo;
    run.folder = plan.commit.folder;
    run.journalPath = journalPath(workDir, JournalKind::Undo);
    // A refused run reports every pair of the plan; one that runs gets them back from the
    // journal's head, which takes them (100,000 pairs are 200,000 names).
    const auto refusedWithAllPairs = [&run, &plan](EngineRun::Verdict verdict) {
        run.pairs = std::move(plan.pairs);
        return refused(std::move(run), verdict);
    };
    if (plan.toUndo() == 0) {
        return refusedWithAllPairs(EngineRun::Verdict::NothingToDo);
    }
    if (files.verdict != EngineRun::Verdict::Done || files.folders.size() != plan.folders.size() ||
        plan.folders.empty()) {
        run.code = files.code;
        if (!files.refusedFolder.empty()) {
            run.folder = files.refusedFolder;
        }
        return refusedWithAllPairs(files.verdict == EngineRun::Verdict::Done
                                       ? EngineRun::Verdict::FolderReplaced
                                       : files.verdict);
    }
    // The journals were read for the plan, a moment ago: the undo journal's state is known.
    if (plan.undoJournalWaits) {
        run.folder = plan.commit.folder;
        return refusedWithAllPairs(EngineRun::Verdict::EarlierWorkWaits);
    }
    JournalHead head = jobHead(JournalKind::Undo, plan.folders, std::move(plan.pairs));
    head.undoes = plan.commit.id;
    std::vector<std::size_t> restoredBefore;
    run.results.assign(head.pairs.size(), {});
    for (std::size_t k = 0; k < head.pairs.size(); ++k) {
        if (plan.restored[k]) {
            restoredBefore.push_back(k);
        } else if (files.sources[k] == UndoableFiles::Found::Folder) {
            run.results[k] = {PairOutcome::SourceNotAFile, ErrorCode::PathFileAccessError, {}};
        } else if (files.sources[k] != UndoableFiles::Found::File) {
            // Gone, or no plain file or folder (a pipe, a link leading nowhere): changed since.
            run.results[k] = {PairOutcome::Skipped, ErrorCode::FileNotFound, {}};
        }
    }
    // The files to rename are those found as files, not restored before.
    const auto makeSteps = [&plan, &files, &head] {
        std::vector<FolderSteps> steps;
        steps.reserve(plan.folders.size());
        for (std::size_t f = 0; f < plan.folders.size(); ++f) {
            FolderSteps& folder =
                steps.emplace_back(FolderSteps{files.folders[f].get(), Steps(head.hopName)});
            for (std::size_t k = plan.folders[f].firstPair; k < pairsEnd(head, f); ++k) {
                if (!plan.restored[k] && files.sources[k] == UndoableFiles::Found::File) {
                    folder.steps.add(k, head.pairs[k].from, head.pairs[k].to);
                }
            }
        }
        return steps;
    };
    // Only listed files are renamed; their types are looked at again when the folder changed
    // since it was listed (asked here, before the journal's head is written, as in a commit).
    for (const std::shared_ptr<HeldFolder>& folder : files.folders) {
        folder->beginRenaming();
    }
    runUnderJournal(platform, workDir, head, makeSteps, Direction::Undo, progress, WorkKind::Undo,
                    restoredBefore, run, threads);
    run.pairs = std::move(head.pairs);
    return run;
}

// --- Recovery

namespace {

// The places of one folder's pairs [first, end) of a job, as placesOnDisk finds them in that
// folder alone; a pair whose file may be under both names is asked of the held folder.
std::vector<PairPlace> folderPlaces(const Journal& journal, std::size_t first, std::size_t end,
                                    const NameSet& files, HeldFolder& folder) {
    const JournalHead& head = journal.head;
    JournalHead part;
    const bool whole = first == 0 && end == head.pairs.size();
    if (!whole) {
        part.hopName = head.hopName;
        part.pairs.assign(head.pairs.begin() + static_cast<std::ptrdiff_t>(first),
                          head.pairs.begin() + static_cast<std::ptrdiff_t>(end));
    }
    const JournalHead& own = whole ? head : part;
    const std::vector<PairResult> partResults =
        whole
            ? std::vector<PairResult>{}
            : std::vector<PairResult>(journal.results.begin() + static_cast<std::ptrdiff_t>(first),
                                      journal.results.begin() + static_cast<std::ptrdiff_t>(end));
    const std::vector<PairResult>& results = whole ? journal.results : partResults;
    std::vector<bool> oneFile(own.pairs.size(), false);
    for (const std::size_t i : pairsUnderBothNames(own.pairs, files)) {
        oneFile[i] = folder.holdOneFile(encodeFileName(own.pairs[i].from).c_str(),
                                        encodeFileName(own.pairs[i].to).c_str());
    }
    return placesOnDisk(own, results, files, oneFile);
}

std::optional<UnfinishedJournal> unfinishedAt(Platform& platform, JournalFile file) {
    if (file.state != JournalFile::State::Read || file.journal->finished) {
        return std::nullopt;
    }
    UnfinishedJournal unfinished;
    unfinished.path = std::move(file.path);
    unfinished.journal = std::move(*file.journal);
    const JournalHead& head = unfinished.journal.head;
    const std::vector<JournalFolder> folders = jobFolders(head);
    for (std::size_t f = 0; f < folders.size(); ++f) {
        const JournalFolder& folder = folders[f];
        const auto give = [&unfinished, &folder](UnfinishedJournal::FolderState state) {
            unfinished.folderState = state;
            unfinished.problemFolder = folder.path;
            unfinished.folders.clear();
            unfinished.places.clear();
            return unfinished;
        };
        try {
            std::optional<HeldListing> held = holdAndListJobFolder(platform, folder);
            if (!held) {
                return give(UnfinishedJournal::FolderState::Replaced);
            }
            // Only files have places: the recovery renames nothing else.
            const NameSet files(std::move(held->files));
            const std::vector<PairPlace> places = folderPlaces(
                unfinished.journal, folder.firstPair, pairsEnd(head, f), files, *held->folder);
            unfinished.places.insert(unfinished.places.end(), places.begin(), places.end());
            unfinished.folders.push_back(std::move(held->folder));
        } catch (const PlatformError& error) {
            unfinished.folderError = error.code();
            return give(UnfinishedJournal::FolderState::Unreadable);
        }
    }
    return unfinished;
}

// Calls step(i, folder, pair) for each pair found in place, with the held folder it is in.
template <typename Step>
void forEachPairIn(PairPlace place, const JournalHead& head, const UnfinishedJournal& unfinished,
                   const std::vector<PairPlace>& places, Step step) {
    std::size_t f = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        while (i >= pairsEnd(head, f)) {
            ++f;
        }
        if (places[i] == place) {
            step(i, *unfinished.folders[f], head.pairs[i]);
        }
    }
}

// Brings the file under the hop name out first: a file under the hidden name is never left
// there. One step each, through the same rename as the loop.
void bringBackFromHop(const JournalHead& head, const UnfinishedJournal& unfinished,
                      std::vector<PairPlace>& places, RecoveryChoice choice, JournalWriter& journal,
                      std::vector<RecoveryFailure>& failed) {
    const std::string hop = encodeFileName(head.hopName);
    const bool newFirst = choice == RecoveryChoice::Finish;
    forEachPairIn(
        PairPlace::Hop, head, unfinished, places,
        [&](std::size_t i, HeldFolder& folder, const RenamePair& pair) {
            const std::u16string& first = newFirst ? pair.to : pair.from;
            const std::u16string& second = newFirst ? pair.from : pair.to;
            RenameResult outcome = folder.renameFile(hop.c_str(), encodeFileName(first).c_str());
            bool underNew = newFirst;
            if (outcome.status != RenameStatus::Renamed) {
                outcome = folder.renameFile(hop.c_str(), encodeFileName(second).c_str());
                underNew = !newFirst;
            }
            if (outcome.status != RenameStatus::Renamed) {
                failed.push_back({head.hopName, first, outcome.code,
                                  outcome.status == RenameStatus::SourceNotAFile});
                return;
            }
            places[i] = underNew ? PairPlace::New : PairPlace::Old;
            journal.record(i, underNew ? PairResult{PairOutcome::Renamed, {}, {}} : kRolledBack);
        });
}

// Leaves the file under both names of its pair under one: its new name (Finish), else its old
// one, by removing the other name once it is seen again to be the same file. A file that no
// longer is stays under both and is reported.
void keepOneName(const JournalHead& head, const UnfinishedJournal& unfinished,
                 std::vector<PairPlace>& places, RecoveryChoice choice, JournalWriter& journal,
                 std::vector<RecoveryFailure>& failed) {
    const bool keepNew = choice == RecoveryChoice::Finish;
    forEachPairIn(
        PairPlace::BothNames, head, unfinished, places,
        [&](std::size_t i, HeldFolder& folder, const RenamePair& pair) {
            const std::u16string& kept = keepNew ? pair.to : pair.from;
            const std::u16string& removed = keepNew ? pair.from : pair.to;
            const RenameResult outcome = folder.removeSecondName(encodeFileName(removed).c_str(),
                                                                 encodeFileName(kept).c_str());
            if (outcome.status != RenameStatus::Renamed) {
                failed.push_back({removed, kept, outcome.code, false});
                places[i] = PairPlace::Old;  // still there under its old name, and under the other
                return;
            }
            places[i] = keepNew ? PairPlace::New : PairPlace::Old;
            journal.record(i, keepNew ? PairResult{PairOutcome::Renamed, {}, {}} : kRolledBack);
        });
}

}  // namespace

JournalSearch findUnfinishedJournal(Platform& platform, const std::u16string& workDir) {
    JournalSearch search;
    for (const JournalKind kind : {JournalKind::Commit, JournalKind::Undo}) {
        // A finished journal, the usual case, is told by its records alone: its names (100,000
        // pairs make 4 MB) are read only when its work waits.
        const JournalFile outcomes =
            readCurrentJournal(platform, workDir, kind, JournalReader::Keep::OutcomesOnly);
        if (outcomes.state == JournalFile::State::Read && outcomes.journal->finished) {
            continue;
        }
        JournalFile file = readCurrentJournal(platform, workDir, kind);
        if (file.state == JournalFile::State::Ignored) {
            search.ignored.push_back(file.path);
            continue;
        }
        if (!search.unfinished) {
            search.unfinished = unfinishedAt(platform, std::move(file));
        }
    }
    return search;
}

bool UnfinishedJournal::holds(const FolderIdentity& identity) const {
    const std::vector<JournalFolder> all = jobFolders(journal.head);
    return std::any_of(all.begin(), all.end(),
                       [&identity](const JournalFolder& f) { return f.identity == identity; });
}

RecoveryRun recoverUnfinished(Platform& platform, UnfinishedJournal& unfinished,
                              RecoveryChoice choice, WorkProgress& progress, unsigned threads) {
    RecoveryRun run;
    run.choice = choice;
    const JournalHead& head = unfinished.journal.head;
    if (unfinished.folderState != UnfinishedJournal::FolderState::Readable ||
        unfinished.folders.size() != 1 + head.moreFolders.size()) {
        return run;
    }
    std::vector<PairPlace>& places = unfinished.places;
    JournalWriter journal(platform, unfinished.path);
    journal.recovery(choice);
    // Only files listed are renamed; their types are looked at again when the folder changed
    // since it was listed.
    for (const std::shared_ptr<HeldFolder>& folder : unfinished.folders) {
        folder->beginRenaming();
    }
    bringBackFromHop(head, unfinished, places, choice, journal, run.failed);
    keepOneName(head, unfinished, places, choice, journal, run.failed);

    // Each folder in its own order: forward for Finish, back from its last pair for Rollback.
    const bool forward = choice == RecoveryChoice::Finish;
    std::vector<FolderSteps> steps;
    for (std::size_t f = 0; f < unfinished.folders.size() && choice != RecoveryChoice::Leave; ++f) {
        FolderSteps& folder =
            steps.emplace_back(FolderSteps{unfinished.folders[f].get(), Steps(head.hopName)});
        const std::size_t first = f == 0 ? 0 : head.moreFolders[f - 1].firstPair;
        const std::size_t end = pairsEnd(head, f);
        for (std::size_t step = first; step < end; ++step) {
            const std::size_t i = forward ? step : end - 1 - (step - first);
            const RenamePair& pair = head.pairs[i];
            if (forward && places[i] == PairPlace::Old) {
                folder.steps.add(i, pair.from, pair.to);
            } else if (!forward && places[i] == PairPlace::New) {
                folder.steps.add(i, pair.to, pair.from);
            }
        }
    }
    const std::size_t total = places.size();
    std::vector<PairResult> results(total);
    const Direction direction =
        choice == RecoveryChoice::Finish ? Direction::Forward : Direction::Back;
    const LoopEnd end =
        runSteps(steps, direction, journal, progress, WorkKind::Recovery, results, threads);
    run.cancelled = end.cancelled;
    for (const Step& step : allSteps(steps)) {
        const PairResult& result = results[step.pair];
        const RenamePair& pair = head.pairs[step.pair];
        if (result.outcome == PairOutcome::Renamed) {
            places[step.pair] = direction == Direction::Forward ? PairPlace::New : PairPlace::Old;
        } else if (result.outcome == PairOutcome::Failed ||
                   result.outcome == PairOutcome::SourceNotAFile) {
            const bool back = direction == Direction::Back;
            run.failed.push_back({back ? pair.to : pair.from, back ? pair.from : pair.to,
                                  result.code, result.outcome == PairOutcome::SourceNotAFile});
        }
    }

    // The place of every file, as the run left it: what the journal says from now on.
    for (std::size_t i = 0; i < total; ++i) {
        switch (places[i]) {
            case PairPlace::New:
                ++run.underNew;
                journal.record(i, {PairOutcome::Renamed, {}, {}});
                break;
            case PairPlace::Old:
            case PairPlace::Unchanged:
            case PairPlace::BothNames:  // keepOneName left none so
                ++run.underOld;
                journal.record(i, {PairOutcome::Skipped, {}, "kept its old name"});
                break;
            case PairPlace::Hop:  // both names taken since: still hidden, and in failed
                ++run.missing;
                journal.record(i, {PairOutcome::Skipped, ErrorCode::FileAlreadyExists,
                                   "left under the hop name"});
                break;
            case PairPlace::Missing:
                ++run.missing;
                journal.record(
                    i, {PairOutcome::Skipped, ErrorCode::FileNotFound, "under neither name"});
                break;
        }
    }
    journal.finish();
    run.journalIncomplete = journal.appendFailure();
    const std::vector<JournalFolder> layout = jobFolders(head);
    for (std::size_t f = 0; f < unfinished.folders.size() && f < layout.size(); ++f) {
        if (unfinished.folders[f] != nullptr && unfinished.folders[f]->renamedWithoutFullGuard()) {
            run.foldersWithoutFullGuard.push_back(layout[f].path);
        }
    }
    return run;
}

}  // namespace minamori
