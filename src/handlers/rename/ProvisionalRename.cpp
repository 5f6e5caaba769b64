#include "handlers/rename/ProvisionalRename.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>

#include "handlers/lists/ListFile.h"
#include "handlers/rename/CollisionNumbering.h"
#include "platform/HiddenName.h"
#include "platform/Path.h"
#include "rules/AnywhereModeRule.h"
#include "rules/HeadModeRule.h"
#include "rules/NameCounts.h"
#include "rules/OwnFileNames.h"
#include "texts/Notice.h"

namespace minamori {
namespace {

// Counting up from (99) gives (10) again, so a name whose counters (10) to (99) are all taken
// would be numbered for ever; after this many attempts the file keeps its current name.
constexpr int kMaxNumberingAttempts = 500;

// The rule of the mode, built once per run. AnywhereMode 0 is head mode; any other value is
// anywhere mode.
class NameRewriter {
public:
    explicit NameRewriter(const Form1& form) : form_(form) {
        if (form.AnywhereMode != 0) {
            return;
        }
        const auto entryCount = static_cast<std::size_t>(
            std::clamp(form.EntryCount, 0, static_cast<int>(form.DeleteEntries.size())));
        headMode_.emplace(std::span<const std::u16string>(form.DeleteEntries.data(), entryCount),
                          form.DeleteEntries[0].empty(), form.Replacement);
    }

    // True when the rule rewrote the name.
    bool rewrite(std::u16string& name) const {
        if (headMode_) {
            return headMode_->rewrite(name);
        }
        return replaceFirstOccurrence(name, form_.ListTitle, form_.Replacement);
    }

private:
    const Form1& form_;
    std::optional<HeadModeRule> headMode_;
};

// Numbers NewNames(i) until no other index holds it; others counts the names of every index
// but i. False when the numbering gave up: after the attempt limit, or as soon as a name comes
// round again. The other names do not change meanwhile and the numbering depends only on the
// name, so a name seen twice means the counters go round for ever; stopping there gives the
// limit's result without its cost.
bool makeUnique(Form1& form, const NameCounts& others, int i) {
    std::unordered_set<std::u16string> tried;
    for (int attempts = 0;; ++attempts) {
        form.CheckIndex = i;
        form.CollidingName.clear();
        form.CollisionFound = 0;
        FindCollision(form, others);
        if (form.CollisionFound != 1) {
            return true;
        }
        if (attempts == kMaxNumberingAttempts || !tried.insert(form.CollidingName).second) {
            return false;
        }
        NumberCollision(form);
    }
}

void showProvisionalNames(Form1& form, int n) {
    const auto names = std::span(form.NewNames).first(static_cast<std::size_t>(n));
    std::size_t length = 0;
    for (const auto& name : names) {
        length += name.size() + 2;
    }
    std::u16string text;
    text.reserve(length);
    for (const auto& name : names) {
        text.append(name).append(u"\r\n");
    }
    form.Text1.setText(std::move(text));
}

// What one provisional renaming tells the user afterwards.
struct RenamingOutcome {
    bool numberingGaveUp = false;
    NamesKept kept;
    bool cancelled = false;  // the user stopped it: no name is kept
};

// The progress is told after every this many files: a file's name costs far less than the
// telling, and the user's Cancel is still taken within a blink.
constexpr int kFilesPerProgressStep = 128;

// Counts a rewritten name that is of no use as a file's name; the file then keeps its own.
// An empty name names no file; a name beginning with "." hides the file, which would vanish
// from the file list and the folder list. A name with a "/" ("../x") is no file name at all;
// the commit refuses it and says so.
bool isUnusable(const std::u16string& name, NamesKept& kept) {
    if (name.empty()) {
        ++kept.empty;
        return true;
    }
    if (isHiddenFileName(name) && name.find(u'/') == std::u16string::npos) {
        ++kept.hidden;
        return true;
    }
    return false;
}

// Whether the file list shows BaseDir, where the program keeps its own files.
bool showsBaseDir(const Form1& form) {
    return !form.BaseDir.empty() &&
           normalizeFolderPath(form.File1.path()) == normalizeFolderPath(form.BaseDir);
}

// Rewrites, numbers and settles the name of each file in turn, file i before file i + 1. In
// BaseDir the program's own files keep their names, and no file takes one of theirs. The user
// may stop it between two batches of files.
RenamingOutcome computeProvisionalNames(Form1& form, int n) {
    const bool keepOwnFiles = showsBaseDir(form);
    const NameRewriter rewriter(form);
    // The names of every index but the one being made unique: the file list's items stand for
    // the files not done yet (their NewNames are still those items), and each file done adds
    // its final name. Neither changes again while this runs, as the counts require.
    NameCounts others(form.File1.items());
    others.add(form.File1.list(n));  // "", one past the last file
    RenamingOutcome outcome;
    ProgressScope progress(*form.progress, WorkKind::ProvisionalRename,
                           static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::u16string& current = form.File1.list(i);
        std::u16string& name = form.NewNames[static_cast<std::size_t>(i)];
        others.remove(current);
        if (rewriter.rewrite(name)) {
            form.PendingRename = 1;
        }
        // Where no usable name comes out (an empty or hidden one, or no free counter), the
        // file keeps its current name. That name differs from all the others: the later files
        // still hold their own, different names, and each earlier file was made to differ from
        // it while it was still this file's name. The numbering never makes a name hidden: it
        // puts its counter before the extension of a name that has a stem.
        if (isUnusable(name, outcome.kept)) {
            name = current;
        }
        if (!makeUnique(form, others, i)) {
            name = current;
            outcome.numberingGaveUp = true;
        }
        if (keepOwnFiles && name != current && (isOwnFileName(current) || isOwnFileName(name))) {
            ++outcome.kept.ownFiles;
            name = current;
        }
        others.add(name);
        const int done = i + 1;
        if ((done % kFilesPerProgressStep == 0 || done == n) &&
            progress.advance(static_cast<std::size_t>(done)) && done < n) {
            outcome.cancelled = true;
            break;
        }
    }
    return outcome;
}

}  // namespace

void onCommand1Click(Form1& form) {
    form.Text1.setText({});
    const int n = form.File1.listCount();
    const auto last = static_cast<std::size_t>(n);
    if (form.NewNames.size() < last + 1) {
        form.NewNames.resize(last + 1);
    }
    for (int i = 0; i <= n; ++i) {
        form.NewNames[static_cast<std::size_t>(i)] = form.File1.list(i);
    }

    if (form.listIsEdited()) {
        // A list that cannot be saved is not loaded over (the user has been told), and no
        // name is computed from a list other than the one shown.
        if (!saveListOrTellUser(form)) {
            return;
        }
        form.PendingRename = 0;
        if (!loadListOrTellUser(form)) {
            return;
        }
    }

    const RenamingOutcome outcome = computeProvisionalNames(form, n);
    if (outcome.cancelled) {
        // Half a renaming is none: no provisional name is left, and there is nothing to commit.
        form.PendingRename = 0;
        form.blankProvisionalNames();
        return;
    }
    showProvisionalNames(form, n);
    if (outcome.kept != NamesKept{}) {
        form.messages.tell(outcome.kept);
    }
    if (outcome.numberingGaveUp) {
        form.messages.tell(NumberingGaveUp{});
    }
}

}  // namespace minamori
