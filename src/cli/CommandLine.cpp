#include "cli/CommandLine.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <variant>
#include <vector>

#include "cli/Arguments.h"
#include "cli/FolderPlanning.h"
#include "cli/FolderWalk.h"
#include "cli/ListsFolder.h"
#include "cli/NameOutput.h"
#include "cli/RecordPrinter.h"
#include "cli/RenamingRule.h"
#include "cli/TerminalProgress.h"
#include "engine/RenameEngine.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"
#include "renaming/FolderPlan.h"
#include "renaming/JobRecovery.h"
#include "renaming/JobRename.h"
#include "renaming/JobThreads.h"
#include "renaming/JobUndo.h"
#include "texts/Catalogue.h"
#include "texts/CommandLineTexts.h"
#include "texts/ListedName.h"

#ifndef MINAMORI_VERSION
// Used when the build sets no version; "--version" then prints "minamori-cli unknown".
#define MINAMORI_VERSION "unknown"
#endif

namespace minamori::cli {
namespace {

constexpr char kProgramName[] = "minamori-cli";

// Which field holds the reason depends on the kind: kept and refused have their own, while Failed
// and Skipped leave the switch and are explained by the error code.
std::u16string reasonOf(const FileRefusal& refusal) {
    switch (refusal.kind) {
        case FileRefusal::Kind::Kept:
            return reasonText(refusal.kept);
        case FileRefusal::Kind::TargetRefused:
            return reasonText(refusal.refused);
        case FileRefusal::Kind::NotAFile:
            return notAFileReasonText();
        case FileRefusal::Kind::Failed:
        case FileRefusal::Kind::Skipped:
            break;
    }
    return reasonText(refusal.code);
}

// Everything one run tells: the output, the messages on standard error, the exit status.
class Run {
public:
    Run(Platform& platform, Console& console)
        : platform_(platform),
          console_(console),
          progress_(console.err, console.errIsTerminal, console.stopRequested) {}

    int status() const { return status_; }

    // The status only goes up, so a later, lesser problem can't hide an earlier one. This relies
    // on the ExitStatus values being ordered by severity.
    void raise(ExitStatus status) { status_ = std::max(status_, static_cast<int>(status)); }

    // A notice raises the status by what it tells: 1 for files refused or failed; 2 for work
    // that could not be done at all (a record not written, an earlier job that waits); nothing
    // for a note (the weaker guard) or a stop, whose signal sets the status (main).
    void raiseUnlessOnlyANote(const Notice& notice) {
        if (const auto* report = std::get_if<WorkReport>(&notice)) {
            for (const ReportPart& part : report->parts) {
                std::visit([&](const auto& told) { raiseFor(told); }, part);
            }
            return;
        }
        std::visit([&](const auto& told) { raiseFor(told); }, notice);
    }

    template <typename Told>
    void raiseFor(const Told&) {
        if constexpr (std::is_same_v<Told, RenamedWithoutFullGuard> ||
                      std::is_same_v<Told, WorkCancelled> || std::is_same_v<Told, RecoveryDone>) {
            return;
        } else if constexpr (std::is_same_v<Told, StepFailed> ||
                             std::is_same_v<Told, JournalIncomplete> ||
                             std::is_same_v<Told, EarlierWorkWaits> ||
                             std::is_same_v<Told, JournalIgnored> ||
                             std::is_same_v<Told, UnexpectedError>) {
            raise(kExitUsage);
        } else {
            raise(kExitFilesRefused);
        }
    }

    // A message on standard error, after the program's name; each problem once, however many
    // steps meet it (a folder that cannot be read is met by the walk and by its reading).
    void tell(std::u16string_view message) {
        if (!told_.emplace(message).second) {
            return;
        }
        progress_.clear();
        console_.err << kProgramName << ": " << messageBytes(message) << '\n' << std::flush;
    }

    void write(const std::string& text) {
        // Output and progress may share one terminal, so progress is cleared here too. The flush
        // keeps results and messages in the order in which they were written.
        progress_.clear();
        console_.out << text << std::flush;
    }

