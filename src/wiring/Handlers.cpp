#include "wiring/Handlers.h"

#include <optional>

#include "handlers/browsing/FolderBrowsing.h"
#include "handlers/browsing/FolderFromOutside.h"
#include "handlers/lifecycle/Lifecycle.h"
#include "handlers/lists/HistoryMode.h"
#include "handlers/lists/ListEditor.h"
#include "handlers/rename/Commit.h"
#include "handlers/rename/ProvisionalRename.h"
#include "handlers/rename/StartupRecovery.h"
#include "handlers/rename/Undo.h"
#include "rules/WorkProgress.h"

namespace minamori {
namespace {

// The connection holds a reference to the form, not a copy, so the form must still exist whenever
// the event fires. The handler is captured by value because the parameter ends with this call.
void wire(Form1& form, Signal<>& event, void (*handler)(Form1&)) {
    event.connect([&form, handler] { handler(form); });
}

}  // namespace

// One row per control event: the event, and the handler that runs on it.
void connectHandlers(Form1& form) {
    wire(form, form.Drive1.changed, onDrive1Change);
    wire(form, form.Dir1.changed, onDir1Change);
    wire(form, form.File1.pathChanged, onFile1PathChange);

    wire(form, form.Command1.clicked, onCommand1Click);
    wire(form, form.Command2.clicked, onCommand2Click);
    wire(form, form.Command3.clicked, onCommand3Click);
    wire(form, form.Command4.clicked, onCommand4Click);
    wire(form, form.Command5.clicked, onCommand5Click);
    wire(form, form.Command6.clicked, onCommand6Click);

    wire(form, form.Check1.clicked, onCheck1Click);
    wire(form, form.List1.clicked, onList1Click);
    wire(form, form.List1.doubleClicked, onList1DblClick);
}

namespace wiring {

StartupOutcome startUp(Form1& form, const StartupRequest& request) {
    return runStartup(form, request);
}

StartupOutcome findRunningInstance(Platform& platform, UserMessages& messages,
                                   const StartupRequest& request) {
    return minamori::findRunningInstance(platform, messages, request);
}

StartupOutcome startBeforeWindow(Form1& form, const StartupRequest& request,
                                 PendingStartup& pending) {
    // Without the qualification the name would also find the function being defined here, which
    // takes the same arguments. The forwards below that share a name with their target need it for
    // the same reason.
    return minamori::startBeforeWindow(form, request, pending);
}

StartupOutcome openRememberedFolder(Form1& form, PendingStartup& pending) {
    return minamori::openRememberedFolder(form, pending);
}

void shutDown(Form1& form) {
    runShutdown(form);
}

bool saveListBeforeClose(Form1& form) {
    return saveListBeforeEnd(form);
}

void readFolderAgain(Form1& form) {
    onF5KeyPress(form);
}

void undoLastCommit(Form1& form, UserQuestions& questions) {
    minamori::undoLastCommit(form, questions);
}

std::optional<UndoRefusal> whyNoUndo(Form1& form) {
    return minamori::whyNoUndo(form);
}

void offerRecovery(Form1& form, UserQuestions& questions) {
    minamori::offerRecovery(form, questions);
}

bool openFromOutside(Form1& form, const std::u16string& path) {
    // The first look at the folder may meet a volume whose server stopped: it goes under the
    // progress, whose 中止 gives it up.
    std::optional<std::u16string> folder;
    {
        ProgressScope progress(*form.progress, WorkKind::FolderRead, 0);
        folder = folderNamedBy(form.platform, path, [&progress] { return progress.advance(0); });
    }
    return folder && openFolderFromOutside(form, *folder);
}

}  // namespace wiring

}  // namespace minamori
