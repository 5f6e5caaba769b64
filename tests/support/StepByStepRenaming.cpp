#include "support/StepByStepRenaming.h"

#include <cstddef>
#include <set>

#include "platform/Path.h"
#include "rules/NumberedName.h"
#include "rules/OwnFileNames.h"

namespace minamori::testing {
namespace {

constexpr int kMaxNumberingAttempts = 500;

void rewriteInHeadMode(const Form1& form, std::u16string& s, int& pendingRename) {
    // An empty first entry means there is nothing to delete, so the replacement is put in front of
    // the name.
    if (!form.Replacement.empty() && form.DeleteEntries[0].empty()) {
        s = form.Replacement + s;
        pendingRename = 1;
    }
    // Entries work in turn on the name as already rewritten: with "a", "b" and no replacement,
    // "abc" becomes "bc" and then "c".
    for (int k = 0; k < form.EntryCount; ++k) {
        const std::u16string& entry = form.DeleteEntries[static_cast<std::size_t>(k)];
        if (s.size() >= entry.size() && s.compare(0, entry.size(), entry) == 0) {
            s = form.Replacement + s.substr(entry.size());
            pendingRename = 1;
        }
    }
}

void rewriteInAnywhereMode(const Form1& form, std::u16string& s, int& pendingRename) {
    const std::u16string& t = form.ListTitle;
    if (t.size() > s.size()) {
        return;
    }
    // Replaces the first match only: "xaya" with "a" replaced by "-" gives "x-ya". An empty search
    // text matches at 0, which puts the replacement in front.
    for (std::size_t k = 0; k + t.size() <= s.size(); ++k) {
        if (s.compare(k, t.size(), t) == 0) {
            s = s.substr(0, k) + form.Replacement + s.substr(k + t.size());
            pendingRename = 1;
            return;
        }
    }
}

// The scan of FindCollision over NewNames(0..n), and over the names the folder holds but the
// file list does not show, which no file can take.
void findCollision(RenamingOutcome& state, std::size_t n,
                   const std::vector<std::u16string>& unlisted) {
    const auto checked = static_cast<std::size_t>(state.CheckIndex);
    for (const std::u16string& name : unlisted) {
        if (name == state.NewNames[checked]) {
            state.CollidingName = name;
            state.CollisionFound = 1;
            return;
        }
    }
    for (std::size_t k = 0; k <= n; ++k) {
        // Skips the checked name itself, which would otherwise always collide.
        if (k != checked && state.NewNames[k] == state.NewNames[checked]) {
            state.CollidingName = state.NewNames[k];
            state.CollisionFound = 1;
            return;
        }
    }
}

// False when the numbering gave up.
bool makeUnique(RenamingOutcome& state, std::size_t n, int i,
                const std::vector<std::u16string>& unlisted) {
    std::set<std::u16string> tried;
    for (int attempts = 0;; ++attempts) {
        state.CheckIndex = i;
        state.CollidingName.clear();
        state.CollisionFound = 0;
        findCollision(state, n, unlisted);
        if (state.CollisionFound != 1) {
            return true;
        }
        // Gives up after 500 numberings, or sooner when a colliding name comes up a second time,
        // since numbering it again would only repeat the cycle. The last name tried stays in
        // NewNames, and the caller puts the current one back.
        if (attempts == kMaxNumberingAttempts || !tried.insert(state.CollidingName).second) {
            return false;
        }
        state.NewNames[static_cast<std::size_t>(i)] = numberedName(state.CollidingName);
    }
}

bool showsBaseDir(const Form1& form) {
    // Both paths are normalized, so a trailing slash on BaseDir does not matter.
    return !form.BaseDir.empty() &&
           normalizeFolderPath(form.File1.path()) == normalizeFolderPath(form.BaseDir);
}

}  // namespace

RenamingOutcome outcomeOf(const Form1& form) {
    return {form.NewNames,      form.PendingRename,  form.CheckIndex,
            form.CollidingName, form.CollisionFound, {}};
}

RenamingOutcome renameStepByStep(const Form1& form) {
    RenamingOutcome state = outcomeOf(form);
    const int n = form.File1.listCount();
    const auto last = static_cast<std::size_t>(n);
    if (state.NewNames.size() < last + 1) {
        state.NewNames.resize(last + 1);
    }
    for (int i = 0; i <= n; ++i) {
        state.NewNames[static_cast<std::size_t>(i)] = form.File1.list(i);
    }
    NamesKept kept;
    bool gaveUp = false;
    for (int i = 0; i < n; ++i) {
        const std::u16string& current = form.File1.list(i);
        std::u16string& name = state.NewNames[static_cast<std::size_t>(i)];
        if (form.AnywhereMode == 0) {
            rewriteInHeadMode(form, name, state.PendingRename);
        } else {
            rewriteInAnywhereMode(form, name, state.PendingRename);
        }
        if (name.empty()) {
            kept.files.push_back({current, KeptReason::EmptyName});
            name = current;
        } else if (name.front() == u'.' && name.find(u'/') == std::u16string::npos) {
            kept.files.push_back({current, KeptReason::HiddenName});
            name = current;
        }
        if (!makeUnique(state, last, i, form.File1.unlistedNames())) {
            name = current;
            gaveUp = true;
        }
        if (showsBaseDir(form) && name != current &&
            (isOwnFileName(current) || isOwnFileName(name))) {
            kept.files.push_back({current, KeptReason::OwnFile});
            name = current;
        }
    }
    if (kept != NamesKept{}) {
        state.told.emplace_back(kept);
    }
    if (gaveUp) {
        state.told.emplace_back(NumberingGaveUp{});
    }
    return state;
}

}  // namespace minamori::testing