    int run(const Arguments& arguments) {
        printer_ = printerFor(arguments.format, arguments.quiet, arguments.nullEnded);
        switch (arguments.command) {
            case Command::Help:
                write(messageBytes(usageText()));
                return status_;
            case Command::Version:
                write(std::string(kProgramName) + " " + MINAMORI_VERSION + "\n");
                return status_;
            case Command::Lists:
                showLists(arguments);
                return status_;
            case Command::Preview:
            case Command::Rename:
                renameFolders(arguments);
                return status_;
            case Command::Undo:
            case Command::Resume:
                undo(arguments);
                return status_;
        }
        return status_;
    }

private:
    // The folder of the lists and the journals (ListsFolder.h); nothing when --lists names one
    // that cannot be read (told).
    std::optional<std::u16string> listsFolder(const Arguments& arguments) {
        std::u16string folder = listsFolderOf(platform_, arguments.listsFolder);
        if (!arguments.listsFolder.empty()) {
            try {
                platform_.checkFolder(folder);
            } catch (const PlatformError& error) {
                tell(folderUnreadableText(listedName(arguments.listsFolder),
                                          reasonText(error.code())));
                raise(kExitUsage);
                return std::nullopt;
            }
        }
        return folder;
    }

    // A list that cannot be read, also one that holds a line no list takes: nothing is renamed
    // by it (the window shows such a list empty, which renames nothing either).
    void tellListUnread(const PlatformError& error) {
        tell(messageText(stepFailed(FailedStep::LoadList, error)));
        raise(kExitUsage);
    }

    void showLists(const Arguments& arguments) {
        const std::optional<std::u16string> folder = listsFolder(arguments);
        if (!folder) {
            return;
        }
        std::string text = printer_->line(shownName(*folder) + ":");
        for (int number = 1; number <= 20; ++number) {
            try {
                const std::optional<ListSummary> list = readListSummary(platform_, *folder, number);
                text += printer_->line(messageBytes(
                    list ? listLineText(number, listedName(list->title), list->patternLines)
                         : missingListLineText(number)));
            } catch (const PlatformError& error) {
                write(text);
                text.clear();
                tellListUnread(error);
            }
        }
        write(text);
    }

    // The absolute folder paths of the arguments, each checked; nothing when one cannot be
    // read (each is told).
    // With files given, an argument that names a file rather than a folder goes there, as its
    // folder and its name.
    std::optional<std::vector<std::u16string>> folderPaths(
        const Arguments& arguments, std::vector<RenamePair>* files = nullptr) {
        const std::u16string workDir = platform_.workingDirectory();
        std::vector<std::u16string> folders;
        bool readable = true;
        for (const std::u16string& given : arguments.folders) {
            const std::u16string path =
                normalizeFolderPath(isAbsolutePath(given) ? given : joinPath(workDir, given));
            try {
                platform_.checkFolder(path);
                folders.push_back(path);
            } catch (const PlatformError& error) {
                const std::u16string parent = parentFolderOf(path);
                if (files != nullptr && error.code() == ErrorCode::PathNotFound &&
                    !parent.empty() && platform_.standingOf(path) != FileStanding::Missing) {
                    files->push_back({parent, path.substr(path.find_last_of(u'/') + 1)});
                    continue;
                }
                tell(folderUnreadableText(listedName(given), reasonText(error.code())));
                readable = false;
            }
        }
        if (!readable) {
            raise(kExitUsage);
            return std::nullopt;
        }
        return folders;
    }

    // Renames and undos refuse while the window runs on the same working directory: it would
    // show names that are no longer true, and its own commit or undo could take the place of
    // this one's journal. The lock on the working directory is then held by this run, so no
    // window starts there meanwhile; a window of another working directory goes on.
    bool takeInstanceLock(JournalKind kind, const std::u16string& listsFolder) {
        try {
            if (platform_.anotherInstanceUsesFolder(listsFolder)) {
                tell(platform_.commandLineUsesFolder(listsFolder)
                         ? commandLineRunsText(kind, listedName(listsFolder))
                         : windowRunsText(kind));
                raise(kExitUsage);
                return false;
            }
        } catch (const PlatformError& error) {
            tell(lockUnavailableText(reasonText(error.code())));
            raise(kExitUsage);
            return false;
        }
        return true;
    }

    // Builds one line such as "/a: x.jpg → y.jpg（reason）"; the arrow part is left out when the
    // refusal has no target name.
    void tellRefusal(const std::u16string& folder, const FileRefusal& refusal) {
        std::u16string line = listedName(folder) + u": " + listedName(refusal.from);
        if (!refusal.to.empty()) {
            line += u" → " + listedName(refusal.to);
        }
        line += u"（" + reasonOf(refusal) + u"）";
        tell(line);
        raise(kExitFilesRefused);
    }

