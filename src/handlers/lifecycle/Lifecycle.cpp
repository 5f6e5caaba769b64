#include "handlers/lifecycle/Lifecycle.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/JournalFiles.h"
#include "handlers/browsing/FolderFromOutside.h"
#include "handlers/lists/ListFile.h"
#include "platform/Cp932.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"
#include "platform/TextFile.h"
#include "platform/Volume.h"
#include "rules/OwnFileNames.h"
#include "rules/WorkProgress.h"
#include "texts/Notice.h"

namespace minamori {
namespace {

std::u16string settingsFilePath(const Form1& form) {
    return form.BaseDir + std::u16string(kSettingsFileName);
}

// Whether folder is the mount point of one of the drives the drive list offers.
bool isDriveRoot(const Form1& form, const std::u16string& folder) {
    const std::vector<Volume>& drives = form.Drive1.drives();
    return std::any_of(drives.begin(), drives.end(), [&folder](const Volume& drive) {
        return normalizeFolderPath(drive.mountPoint) == normalizeFolderPath(folder);
    });
}

// The settings file holds one line, the folder shown at the last shutdown. A folder whose path
// CP932 cannot hold would come back as another path (with "?" or another character in its
// place), which may name another folder: its nearest ancestor that CP932 holds is remembered
// instead. The root always qualifies.
// The root of a drive keeps its trailing "/", as "/" itself does: a mount point is written as
// "/mnt/vol/", any other folder without one.
void writeSettingsFile(Form1& form, const std::u16string& folder) {
    std::u16string remembered = folder;
    while (!survivesCp932(remembered) && !parentFolderOf(remembered).empty()) {
        remembered = parentFolderOf(remembered);
    }
    if (isDriveRoot(form, remembered)) {
        remembered = withTrailingSlash(remembered);
    }
    writeTextLines(form.platform, settingsFilePath(form), {remembered});
}

// The start-up sequence's own state: the remembered path and which repairs were made.
struct Startup {
    Form1& form;
    std::u16string rememberedPath;
    bool rememberedPathReplaced = false;
    bool settingsFileWritten = false;

