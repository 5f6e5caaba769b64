#pragma once

#include <string>

namespace minamori {

// What the start-up is given and what it answers. The program and the window hand them to the
// wiring; the start-up itself is the lifecycle handlers'.

enum class StartupOutcome {
    ShowWindow,       // start-up finished: show the window
    AnotherInstance,  // another instance runs, asked to come forward: end at once, nothing
                      // shown or saved
    CannotStart,      // BaseDir itself cannot be used; the user was told why
};

// What the program was started with.
struct StartupRequest {
    // A folder (or a file, standing for its folder: folderNamedBy) to show in place of the
    // remembered one; "" for none. When another instance runs, it is asked to open it.
    std::u16string pathToOpen;
};

// What the first part of the start-up hands to the second (the remembered folder, read once the
// window shows).
struct PendingStartup {
    // The folder given at the start, made absolute but not yet looked at; "" for none.
    std::u16string folderGiven;
    std::u16string rememberedPath;
    bool rememberedPathReplaced = false;
    bool settingsFileWritten = false;
};

}  // namespace minamori
