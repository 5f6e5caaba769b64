#include "handlers/rename/StartupRecovery.h"

#include "engine/RenameEngine.h"
#include "handlers/rename/WorkReports.h"
#include "platform/Path.h"
#include "texts/Notice.h"

namespace minamori {
namespace {

RecoveryDone recoveryDone(const RecoveryRun& run) {
    std::vector<FailedRename> failed;
    for (const RecoveryFailure& failure : run.failed) {
        failed.push_back({.from = failure.from,
                          .to = failure.to,
                          .code = failure.code,
                          .sourceNotAFile = failure.sourceNotAFile});
    }
    return RecoveryDone{run.choice,  run.underNew,  run.underOld,
                        run.missing, run.cancelled, std::move(failed)};
}

}  // namespace

void offerRecovery(Form1& form, UserQuestions& questions) {
    JournalSearch search = findUnfinishedJournal(form.platform, form.BaseDir);
    for (const std::u16string& path : search.ignored) {
        form.messages.tell(JournalIgnored{path});
    }
    if (!search.unfinished) {
        return;
    }
    UnfinishedJournal& unfinished = *search.unfinished;
    const JournalHead& head = unfinished.journal.head;
    switch (unfinished.folderState) {
        case UnfinishedJournal::FolderState::Unreadable:
            form.messages.tell(RecoveryPostponed{head.folder, unfinished.folderError});
            return;
        case UnfinishedJournal::FolderState::Replaced:
            form.messages.tell(RecoveryFolderReplaced{head.folder});
            return;
        case UnfinishedJournal::FolderState::Readable:
            break;
    }
    const UnfinishedWork work{head.kind, head.folder, head.pairs.size(),
                              countPlaces(unfinished.places, PairPlace::New)};
    const RecoveryChoice choice = questions.askRecovery(work);
    std::optional<Notice> report;
    try {
        const RecoveryRun run =
            recoverUnfinished(form.platform, unfinished, choice, *form.progress);
        std::vector<ReportPart> parts{recoveryDone(run)};
        if (run.journalIncomplete) {
            parts.emplace_back(JournalIncomplete{unfinished.path, *run.journalIncomplete});
        }
        report = reportNotice(std::move(parts));
    } catch (const PlatformError& error) {
        report = stepFailed(FailedStep::AppendRecovery, error);
    }
    const std::shared_ptr<HeldFolder>& shown = form.File1.heldFolder();
    if (shown != nullptr && unfinished.folder != nullptr &&
        shown->identity() == unfinished.folder->identity()) {
        afterTheWork(form, withTrailingSlash(form.File1.path()), report);
        return;
    }
    if (report) {
        form.messages.tell(*report);
    }
}

}  // namespace minamori
