#include "handlers/rename/StartupRecovery.h"

#include "handlers/journal/Recovery.h"
#include "handlers/rename/FolderViewRefresh.h"
#include "platform/Path.h"
#include "texts/Notice.h"

namespace minamori {

void offerRecovery(Form1& form, UserQuestions& questions) {
    std::optional<UnfinishedJournal> unfinished =
        findUnfinishedJournal(form.platform, form.BaseDir);
    if (!unfinished) {
        return;
    }
    const JournalHead& head = unfinished->journal.head;
    if (!unfinished->folderReadable) {
        form.messages.tell(RecoveryPostponed{head.folder, unfinished->folderError});
        return;
    }
    const UnfinishedWork work{head.kind, head.folder, head.pairs.size(),
                              countPlaces(unfinished->places, PairPlace::New)};
    const RecoveryChoice choice = questions.askRecovery(work);
    const RecoveryResult result =
        recoverUnfinished(form.platform, *unfinished, choice, *form.progress);

    if (normalizeFolderPath(form.File1.path()) == normalizeFolderPath(head.folder)) {
        form.PendingRename = 0;
        form.blankProvisionalNames();
        refreshFolderView(form, withTrailingSlash(form.File1.path()));
    }
    std::vector<FailedRename> failed;
    for (const RecoveryFailure& failure : result.failed) {
        failed.push_back(
            {.from = failure.from, .to = failure.to, .code = static_cast<ErrorCode>(failure.code)});
    }
    form.messages.tell(RecoveryDone{choice, result.underNew, result.underOld, result.missing,
                                    result.cancelled, std::move(failed)});
}

}  // namespace minamori
