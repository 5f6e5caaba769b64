#pragma once

#include <cstddef>
#include <string>

#include "renaming/UnfinishedWork.h"
#include "rules/Journal.h"
#include "texts/Notice.h"

namespace minamori {

// The questions the core asks the user. The Qt window words them with the catalogue and asks
// in a message box; tests answer them as scripted.
class UserQuestions {
public:
    virtual ~UserQuestions() = default;
    // Undo the last commit, which gives fileCount files in folderCount folders their old names
    // back? The default answer (Enter) is yes.
    virtual bool confirmUndo(std::size_t fileCount, std::size_t folderCount) = 0;
    // What to do with work that did not finish.
    virtual RecoveryChoice askRecovery(const UnfinishedWork& work) = 0;
    // The edited list could not be saved, for the reason told (shown with the question): end
    // without saving it? The default answer (Enter, Escape) is no: the window stays open with
    // the text.
    virtual bool confirmEndWithoutSaving(const StepFailed& /*why*/) { return false; }
};

}  // namespace minamori
