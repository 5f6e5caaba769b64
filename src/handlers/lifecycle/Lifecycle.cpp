#include "handlers/lifecycle/Lifecycle.h"

#include <functional>
#include <string>
#include <vector>

#include "handlers/lists/ListFile.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"
#include "platform/TextFile.h"
#include "texts/Notice.h"

namespace minamori {
namespace {

constexpr char16_t kSettingsFileName[] = u"tel-oru.ini";

std::u16string settingsFilePath(const Form1& form) {
    return form.BaseDir + kSettingsFileName;
}

// The settings file holds one line, the folder shown at the last shutdown.
void writeSettingsFile(Form1& form, const std::u16string& folder) {
    writeTextLines(form.platform, settingsFilePath(form), {folder});
}

// The first line of the settings file, up to its first CR; the rest is ignored. A file with no
// line at all reads like a missing one, so that it is written anew.
std::u16string readRememberedPath(Form1& form) {
    const std::u16string path = settingsFilePath(form);
    const std::vector<std::u16string> lines = readTextLines(form.platform, path);
    if (lines.empty()) {
        throw PlatformError(ErrorCode::FileNotFound, path, "the settings file is empty");
    }
    return lines.front();
}

// The start-up sequence's own state: the remembered path and which repairs were made.
struct Startup {
    Form1& form;
    std::u16string rememberedPath;
    bool rememberedPathReplaced = false;
    bool settingsFileWritten = false;
};

enum class Recovery { RunAgain, TellFailure, AlreadyTold };

// The recovery rule. 68 or 76: BaseDir takes the place of the remembered path. 53: the settings
// file is written with BaseDir. Each repair is made once; when the step fails so again, BaseDir
// itself cannot be used and running the step once more would never end.
Recovery recover(Startup& startup, const PlatformError& error) {
    switch (error.code()) {
        case ErrorCode::DeviceUnavailable:
        case ErrorCode::PathNotFound:
            if (startup.rememberedPathReplaced) {
                return Recovery::TellFailure;
            }
            startup.rememberedPath = startup.form.BaseDir;
            startup.rememberedPathReplaced = true;
            return Recovery::RunAgain;
        case ErrorCode::FileNotFound:
            if (startup.settingsFileWritten) {
                return Recovery::TellFailure;
            }
            startup.settingsFileWritten = true;
            try {
                writeSettingsFile(startup.form, startup.form.BaseDir);
            } catch (const PlatformError& writeError) {
                startup.form.messages.tell(stepFailed(FailedStep::StartCreateSettings, writeError));
                return Recovery::AlreadyTold;
            }
            return Recovery::RunAgain;
        default:
            return Recovery::TellFailure;
    }
}

// Runs one step under the recovery rule. False when it cannot be done; the user was told why.
bool runStep(Startup& startup, FailedStep whatFailed, const std::function<void()>& step) {
    for (;;) {
        try {
            step();
            return true;
        } catch (const PlatformError& error) {
            switch (recover(startup, error)) {
                case Recovery::RunAgain:
                    continue;
                case Recovery::TellFailure:
                    startup.form.messages.tell(stepFailed(whatFailed, error));
                    return false;
                case Recovery::AlreadyTold:
                    return false;
            }
        }
    }
}

}  // namespace

StartupOutcome runStartup(Form1& form) {
    try {
        form.BaseDir = withTrailingSlash(form.platform.workingDirectory());
    } catch (const PlatformError& error) {
        // Without BaseDir there is no place for the settings and the lists.
        form.messages.tell(stepFailed(FailedStep::StartReadWorkingFolder, error));
        return StartupOutcome::CannotStart;
    }
    Startup startup{.form = form, .rememberedPath = {}};

    if (!runStep(startup, FailedStep::StartReadSettings,
                 [&] { startup.rememberedPath = readRememberedPath(form); })) {
        return StartupOutcome::CannotStart;
    }
    // The drive and folder handlers run nested in these two steps and point the file list at
    // the remembered folder.
    if (!runStep(startup, FailedStep::StartChooseDrive,
                 [&] { form.Drive1.setDriveFromPath(startup.rememberedPath); })) {
        return StartupOutcome::CannotStart;
    }
    if (!runStep(startup, FailedStep::StartOpenFolder,
                 [&] { form.Dir1.setPath(startup.rememberedPath); })) {
        return StartupOutcome::CannotStart;
    }
    if (!runStep(startup, FailedStep::StartReadWorkingFolder,
                 [&] { form.Label1.setCaption(form.platform.workingDirectory()); })) {
        return StartupOutcome::CannotStart;
    }

    bool anotherInstance = false;
    if (!runStep(startup, FailedStep::StartCheckOtherInstance,
                 [&] { anotherInstance = form.platform.anotherInstanceRunning(); })) {
        return StartupOutcome::CannotStart;
    }
    if (anotherInstance) {
        return StartupOutcome::AnotherInstance;
    }

    form.ListNumber = 1;
    if (!runStep(startup, FailedStep::StartLoadList, [&] { LoadList(form); })) {
        return StartupOutcome::CannotStart;
    }
    return StartupOutcome::ShowWindow;
}

void runShutdown(Form1& form) {
    // A list that cannot be saved is told to the user by saveListOrTellUser; the close goes on
    // and the folder is still remembered.
    if (form.listIsEdited()) {
        saveListOrTellUser(form);
    }
    try {
        writeSettingsFile(form, form.File1.path());
    } catch (const PlatformError& error) {
        form.messages.tell(stepFailed(FailedStep::RememberShownFolder, error));
    }
}

void onCommand4Click(Form1& form) {
    // When the edited list cannot be saved, the window stays open: the user was told, and the
    // text is still there to be saved again or copied elsewhere.
    if (form.listIsEdited() && !saveListOrTellUser(form)) {
        return;
    }
    form.closeRequested.emit();
}

}  // namespace minamori