    // The changed files of one folder, as the printer of the arguments writes them.
    void writeChanges(const std::u16string& folder, const std::vector<RenamePair>& changes) {
        write(printer_->changes(folder, changes));
    }

    void writeSummary(std::u16string_view summary) { write(printer_->summary(summary)); }

    void renameFolders(const Arguments& given) {
        Arguments arguments = given;
        if (const std::optional<std::u16string> lists = listsFolder(given)) {
            arguments.listsFolder = *lists;
        } else {
            return;
        }
        const bool renaming = arguments.command == Command::Rename;
        if (renaming && !takeInstanceLock(JournalKind::Commit, arguments.listsFolder)) {
            return;
        }
        std::vector<RenamePair> files;  // folder, name
        const std::optional<std::vector<std::u16string>> roots = folderPaths(arguments, &files);
        if (!roots) {
            return;
        }
        std::optional<RenamingRule> rule;
        try {
            rule.emplace(platform_, arguments);
        } catch (const PlatformError& error) {
            tellListUnread(error);
            return;
        }
        const std::u16string workDir = withTrailingSlash(arguments.listsFolder);
        FolderWalk walk = walkFolders(platform_, *roots, arguments.recursive);
        // The folders of the files given, after the others: in them only those files are
        // renamed, numbered against the whole folder; a folder in the walk already is whole.
        std::vector<std::optional<std::unordered_set<std::u16string>>> only(walk.folders.size());
        if (!files.empty()) {
            std::set<std::pair<std::uint64_t, std::uint64_t>> whole;
            for (const WalkedFolder& walked : walk.folders) {
                whole.insert({walked.folder->identity().device, walked.folder->identity().inode});
            }
            std::vector<std::u16string> parents;
            for (const RenamePair& file : files) {
                if (std::ranges::find(parents, file.from) == parents.end()) {
                    parents.push_back(file.from);
                }
            }
            FolderWalk ofFiles = walkFolders(platform_, parents, /*recursive=*/false);
            walk.unreadable.insert(walk.unreadable.end(), ofFiles.unreadable.begin(),
                                   ofFiles.unreadable.end());
            for (WalkedFolder& walked : ofFiles.folders) {
                const FolderIdentity identity = walked.folder->identity();
                if (whole.contains({identity.device, identity.inode})) {
                    continue;
                }
                std::unordered_set<std::u16string> names;
                for (const RenamePair& file : files) {
                    if (file.from == walked.path) {
                        names.insert(file.to);
                    }
                }
                walk.folders.push_back(std::move(walked));
                only.emplace_back(std::move(names));
            }
        }
        for (const PlatformError& error : walk.unreadable) {
            tell(folderUnreadableText(listedName(error.path()), reasonText(error.code())));
            raise(kExitUsage);
        }
        std::size_t changed = 0;
        std::size_t refused = 0;
        std::size_t folders = 0;
        // A rename is one job: every folder planned first, then renamed at once under one
        // journal.
        std::vector<PlannedFolder> planned =
            planFolders(platform_, rule->rule(), walk.folders, workDir, progress_,
                        console_.stopRequested, jobCount(arguments));
        std::vector<FolderPlan> plans;
        for (std::size_t k = 0; k < walk.folders.size(); ++k) {
            const std::u16string& folder = walk.folders[k].path;
            if (const std::optional<PlatformError>& error = planned[k].error) {
                tell(folderUnreadableText(listedName(folder), reasonText(error->code())));
                raise(kExitUsage);
                continue;
            }
            FolderPlan plan = std::move(planned[k].plan);
            if (plan.cancelled) {
                raise(kExitFilesRefused);
                plans.clear();
                break;
            }
            if (only[k] && !plan.folderLeft) {
                keepOnly(*only[k], plan);
            }
            ++folders;
            for (const FileRefusal& refusal : plan.refusals) {
                tellRefusal(folder, refusal);
            }
            refused += plan.refusals.size();
            if (plan.folderLeft) {
                // The refused targets are among the changes.
                refused +=
                    plan.changes.size() -
                    static_cast<std::size_t>(std::ranges::count(
                        plan.refusals, FileRefusal::Kind::TargetRefused, &FileRefusal::kind));
                tell(plan.folderReplaced ? folderReplacedText(listedName(folder))
                                         : folderLeftForRefusalText(listedName(folder)));
                raise(kExitFilesRefused);
                continue;
            }
            if (!renaming) {
                writeChanges(folder, plan.changes);
                changed += plan.changes.size();
                continue;
            }
            plans.push_back(std::move(plan));
        }
        if (renaming && !plans.empty()) {
            // The pairs go to the job from here on.
            progress_.setFolder(0, 0);
            const JobRenamed job =
                renameJob(platform_, workDir, std::move(plans), progress_, jobCount(arguments));
            if (job.earlierWorkWaits) {
                tell(jobWaitsText(listedName(job.waitingFolder)));
                raise(kExitUsage);
            }
            for (const FolderRenamed& renamed : job.folders) {
                const std::u16string& folder = renamed.folder;
                if (renamed.folderReplaced) {
                    refused += renamed.planned;
                    tell(folderReplacedText(listedName(folder)));
                    raise(kExitFilesRefused);
                    continue;
                }
                writeChanges(folder, renamed.renamed);
                changed += renamed.renamed.size();
                refused += renamed.planned - renamed.renamed.size();
                for (const FileRefusal& failure : renamed.failed) {
                    tellRefusal(folder, failure);
                }
            }
            for (const Notice& notice : job.notices) {
                tell(messageText(notice));
                raiseUnlessOnlyANote(notice);
            }
        }
        {
            const std::u16string summary = renaming ? renameSummaryText(changed, folders, refused)
                                                    : previewSummaryText(changed, folders, refused);
            writeSummary(summary);
        }
    }

