#include "handlers/rename/ProvisionalRename.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "handlers/lists/ListFile.h"
#include "renaming/NamingRule.h"
#include "renaming/OwnFilesFolder.h"
#include "renaming/PlannedNames.h"
#include "texts/ListedName.h"
#include "texts/Notice.h"

namespace minamori {
namespace {

// The rule of the form. AnywhereMode 0 is head mode; any other value is anywhere mode.
NamingRule ruleOf(const Form1& form) {
    return listRule(form.AnywhereMode != 0, form.DeleteEntries, form.EntryCount, form.ListTitle,
                    form.Replacement);
}

// NewNames(i) := item i, for i = 0..n, as a renaming that stops before any name is computed
// leaves them.
void copyCurrentNames(Form1& form, int n) {
    if (form.NewNames.size() < static_cast<std::size_t>(n) + 1) {
        form.NewNames.resize(static_cast<std::size_t>(n) + 1);
    }
    for (int i = 0; i <= n; ++i) {
        form.NewNames[static_cast<std::size_t>(i)] = form.File1.list(i);
    }
}

// One line per file: a name that holds a line end of its own is shown with a stand-in for it
// (listedName), so that every line stays opposite its file; NewNames keeps the name itself.
void showProvisionalNames(Form1& form, int n) {
    const auto names = std::span(form.NewNames).first(static_cast<std::size_t>(n));
    std::size_t length = 0;
    for (const auto& name : names) {
        length += name.size() + 2;
    }
    std::u16string text;
    text.reserve(length);
    for (const auto& name : names) {
        appendListedName(text, name);
        text.append(u"\r\n");
    }
    form.Text1.setText(std::move(text));
}

// The files kept by the rule's refusals and in BaseDir, by name, in file-list order; those the
// numbering gave up on have a message of their own.
NamesKept namesKept(const Form1& form, const std::vector<KeptFile>& keptFiles) {
    NamesKept kept;
    for (const KeptFile& file : keptFiles) {
        if (file.reason != KeptReason::NumberingGaveUp) {
            kept.files.push_back({form.File1.list(static_cast<int>(file.index)), file.reason});
        }
    }
    return kept;
}

// Whether the file list shows BaseDir, where the program keeps its own files.
bool showsBaseDir(const Form1& form) {
    return holdsOwnFiles(form.platform, form.File1.heldFolder().get(), form.File1.path(),
                         form.BaseDir);
}

// Whether the folder shown takes names that differ in letter case only for one name, as its
// reading found (HeldFolder::probeLetterCase).
bool foldsLetterCase(const Form1& form) {
    const std::shared_ptr<HeldFolder>& shown = form.File1.heldFolder();
    return shown != nullptr && shown->foldsLetterCase();
}

}  // namespace

void onCommand1Click(Form1& form) {
    std::vector<KeptFile> keptFiles;
    runProvisionalRename(form, keptFiles);
}

void runProvisionalRename(Form1& form, std::vector<KeptFile>& keptFiles) {
    keptFiles.clear();
    form.Text1.setText({});
    form.numberedNames.clear();
    const int n = form.File1.listCount();
    const auto last = static_cast<std::size_t>(n);

    if (form.listIsEdited()) {
        // A list that cannot be saved is not loaded over (the user has been told), and no
        // name is computed from a list other than the one shown.
        if (!saveListOrTellUser(form)) {
            copyCurrentNames(form, n);
            return;
        }
        form.PendingRename = 0;
        if (!loadListOrTellUser(form)) {
            copyCurrentNames(form, n);
            return;
        }
    }

    FolderFacts folder;
    folder.unlistedNames = form.File1.unlistedNames();
    folder.holdsOwnFiles = showsBaseDir(form);
    folder.foldsLetterCase = foldsLetterCase(form);
    PlannedNames planned;
    planned.names = std::move(form.NewNames);  // its strings serve again
    {
        ProgressScope progress(*form.progress, WorkKind::ProvisionalRename, last);
        planNewNames(ruleOf(form), std::span(form.File1.items()).first(last), folder, progress,
                     planned);
    }
    form.NewNames = std::move(planned.names);
    form.numberedNames = std::move(planned.numbered);
    if (planned.rewritten) {
        form.PendingRename = 1;
    }
    if (planned.lastCheck) {
        form.CheckIndex = static_cast<int>(planned.lastCheck->index);
        form.CollidingName = std::move(planned.lastCheck->collidingName);
        form.CollisionFound = planned.lastCheck->collisionFound ? 1 : 0;
    }
    if (planned.cancelled) {
        // Half a renaming is none: no provisional name is left, and there is nothing to commit.
        form.PendingRename = 0;
        form.blankProvisionalNames();
        return;
    }
    keptFiles = std::move(planned.kept);
    showProvisionalNames(form, n);
    if (NamesKept kept = namesKept(form, keptFiles); !kept.files.empty()) {
        form.messages.tell(std::move(kept));
    }
    if (planned.numberingGaveUp) {
        form.messages.tell(NumberingGaveUp{});
    }
}

}  // namespace minamori
