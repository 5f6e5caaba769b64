#pragma once

#include "form/Form1.h"
#include "form/Startup.h"

namespace minamori {

// The start-up sequence, run once on a new Form1 with its handlers connected: the two parts
// below one after the other.
StartupOutcome runStartup(Form1& form, const StartupRequest& request = {});

// The start-up in two parts, so that the window can be shown between them and a slow or huge
// remembered folder is read under the window's progress. The first: BaseDir, the settings
// file, the single-instance test (asked before any folder is read: a second instance reads
// none and shows nothing). The second: the drive and the folder of the remembered path (or of
// the folder given), Label1, list 01.
StartupOutcome startBeforeWindow(Form1& form, const StartupRequest& request,
                                 PendingStartup& pending);
StartupOutcome openRememberedFolder(Form1& form, PendingStartup& pending);

// The shutdown sequence, run once whenever the window closes. It never cancels the close.
void runShutdown(Form1& form);

void onCommand4Click(Form1& form);  // exit

}  // namespace minamori