    // The plan of the files named alone: the others of the folder keep their names.
    static void keepOnly(const std::unordered_set<std::u16string>& names, FolderPlan& plan) {
        const auto notNamed = [&names](const auto& entry) { return !names.contains(entry.from); };
        std::erase_if(plan.changes, notNamed);
        std::erase_if(plan.refusals, notNamed);
    }

    // Threads of the job: as asked (--jobs), else jobThreads.
    unsigned jobCount(const Arguments& arguments) {
        return arguments.jobs > 0 ? arguments.jobs : jobThreads(platform_);
    }

    // On a terminal: the window's question, answered with y (or yes, はい).
    bool askUndo(std::size_t files, std::size_t folders) {
        progress_.clear();
        console_.err << messageBytes(undoQuestionText(files, folders)) << messageBytes(kYesNoPrompt)
                     << std::flush;
        std::string answer;
        if (!std::getline(console_.in, answer)) {
            return false;
        }
        return answer == "y" || answer == "Y" || answer == "yes" || answer == "はい";
    }

    // A job cut short that holds the folder: undo rolls it back (an undo cut short is
    // finished: its files get their old names), resume finishes it.
    void settleWaitingJob(UnfinishedJournal& unfinished, const Arguments& arguments) {
        switch (unfinished.folderState) {
            case UnfinishedJournal::FolderState::Unreadable:
                tell(messageText(
                    RecoveryPostponed{unfinished.problemFolder, unfinished.folderError}));
                raise(kExitFilesRefused);
                return;
            case UnfinishedJournal::FolderState::Replaced:
                tell(messageText(RecoveryFolderReplaced{unfinished.problemFolder}));
                raise(kExitFilesRefused);
                return;
            case UnfinishedJournal::FolderState::Readable:
                break;
        }
        const bool finish = arguments.command == Command::Resume ||
                            unfinished.journal.head.kind == JournalKind::Undo;
        const RecoveryChoice choice = finish ? RecoveryChoice::Finish : RecoveryChoice::Rollback;
        if (arguments.command == Command::Undo && !arguments.yes &&
            !askUndo(filesToMove(unfinished, choice), unfinishedWork(unfinished).folderCount)) {
            tell(kUndoDeclinedText);
            return;
        }
        const RecoveryOutcome outcome =
            recoverJob(platform_, unfinished, choice, progress_, jobCount(arguments));
        for (const ReportPart& part : outcome.report) {
            if (const auto* done = std::get_if<RecoveryDone>(&part)) {
                write(messageBytes(messageText(*done)) + "\n");
            } else {
                const Notice notice =
                    std::visit([](const auto& told) { return Notice{told}; }, part);
                tell(messageText(notice));
                raiseUnlessOnlyANote(notice);
            }
        }
        if (outcome.filesLeft || outcome.journalIncomplete) {
            raise(kExitFilesRefused);
        }
    }

