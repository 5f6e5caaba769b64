#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "form/Form1.h"
#include "form/Startup.h"
#include "form/UserQuestions.h"
#include "rules/UndoRefusal.h"

namespace minamori {

// Connects every control's notification of the form to the handler that runs on it.
void connectHandlers(Form1& form);

// The events that come from the window and the program rather than from a control's
// notification: the only ways in which the window and main reach the handlers.
namespace wiring {

StartupOutcome startUp(Form1& form, const StartupRequest& request = {});
// Before the form is made: whether another instance runs (it is then handed the folder).
StartupOutcome findRunningInstance(Platform& platform, UserMessages& messages,
                                   const StartupRequest& request);
// The start-up in its two parts, for a window shown between them.
StartupOutcome startBeforeWindow(Form1& form, const StartupRequest& request,
                                 PendingStartup& pending);
StartupOutcome openRememberedFolder(Form1& form, PendingStartup& pending);
void shutDown(Form1& form);
// Before the user's close of the window: false to stay open (an edited list that could not be
// saved, kept at the user's word).
bool saveListBeforeClose(Form1& form);
void readFolderAgain(Form1& form);  // F5
void undoLastCommit(Form1& form, UserQuestions& questions);
std::optional<UndoRefusal> whyNoUndo(Form1& form);          // nothing when the undo can act
void offerRecovery(Form1& form, UserQuestions& questions);  // once the window is shown
// A folder, or a file standing for its folder, handed in by a later start or a drop; false
// when it could not be opened (nothing changed).
bool openFromOutside(Form1& form, const std::u16string& path);

}  // namespace wiring

}  // namespace minamori
