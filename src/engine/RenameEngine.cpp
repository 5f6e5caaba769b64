#include "engine/RenameEngine.h"

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <utility>
#include <variant>

#include "engine/JournalFiles.h"
#include "engine/JournalWriter.h"
#include "platform/FileNameCodec.h"
#include "platform/Path.h"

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

// The one loop. Renames each step in order through the held folder, records each outcome in
// the journal as it comes (a roll back records only what it gave back: a file it could not
// give back still bears its new name, as the journal said), tells progress after each, and
// stops between two renames when the user asks. results gets one entry per step's pair.
struct LoopEnd {
    std::size_t reached = 0;
    bool cancelled = false;
};

LoopEnd runSteps(HeldFolder& folder, const Steps& steps, Direction direction,
                 JournalWriter& journal, WorkProgress& progress, WorkKind kind,
                 std::vector<PairResult>& results) {
    LoopEnd end;
    const std::vector<Step>& all = steps.all();
    ProgressScope scope(progress, kind, all.size());
    for (std::size_t k = 0; k < all.size(); ++k) {
        const Step& step = all[k];
        const PairResult result = pairResultOf(steps.rename(folder, step), direction);
        results[step.pair] = result;
        if (direction != Direction::Back) {
            journal.record(step.pair, result);
        } else if (result.outcome == PairOutcome::Renamed) {
            journal.record(step.pair, kRolledBack);
        }
        end.reached = k + 1;
        if (scope.advance(k + 1) && k + 1 < all.size()) {
            end.cancelled = true;
            for (std::size_t j = k + 1; j < all.size(); ++j) {
                results[all[j].pair] = {PairOutcome::NotReached, {}, {}};
            }
            break;
        }
    }
    return end;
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

// Writes the head, runs the steps under it and finishes the journal.
void runUnderJournal(Platform& platform, const std::u16string& workDir, const JournalHead& head,
                     HeldFolder& folder, const Steps& steps, Direction direction,
                     WorkProgress& progress, WorkKind kind,
                     const std::vector<std::size_t>& recordedFirst, EngineRun& run) {
    std::optional<JournalWriter> journal;
    try {
        journal.emplace(startJournal(platform, workDir, head));
    } catch (const PlatformError& error) {
        run.verdict = EngineRun::Verdict::JournalNotWritten;
        run.code = error.code();
        return;
    }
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
    run.steps = steps.size();
    const LoopEnd end = runSteps(folder, steps, direction, *journal, progress, kind, run.results);
    run.reached = end.reached;
    run.cancelled = end.cancelled;
    if (end.cancelled) {
        journal->cancelled(steps.all()[end.reached].pair);
    }
    journal->finish();
    run.journalIncomplete = journal->appendFailure();
    run.withoutFullGuard = folder.renamedWithoutFullGuard();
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
    EngineRun run;
    run.kind = JournalKind::Commit;
    run.folder = normalizeFolderPath(folderPath);
    run.journalPath = journalPath(workDir, JournalKind::Commit);
    run.pairs = std::move(pairs);
    if (run.pairs.empty()) {
        return refused(std::move(run), EngineRun::Verdict::NothingToDo);
    }
    if (!mayRun(platform, workDir, run)) {
        return refused(std::move(run));
    }
    // Looked at last, right before the renames: a folder moved away, or a link to another
    // folder put under its path, since the names were read.
    if (!folder.isNamedBy(folderPath)) {
        return refused(std::move(run), EngineRun::Verdict::FolderReplaced);
    }
    const JournalHead head =
        newJournalHead(JournalKind::Commit, run.folder, folder.identity(), run.pairs);
    Steps steps(head.hopName);
    steps.reserve(run.pairs.size());
    for (std::size_t i = 0; i < run.pairs.size(); ++i) {
        steps.add(i, run.pairs[i].from, run.pairs[i].to);
    }
    run.results.assign(run.pairs.size(), {});
    folder.beginRenaming();
    runUnderJournal(platform, workDir, head, folder, steps, Direction::Forward, progress,
                    WorkKind::Commit, {}, run);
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
    if (!folder || journal.head.folderIdentity != *folder) {
        return refusal(UndoRefusal::Reason::OtherFolder);
    }
    UndoPlan plan;
    for (std::size_t i = journal.head.pairs.size(); i-- > 0;) {
        if (journal.results[i].outcome == PairOutcome::Renamed) {
            const RenamePair& pair = journal.head.pairs[i];
            plan.pairs.push_back({pair.to, pair.from});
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

// The folder's files and folders, listed by its path once it is held; false when the path no
// longer names the held folder afterwards (the listing may then be of another one).
bool listHeldFolder(Platform& platform, HeldFolder& folder, const std::u16string& path,
                    std::unordered_set<std::u16string>& files,
                    std::unordered_set<std::u16string>& folders) {
    std::vector<std::u16string> subfolders;
    std::optional<std::vector<std::u16string>> listed = platform.listFilesAndSubfoldersInSteps(
        path, [](std::size_t) { return false; }, subfolders);
    if (!listed || !folder.isNamedBy(path)) {
        return false;
    }
    files = {std::make_move_iterator(listed->begin()), std::make_move_iterator(listed->end())};
    folders = {std::make_move_iterator(subfolders.begin()),
               std::make_move_iterator(subfolders.end())};
    return true;
}

}  // namespace

UndoableFiles filesStillRenamed(Platform& platform, const UndoPlan& plan) {
    UndoableFiles found;
    std::unordered_set<std::u16string> files;
    std::unordered_set<std::u16string> folders;
    try {
        found.folder = platform.holdFolder(plan.commit.folder);
        if (found.folder->identity() != plan.commit.folderIdentity ||
            !listHeldFolder(platform, *found.folder, plan.commit.folder, files, folders)) {
            found = {};
            found.verdict = EngineRun::Verdict::FolderReplaced;
            return found;
        }
    } catch (const PlatformError& error) {
        found = {};
        found.verdict = EngineRun::Verdict::FolderUnreadable;
        found.code = error.code();
        return found;
    }
    found.sources.assign(plan.pairs.size(), UndoableFiles::Found::Nothing);
    for (std::size_t k = 0; k < plan.pairs.size(); ++k) {
        if (plan.restored[k]) {
            continue;
        }
        if (files.contains(plan.pairs[k].from)) {
            found.sources[k] = UndoableFiles::Found::File;
            ++found.count;
        } else if (folders.contains(plan.pairs[k].from)) {
            found.sources[k] = UndoableFiles::Found::Folder;
        }
    }
    return found;
}

EngineRun undoCommit(Platform& platform, const std::u16string& workDir, const UndoPlan& plan,
                     const UndoableFiles& files, WorkProgress& progress) {
    EngineRun run;
    run.kind = JournalKind::Undo;
    run.folder = plan.commit.folder;
    run.journalPath = journalPath(workDir, JournalKind::Undo);
    run.pairs = plan.pairs;
    if (plan.toUndo() == 0) {
        return refused(std::move(run), EngineRun::Verdict::NothingToDo);
    }
    if (files.verdict != EngineRun::Verdict::Done || files.folder == nullptr) {
        run.code = files.code;
        return refused(std::move(run), files.verdict == EngineRun::Verdict::Done
                                           ? EngineRun::Verdict::FolderReplaced
                                           : files.verdict);
    }
    // The journals were read for the plan, a moment ago: the undo journal's state is known.
    if (plan.undoJournalWaits) {
        run.folder = plan.commit.folder;
        return refused(std::move(run), EngineRun::Verdict::EarlierWorkWaits);
    }
    HeldFolder& folder = *files.folder;
    JournalHead head = newJournalHead(JournalKind::Undo, plan.commit.folder,
                                      plan.commit.folderIdentity, plan.pairs);
    head.undoes = plan.commit.id;
    Steps steps(head.hopName);
    steps.reserve(plan.toUndo());
    std::vector<std::size_t> restoredBefore;
    run.results.assign(run.pairs.size(), {});
    for (std::size_t k = 0; k < plan.pairs.size(); ++k) {
        const std::u16string& from = plan.pairs[k].from;
        if (plan.restored[k]) {
            restoredBefore.push_back(k);
        } else if (files.sources[k] == UndoableFiles::Found::File) {
            steps.add(k, from, plan.pairs[k].to);
        } else if (files.sources[k] == UndoableFiles::Found::Folder) {
            run.results[k] = {PairOutcome::SourceNotAFile, ErrorCode::PathFileAccessError, {}};
        } else {
            // Gone, or no plain file or folder (a pipe, a link leading nowhere): changed since.
            run.results[k] = {PairOutcome::Skipped, ErrorCode::FileNotFound, {}};
        }
    }
    // Only listed files are renamed; their types are looked at again when the folder changed
    // since it was listed.
    folder.beginRenaming();
    runUnderJournal(platform, workDir, head, folder, steps, Direction::Undo, progress,
                    WorkKind::Undo, restoredBefore, run);
    return run;
}

// --- Recovery

namespace {

std::optional<UnfinishedJournal> unfinishedAt(Platform& platform, JournalFile file) {
    if (file.state != JournalFile::State::Read || file.journal->finished) {
        return std::nullopt;
    }
    UnfinishedJournal unfinished;
    unfinished.path = std::move(file.path);
    unfinished.journal = std::move(*file.journal);
    const JournalHead& head = unfinished.journal.head;
    try {
        unfinished.folder = platform.holdFolder(head.folder);
        if (unfinished.folder->identity() != head.folderIdentity) {
            unfinished.folderState = UnfinishedJournal::FolderState::Replaced;
            unfinished.folder.reset();
            return unfinished;
        }
        // Only files have places: the recovery renames nothing else.
        std::unordered_set<std::u16string> files;
        std::unordered_set<std::u16string> folders;
        if (!listHeldFolder(platform, *unfinished.folder, head.folder, files, folders)) {
            unfinished.folderState = UnfinishedJournal::FolderState::Replaced;
            unfinished.folder.reset();
            return unfinished;
        }
        std::vector<bool> oneFile(head.pairs.size(), false);
        for (const std::size_t i : pairsUnderBothNames(head.pairs, files)) {
            oneFile[i] = unfinished.folder->holdOneFile(encodeFileName(head.pairs[i].from).c_str(),
                                                        encodeFileName(head.pairs[i].to).c_str());
        }
        unfinished.places = placesOnDisk(head, unfinished.journal.results, files, oneFile);
    } catch (const PlatformError& error) {
        unfinished.folderState = UnfinishedJournal::FolderState::Unreadable;
        unfinished.folderError = error.code();
        unfinished.folder.reset();
    }
    return unfinished;
}

// Brings the file under the hop name out first: a file under the hidden name is never left
// there. One step each, through the same rename as the loop.
void bringBackFromHop(const JournalHead& head, HeldFolder& folder, std::vector<PairPlace>& places,
                      RecoveryChoice choice, JournalWriter& journal,
                      std::vector<RecoveryFailure>& failed) {
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (places[i] != PairPlace::Hop) {
            continue;
        }
        const RenamePair& pair = head.pairs[i];
        const bool newFirst = choice == RecoveryChoice::Finish;
        const std::u16string& first = newFirst ? pair.to : pair.from;
        const std::u16string& second = newFirst ? pair.from : pair.to;
        const std::string hop = encodeFileName(head.hopName);
        RenameResult outcome = folder.renameFile(hop.c_str(), encodeFileName(first).c_str());
        bool underNew = newFirst;
        if (outcome.status != RenameStatus::Renamed) {
            outcome = folder.renameFile(hop.c_str(), encodeFileName(second).c_str());
            underNew = !newFirst;
        }
        if (outcome.status != RenameStatus::Renamed) {
            failed.push_back({head.hopName, first, outcome.code,
                              outcome.status == RenameStatus::SourceNotAFile});
            continue;
        }
        places[i] = underNew ? PairPlace::New : PairPlace::Old;
        journal.record(i, underNew ? PairResult{PairOutcome::Renamed, {}, {}} : kRolledBack);
    }
}

// Leaves the file under both names of its pair under one: its new name (Finish), else its old
// one, by removing the other name once it is seen again to be the same file. A file that no
// longer is stays under both and is reported.
void keepOneName(const JournalHead& head, HeldFolder& folder, std::vector<PairPlace>& places,
                 RecoveryChoice choice, JournalWriter& journal,
                 std::vector<RecoveryFailure>& failed) {
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (places[i] != PairPlace::BothNames) {
            continue;
        }
        const RenamePair& pair = head.pairs[i];
        const bool keepNew = choice == RecoveryChoice::Finish;
        const std::u16string& kept = keepNew ? pair.to : pair.from;
        const std::u16string& removed = keepNew ? pair.from : pair.to;
        const RenameResult outcome =
            folder.removeSecondName(encodeFileName(removed).c_str(), encodeFileName(kept).c_str());
        if (outcome.status != RenameStatus::Renamed) {
            failed.push_back({removed, kept, outcome.code, false});
            places[i] = PairPlace::Old;  // still there under its old name, and under the other
            continue;
        }
        places[i] = keepNew ? PairPlace::New : PairPlace::Old;
        journal.record(i, keepNew ? PairResult{PairOutcome::Renamed, {}, {}} : kRolledBack);
    }
}

}  // namespace

JournalSearch findUnfinishedJournal(Platform& platform, const std::u16string& workDir) {
    JournalSearch search;
    for (const JournalKind kind : {JournalKind::Commit, JournalKind::Undo}) {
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

RecoveryRun recoverUnfinished(Platform& platform, UnfinishedJournal& unfinished,
                              RecoveryChoice choice, WorkProgress& progress) {
    RecoveryRun run;
    run.choice = choice;
    if (unfinished.folderState != UnfinishedJournal::FolderState::Readable || !unfinished.folder) {
        return run;
    }
    const JournalHead& head = unfinished.journal.head;
    std::vector<PairPlace>& places = unfinished.places;
    HeldFolder& folder = *unfinished.folder;
    JournalWriter journal(platform, unfinished.path);
    journal.recovery(choice);
    // Only files listed are renamed; their types are looked at again when the folder changed
    // since it was listed.
    folder.beginRenaming();
    bringBackFromHop(head, folder, places, choice, journal, run.failed);
    keepOneName(head, folder, places, choice, journal, run.failed);

    Steps steps(head.hopName);
    const std::size_t total = places.size();
    for (std::size_t step = 0; step < total && choice != RecoveryChoice::Leave; ++step) {
        const bool forward = choice == RecoveryChoice::Finish;
        const std::size_t i = forward ? step : total - 1 - step;
        const RenamePair& pair = head.pairs[i];
        if (forward && places[i] == PairPlace::Old) {
            steps.add(i, pair.from, pair.to);
        } else if (!forward && places[i] == PairPlace::New) {
            steps.add(i, pair.to, pair.from);
        }
    }
    std::vector<PairResult> results(total);
    const Direction direction =
        choice == RecoveryChoice::Finish ? Direction::Forward : Direction::Back;
    const LoopEnd end =
        runSteps(folder, steps, direction, journal, progress, WorkKind::Recovery, results);
    run.cancelled = end.cancelled;
    for (const Step& step : steps.all()) {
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
    return run;
}

}  // namespace minamori
