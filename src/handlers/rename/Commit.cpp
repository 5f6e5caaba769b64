#include "handlers/rename/Commit.h"

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/RenameEngine.h"
#include "handlers/rename/CommitPlan.h"
#include "handlers/rename/WorkReports.h"
#include "platform/Path.h"
#include "texts/Notice.h"

namespace minamori {
namespace {

// What the user must be told about a commit (nothing when every file got its new name), read
// before the provisional names are blanked: the plan's verdict, else what the engine did.
std::optional<Notice> reportOf(const CommitPlan& plan, const EngineRun* run) {
    switch (plan.verdict) {
        case CommitPlan::Verdict::FolderReplaced:
            return FolderReplaced{plan.folderPath};
        case CommitPlan::Verdict::TargetsRefused: {
            return TargetsRefused{plan.refusedTargets};
        }
        case CommitPlan::Verdict::Ready:
            break;
    }
    if (run == nullptr) {
        return std::nullopt;
    }
    if (run->verdict == EngineRun::Verdict::FolderReplaced) {
        return FolderReplaced{plan.folderPath};
    }
    return runNotice(*run);
}

}  // namespace

void onCommand2Click(Form1& form) {
    // One reading of the mount table serves all that this does (VolumeSnapshot.h).
    const VolumeSnapshot::Action oneMountTableRead(form.mountedVolumes);
    // Read once: it serves for the renames and for the refresh.
    const std::u16string folderPath = withTrailingSlash(form.File1.path());
    std::optional<Notice> report;
    if (form.PendingRename == 1) {
        CommitPlan plan = planCommit(form);
        std::optional<EngineRun> run;
        if (plan.verdict == CommitPlan::Verdict::Ready && !plan.pairs.empty()) {
            run = commitRenames(form.platform, form.BaseDir, *plan.folder, plan.folderPath,
                                std::move(plan.pairs), *form.progress);
        }
        report = reportOf(plan, run ? &*run : nullptr);
    }
    // Told once the view shows the disk, so that the user sees which names were kept.
    afterTheWork(form, folderPath, report);
}

}  // namespace minamori