    // BaseDir takes the place of the remembered path, once. False when it already had.
    bool replaceRememberedPath() {
        if (rememberedPathReplaced) {
            return false;
        }
        rememberedPath = form.BaseDir;
        rememberedPathReplaced = true;
        return true;
    }
};

// The first line of the settings file, up to its first CR; the rest is never read. A file with
// no line at all reads like a missing one, so that it is written anew. A first line longer
// than any path, and a path longer than the system takes, name no folder: BaseDir takes its
// place at once, as for a folder that no longer exists.
void readRememberedPath(Startup& startup) {
    const std::u16string path = settingsFilePath(startup.form);
    std::optional<std::u16string> line;
    try {
        line = readFirstTextLine(startup.form.platform, path);
    } catch (const PlatformError& error) {
        if (error.code() != ErrorCode::LineTooLong) {
            throw;
        }
        startup.replaceRememberedPath();
        return;
    }
    if (!line) {
        throw PlatformError(ErrorCode::FileNotFound, path, "the settings file is empty");
    }
    startup.rememberedPath = std::move(*line);
    if (exceedsPathLimits(startup.rememberedPath)) {
        startup.replaceRememberedPath();
    }
}

// What a start-up step does, for the recovery rule.
enum class StepKind {
    ReadSettings,      // reading the settings file: only a missing file may be written anew
    RememberedFolder,  // choosing the drive and folder of the remembered path
    Other,
};

StepKind kindOf(FailedStep step) {
    switch (step) {
        case FailedStep::StartReadSettings:
            return StepKind::ReadSettings;
        case FailedStep::StartChooseDrive:
        case FailedStep::StartOpenFolder:
            return StepKind::RememberedFolder;
        default:
            return StepKind::Other;
    }
}

enum class Recovery { RunAgain, TellFailure, AlreadyTold };

// The recovery rule. 68 or 76, and any failure to open the remembered folder (it cannot be
// read, its name is too long, its links go round in a loop...): BaseDir takes the place of
// the remembered path. 53 from the settings file itself: the file is written with BaseDir.
// Each repair is made once; when the step fails so again, BaseDir itself cannot be used and
// running the step once more would never end. No other failure writes the settings file: a
// file that exists but could not be used keeps the folder it remembers.
Recovery recover(Startup& startup, const PlatformError& error, StepKind kind) {
    const bool settingsFileMissing = kind == StepKind::ReadSettings &&
                                     error.code() == ErrorCode::FileNotFound &&
                                     error.path() == settingsFilePath(startup.form);
    if (settingsFileMissing) {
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
    }
    const bool folderUnusable = error.code() == ErrorCode::DeviceUnavailable ||
                                error.code() == ErrorCode::PathNotFound ||
                                kind == StepKind::RememberedFolder;
    if (folderUnusable && startup.replaceRememberedPath()) {
        return Recovery::RunAgain;
    }
    return Recovery::TellFailure;
}

// Runs one step under the recovery rule. False when it cannot be done; the user was told why.
bool runStep(Startup& startup, FailedStep whatFailed, const std::function<void()>& step) {
    for (;;) {
        try {
            step();
            return true;
        } catch (const PlatformError& error) {
            switch (recover(startup, error, kindOf(whatFailed))) {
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

StartupOutcome findRunningInstance(Platform& platform, UserMessages& messages,
                                   const StartupRequest& request) {
    std::u16string workingDirectory;
    try {
        workingDirectory = platform.workingDirectory();
    } catch (const PlatformError& error) {
        // Without BaseDir there is no place for the settings and the lists.
        messages.tell(stepFailed(FailedStep::StartReadWorkingFolder, error));
        return StartupOutcome::CannotStart;
    }
    try {
        if (platform.anotherInstanceRunning()) {
            // Handed on as given, only made absolute: the running window looks at it.
            platform.askRunningInstanceToComeForward(
                request.pathToOpen.empty()
                    ? std::u16string()
                    : absolutePathFrom(workingDirectory, request.pathToOpen));
            return StartupOutcome::AnotherInstance;
        }
        // A copy started with another runtime folder holds no lock of ours but may work in this
        // working directory: this one ends as a second instance does. That copy cannot be
        // reached, so it is not asked to come forward.
        if (platform.anotherInstanceUsesFolder(workingDirectory)) {
            return StartupOutcome::AnotherInstance;
        }
    } catch (const PlatformError& error) {
        messages.tell(stepFailed(FailedStep::StartCheckOtherInstance, error));
        return StartupOutcome::CannotStart;
    }
    return StartupOutcome::ShowWindow;
}

StartupOutcome startBeforeWindow(Form1& form, const StartupRequest& request,
                                 PendingStartup& pending) {
    // Asked again where the program has asked already: the holder of the locks is no other
    // instance.
    if (const StartupOutcome outcome = findRunningInstance(form.platform, form.messages, request);
        outcome != StartupOutcome::ShowWindow) {
        return outcome;
    }
    std::u16string workingDirectory;
    try {
        workingDirectory = form.platform.workingDirectory();
    } catch (const PlatformError& error) {
        form.messages.tell(stepFailed(FailedStep::StartReadWorkingFolder, error));
        return StartupOutcome::CannotStart;
    }
    form.BaseDir = withTrailingSlash(workingDirectory);
    Startup startup{.form = form, .rememberedPath = {}};
    if (!runStep(startup, FailedStep::StartReadSettings, [&] { readRememberedPath(startup); })) {
        return StartupOutcome::CannotStart;
    }
    // Holding both locks, this is the only instance in BaseDir: no write of its own is under
    // way there, nor where the links among its files lead, so what earlier writes left there
    // is stale.
    form.platform.removeStaleWriteFiles(normalizeFolderPath(form.BaseDir), ownFileNames());
    removeStaleJournalWrites(form.platform, form.BaseDir);

    // Looked at once the window shows, under its progress.
    pending.folderGiven = request.pathToOpen.empty()
                              ? std::u16string()
                              : absolutePathFrom(workingDirectory, request.pathToOpen);
    pending.rememberedPath = std::move(startup.rememberedPath);
    pending.rememberedPathReplaced = startup.rememberedPathReplaced;
    pending.settingsFileWritten = startup.settingsFileWritten;
    return StartupOutcome::ShowWindow;
}

StartupOutcome openRememberedFolder(Form1& form, PendingStartup& pending) {
    Startup startup{.form = form,
                    .rememberedPath = std::move(pending.rememberedPath),
                    .rememberedPathReplaced = pending.rememberedPathReplaced,
                    .settingsFileWritten = pending.settingsFileWritten};
    // A folder given at the start is shown in place of the remembered one; one that cannot be
    // opened gives way to BaseDir as a remembered folder does.
    // Its first look goes under the progress, whose 中止 gives it up for the remembered one (a
    // volume whose server stopped would hold it for ever).
    if (!pending.folderGiven.empty()) {
        std::u16string folderToOpen;
        ProgressScope progress(*form.progress, WorkKind::FolderRead, 0);
        if (!runStep(startup, FailedStep::StartOpenFolder, [&] {
                folderToOpen = folderNamedBy(form.platform, pending.folderGiven, [&progress] {
                                   return progress.advance(0);
                               }).value_or(std::u16string());
            })) {
            return StartupOutcome::CannotStart;
        }
        if (!folderToOpen.empty()) {  // else given up, or BaseDir took its place already
            startup.rememberedPath = std::move(folderToOpen);
            startup.rememberedPathReplaced = false;  // BaseDir may still take its place
        }
    }
    // The drive and folder handlers run nested in these two steps and point the file list at
    // the remembered folder (a long read shows its progress once the window is there).
    if (!runStep(startup, FailedStep::StartChooseDrive,
                 [&] { form.Drive1.setDriveFromPath(startup.rememberedPath); })) {
        return StartupOutcome::CannotStart;
    }
    // The folder list's read of the subfolders comes first and takes as long as the file
    // list's on a slow volume: both go under one progress, so that it shows from the start.
    bool folderOpened = false;
    {
        ProgressScope progress(*form.progress, WorkKind::FolderRead, 0);
        form.Dir1.readSteps = [&progress](std::size_t found) { return progress.advance(found); };
        folderOpened = runStep(startup, FailedStep::StartOpenFolder,
                               [&] { form.Dir1.setPath(startup.rememberedPath); });
        form.Dir1.readSteps = nullptr;
    }
    if (!folderOpened) {
        return StartupOutcome::CannotStart;
    }
    if (!runStep(startup, FailedStep::StartReadWorkingFolder,
                 [&] { form.Label1.setCaption(form.platform.workingDirectory()); })) {
        return StartupOutcome::CannotStart;
    }
    form.ListNumber = 1;
    if (!runStep(startup, FailedStep::StartLoadList, [&] { LoadList(form); })) {
        return StartupOutcome::CannotStart;
    }
    form.startupFinished = true;
    return StartupOutcome::ShowWindow;
}

StartupOutcome runStartup(Form1& form, const StartupRequest& request) {
    PendingStartup pending;
    const StartupOutcome outcome = startBeforeWindow(form, request, pending);
    if (outcome != StartupOutcome::ShowWindow) {
        return outcome;
    }
    return openRememberedFolder(form, pending);
}

void runShutdown(Form1& form) {
    if (!form.startupFinished) {
        return;  // no list loaded, the remembered folder not shown: nothing to save
    }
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

bool saveListBeforeEnd(Form1& form) {
    if (!form.listIsEdited()) {
        return true;
    }
    try {
        SaveList(form);
        return true;
    } catch (const PlatformError& error) {
        const StepFailed why = stepFailed(FailedStep::SaveList, error);
        // Staying (the default) keeps the text, to be saved again or copied elsewhere; ending
        // drops it, and the list then counts as not edited, so that the shutdown does not try
        // to save it once more.
        if (form.questions == nullptr) {
            form.messages.tell(why);
            return false;
        }
        if (!form.questions->confirmEndWithoutSaving(why)) {
            return false;
        }
    }
    form.PatternSnapshot = form.Text2.text();
    return true;
}

void onCommand4Click(Form1& form) {
    if (saveListBeforeEnd(form)) {
        form.closeRequested.emit();
    }
}

}  // namespace minamori
