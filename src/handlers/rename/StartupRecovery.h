#pragma once

#include "form/Form1.h"
#include "form/UserQuestions.h"

namespace minamori {

// Run once the window is shown at start-up: when the last commit or undo did not finish, the
// user is told how many of its files are under their new names (decided from the disk) and
// chooses to finish it, roll it back or leave the files as they are. The journal then records
// the choice and is finished, so that the question is not asked again. When the folder
// shown is that folder, it is read afresh.
void offerRecovery(Form1& form, UserQuestions& questions);

}  // namespace minamori
