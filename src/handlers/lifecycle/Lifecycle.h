#pragma once

#include "form/Form1.h"
#include "form/Startup.h"

namespace minamori {

// The start-up sequence, run once on a new Form1 with its handlers connected: the two parts
// below one after the other.
StartupOutcome runStartup(Form1& form, const StartupRequest& request = {});

// The single-instance test, asked before anything of the window is made (a new window reads
// its working directory): when another instance runs, it is handed the folder given (made
// absolute, not looked at) and asked to come forward; this one then reads and writes nothing
// where it was started, a folder it cannot write to included. ShowWindow when this is the only
// instance; CannotStart, the user told why, when the test cannot be made.
StartupOutcome findRunningInstance(Platform& platform, UserMessages& messages,
                                   const StartupRequest& request);

// The start-up in two parts, so that the window can be shown between them and a slow or huge
// remembered folder is read under the window's progress. The first: the single-instance test
// (findRunningInstance), BaseDir, the settings file, the sweep of what killed writes left. The
// second: the folder
// given looked at, the drive and the folder of the remembered path (or of the folder given),
// Label1, list 01.
StartupOutcome startBeforeWindow(Form1& form, const StartupRequest& request,
                                 PendingStartup& pending);
StartupOutcome openRememberedFolder(Form1& form, PendingStartup& pending);

// The shutdown sequence, run once whenever the window closes. It never cancels the close.
void runShutdown(Form1& form);

// The exit's first step, also run when the user closes the window by its close box: an edited
// list is saved. When that fails, the user is told why and asked in one (form.questions)
// whether to end without saving it; false to stay (the default), the window then staying open.
bool saveListBeforeEnd(Form1& form);

void onCommand4Click(Form1& form);  // exit

}  // namespace minamori
