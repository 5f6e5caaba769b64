#pragma once

#include "form/Form1.h"

namespace minamori {

enum class StartupOutcome {
    ShowWindow,       // start-up finished: show the window
    AnotherInstance,  // another instance runs, asked to come forward: end at once, nothing
                      // shown or saved
    CannotStart,      // BaseDir itself cannot be used; the user was told why
};

// The start-up sequence, run once on a new Form1 with its handlers connected.
StartupOutcome runStartup(Form1& form);

// The shutdown sequence, run once whenever the window closes. It never cancels the close.
void runShutdown(Form1& form);

void onCommand4Click(Form1& form);  // exit

}  // namespace minamori
