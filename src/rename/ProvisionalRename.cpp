#include "rename/ProvisionalRename.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>

#include "app/ListedName.h"
#include "lists/ListFile.h"
#include "rename/AnywhereModeRule.h"
#include "rename/CollisionNumbering.h"
#include "rename/HeadModeRule.h"
#include "rename/NameCounts.h"

namespace minamori {
namespace {

// Counting up from (99) gives (10) again, so a name whose counters (10) to (99) are all taken
// would be numbered for ever; after this many attempts the file keeps its current name.
constexpr int kMaxNumberingAttempts = 500;
constexpr char16_t kNumberingGaveUp[] = u"error発生";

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

// Rewrites, numbers and settles the name of each file in turn, file i before file i + 1.
// False when the numbering of any file gave up.
bool computeProvisionalNames(Form1& form, int n) {
    const NameRewriter rewriter(form);
    // The names of every index but the one being made unique: the file list's items stand for
    // the files not done yet (their NewNames are still those items), and each file done adds
    // its final name. Neither changes again while this runs, as the counts require.
    NameCounts others(form.File1.items());
    others.add(form.File1.list(n));  // "", one past the last file
    bool numberingGaveUp = false;
    for (int i = 0; i < n; ++i) {
        const std::u16string& current = form.File1.list(i);
        std::u16string& name = form.NewNames[static_cast<std::size_t>(i)];
        others.remove(current);
        if (rewriter.rewrite(name)) {
            form.PendingRename = 1;
        }
        // Where no usable name comes out (an empty one, or no free counter), the file keeps its
        // current name. That name differs from all the others: the later files still hold
        // their own, different names, and each earlier file was made to differ from it while
        // it was still this file's name.
        if (name.empty()) {
            name = current;
        }
        if (!makeUnique(form, others, i)) {
            name = current;
            numberingGaveUp = true;
        }
        others.add(name);
    }
    return !numberingGaveUp;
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

    const bool allNumbered = computeProvisionalNames(form, n);
    showProvisionalNames(form, n);
    if (!allNumbered) {
        form.messages.tell(kNumberingGaveUp);
    }
}

}  // namespace minamori
