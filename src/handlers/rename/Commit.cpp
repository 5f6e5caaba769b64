#include "handlers/rename/Commit.h"

#include <optional>
#include <utility>
#include <vector>

#include "handlers/rename/CommitPlan.h"
#include "handlers/rename/WorkReports.h"
#include "platform/Path.h"
#include "renaming/FolderPlan.h"
#include "renaming/JobRename.h"
#include "renaming/JobThreads.h"
#include "texts/Notice.h"

namespace minamori {

void onCommand2Click(Form1& form) {
    // One reading of the mount table serves all that this does (VolumeSnapshot.h).
    const VolumeSnapshot::Action oneMountTableRead(form.mountedVolumes);
    // Read once: it serves for the renames and for the refresh.
    const std::u16string folderPath = withTrailingSlash(form.File1.path());
    // What the user must be told (nothing when every file got its new name), read before the
    // provisional names are blanked: the plan's verdict, else what the job did.
    std::optional<Notice> report;
    if (form.PendingRename == 1) {
        CommitPlan plan = planCommit(form);
        switch (plan.verdict) {
            case CommitPlan::Verdict::FolderReplaced:
                report = FolderReplaced{plan.folderPath};
                break;
            case CommitPlan::Verdict::TargetsRefused:
                report = TargetsRefused{std::move(plan.refusedTargets)};
                break;
            case CommitPlan::Verdict::Ready:
                if (!plan.pairs.empty()) {
                    std::vector<FolderPlan> job(1);
                    job.front().folder = plan.folderPath;
                    job.front().held = std::move(plan.folder);
                    job.front().heldPath = std::move(plan.folderPath);
                    job.front().changes = std::move(plan.pairs);
                    report = renameJob(form.platform, form.BaseDir, std::move(job), *form.progress,
                                       jobThreads(form.platform))
                                 .report;
                }
                break;
        }
    }
    // Told once the view shows the disk, so that the user sees which names were kept.
    afterTheWork(form, folderPath, report);
}

}  // namespace minamori
