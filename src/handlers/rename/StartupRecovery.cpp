#include "handlers/rename/StartupRecovery.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/RenameEngine.h"
#include "handlers/browsing/FolderFromOutside.h"
#include "handlers/rename/WorkReports.h"
#include "platform/Path.h"
#include "renaming/JobRecovery.h"
#include "renaming/JobThreads.h"
#include "texts/Notice.h"

namespace minamori {
void offerRecovery(Form1& form, UserQuestions& questions) {
    JournalSearch search = findUnfinishedJournal(form.platform, form.BaseDir);
    // Everything the start has to say goes into one message, after the question if one is
    // asked, so that no box stands behind another.
    std::vector<ReportPart> parts;
    for (std::u16string& path : search.ignored) {
        parts.emplace_back(JournalIgnored{std::move(path)});
    }
    const auto tellParts = [&form, &parts] {
        if (std::optional<Notice> notice = reportNotice(std::move(parts))) {
            form.messages.tell(*notice);
        }
    };
    if (!search.unfinished) {
        tellParts();
        return;
    }
    UnfinishedJournal& unfinished = *search.unfinished;
    const JournalHead& head = unfinished.journal.head;
    switch (unfinished.folderState) {
        case UnfinishedJournal::FolderState::Unreadable:
            parts.emplace_back(RecoveryPostponed{unfinished.problemFolder, unfinished.folderError});
            tellParts();
            return;
        case UnfinishedJournal::FolderState::Replaced:
            parts.emplace_back(RecoveryFolderReplaced{unfinished.problemFolder});
            tellParts();
            return;
        case UnfinishedJournal::FolderState::Readable:
            break;
    }
    const UnfinishedWork work = unfinishedWork(unfinished);
    // The window shows the folder concerned while it asks, so that the user sees its files:
    // its read cannot be stopped half-way, back to another folder.
    const std::shared_ptr<HeldFolder>& before = form.File1.heldFolder();
    if (before == nullptr || !unfinished.holds(before->identity())) {
        UnstoppableWork unstoppable(*form.progress);
        WorkProgress* const progress = std::exchange(form.progress, &unstoppable);
        try {
            openFolderFromOutside(form, head.folder);
        } catch (const PlatformError&) {
            // Asked all the same, over the folder shown.
        }
        form.progress = progress;
    }
    const RecoveryChoice choice = questions.askRecovery(work);
    RecoveryOutcome outcome =
        recoverJob(form.platform, unfinished, choice, *form.progress, jobThreads(form.platform));
    std::ranges::move(outcome.report, std::back_inserter(parts));
    const std::shared_ptr<HeldFolder>& shown = form.File1.heldFolder();
    if (shown != nullptr && unfinished.holds(shown->identity())) {
        afterTheWork(form, withTrailingSlash(form.File1.path()), reportNotice(std::move(parts)));
        return;
    }
    tellParts();
}

}  // namespace minamori