    void undo(const Arguments& arguments) {
        const bool resume = arguments.command == Command::Resume;
        if (!resume && !arguments.yes && !console_.inIsTerminal) {
            tell(kUndoNeedsTerminalText);
            raise(kExitUsage);
            return;
        }
        const std::optional<std::u16string> lists = listsFolder(arguments);
        if (!lists) {
            return;
        }
        const std::optional<std::vector<std::u16string>> folders = folderPaths(arguments);
        if (!folders || !takeInstanceLock(JournalKind::Undo, *lists)) {
            return;
        }
        const std::u16string& folder = folders->front();
        const FolderIdentity identity = platform_.holdFolder(folder)->identity();
        JournalSearch search = findUnfinishedJournal(platform_, withTrailingSlash(*lists));
        if (search.unfinished && search.unfinished->holds(identity)) {
            settleWaitingJob(*search.unfinished, arguments);
            return;
        }
        if (search.unfinished) {
            tell(jobWaitsText(listedName(search.unfinished->journal.head.folder)));
            raise(kExitUsage);
            return;
        }
        if (resume) {
            tell(nothingToResumeText(listedName(folder)));
            return;
        }
        const UndoOutcome outcome = undoLastJob(
            platform_, withTrailingSlash(*lists), identity,
            [&](std::size_t files, std::size_t inFolders) {
                return arguments.yes || askUndo(files, inFolders);
            },
            progress_, jobCount(arguments));
        switch (outcome.verdict) {
            case UndoOutcome::Verdict::NothingToUndo:
                tell(nothingToUndoText(listedName(folder)));
                return;
            case UndoOutcome::Verdict::NothingLeft:
                tell(messageText(NothingLeftToUndo{}));
                return;
            case UndoOutcome::Verdict::Declined:
                tell(kUndoDeclinedText);
                return;
            case UndoOutcome::Verdict::Refused:
            case UndoOutcome::Verdict::Done:
                break;
        }
        for (const Notice& notice : outcome.notices) {
            tell(messageText(notice));
            raiseUnlessOnlyANote(notice);
        }
        if (outcome.earlierWorkWaits) {
            raise(kExitUsage);
        }
        // Folder after folder, as the job's journal holds them.
        for (std::size_t begin = 0; begin < outcome.restored.size();) {
            std::size_t end = begin;
            while (end < outcome.restored.size() &&
                   outcome.restoredIn[end] == outcome.restoredIn[begin]) {
                ++end;
            }
            writeChanges(outcome.restoredIn[begin],
                         {outcome.restored.begin() + static_cast<std::ptrdiff_t>(begin),
                          outcome.restored.begin() + static_cast<std::ptrdiff_t>(end)});
            begin = end;
        }
        for (std::size_t k = 0; k < outcome.leftAlone.size(); ++k) {
            tellRefusal(outcome.leftAloneIn[k], outcome.leftAlone[k]);
        }
        if (outcome.cancelled) {
            raise(kExitFilesRefused);
        }
        writeSummary(undoSummaryText(outcome.restored.size(), outcome.leftAlone.size()));
    }

    Platform& platform_;
    Console& console_;
    TerminalProgress progress_;
    int status_ = kExitDone;
    std::unique_ptr<RecordPrinter> printer_;
    std::set<std::u16string, std::less<>> told_;
};

}  // namespace

int runCommandLine(Platform& platform, std::span<const std::string_view> arguments,
                   Console& console) {
    std::variant<Arguments, UsageError> parsed = parseArguments(arguments);
    // No Run exists yet, so the message is written directly, followed by the pointer to the help.
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        console.err << kProgramName << ": " << messageBytes(error->message) << '\n'
                    << messageBytes(kSeeHelpText) << '\n'
                    << std::flush;
        return kExitUsage;
    }
    Run run(platform, console);
    // Catches a PlatformError that no inner step handled. It is told like other failures, and the
    // status raised earlier in the run still counts.
    try {
        return run.run(std::get<Arguments>(parsed));
    } catch (const PlatformError& error) {
        run.tell(messageText(stepFailed(FailedStep::FinishAction, error)));
        run.raise(kExitUsage);
        return run.status();
    }
}

}  // namespace minamori::cli
