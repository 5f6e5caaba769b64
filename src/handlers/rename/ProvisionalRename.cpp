#include "handlers/rename/ProvisionalRename.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "handlers/lists/ListFile.h"
#include "handlers/rename/CollisionNumbering.h"
#include "platform/HiddenName.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"
#include "rules/AnywhereModeRule.h"
#include "rules/HeadModeRule.h"
#include "rules/NameCounts.h"
#include "rules/NumberingChains.h"
#include "rules/OwnFileNames.h"
#include "texts/ListedName.h"
#include "texts/Notice.h"

namespace minamori {
namespace {

// Counting up from (99) gives (10) again, so a name whose counters (10) to (99) are all taken
// would be numbered for ever; after this many attempts the file keeps its current name.
constexpr std::uint32_t kMaxNumberingAttempts = 500;

// How far ahead of the name being worked on the memory of a later one is fetched: enough to
// hide the wait for memory once the names outgrow the cache.
constexpr std::size_t kLookAhead = 12;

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

// Numbers NewNames(i) one counter at a time until no other index holds it, through
// FindCollision and NumberCollision; others counts the names of every index but i. False when
// the numbering gave up: after the attempt limit, or as soon as a name comes round again. The
// other names do not change meanwhile and the numbering depends only on the name, so a name
// seen twice means the counters go round for ever; stopping there gives the limit's names
// without its cost.
bool makeUnique(Form1& form, const NameCounts& others, int i) {
    std::unordered_set<std::u16string> tried;
    for (std::uint32_t attempts = 0;; ++attempts) {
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

// NewNames(i) := item i, for i = 0..n. The file list holds its items in its own order, not
// in the order their texts were read into memory, so each text is fetched ahead.
void copyCurrentNames(Form1& form, int n) {
    const auto& items = form.File1.items();
    for (int i = 0; i <= n; ++i) {
        const auto file = static_cast<std::size_t>(i);
        if (file + kLookAhead < items.size()) {
            __builtin_prefetch(items[file + kLookAhead].data());
        }
        form.NewNames[file] = form.File1.list(i);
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

// What one provisional renaming tells the user afterwards.
struct RenamingOutcome {
    bool numberingGaveUp = false;
    bool cancelled = false;  // the user stopped it: no name is kept
    std::vector<KeptFile> keptFiles;

    // File i keeps its current name for reason.
    void keep(int file, KeptReason reason) {
        numberingGaveUp = numberingGaveUp || reason == KeptReason::NumberingGaveUp;
        keptFiles.push_back({static_cast<std::size_t>(file), reason});
    }
};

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

// The progress is told after every this many files: a file's name costs far less than the
// telling, and the user's Cancel is still taken within a blink.
constexpr int kFilesPerProgressStep = 128;

// Tells the progress that done files are numbered; true when the user asked to stop. Kept out
// of the numbering loop, which it must not slow down.
[[gnu::cold, gnu::noinline]] bool stopAfter(ProgressScope& progress, int done) {
    return progress.advance(static_cast<std::size_t>(done));
}

// Why a rewritten name is of no use as a file's name, when it is not; the file then keeps its
// own. An empty name names no file; a name beginning with "." hides the file, which would
// vanish from the file list and the folder list. A name with a "/" ("../x") is no file name at
// all; the commit refuses it and says so.
std::optional<KeptReason> whyUnusable(const std::u16string& name) {
    if (name.empty()) {
        return KeptReason::EmptyName;
    }
    if (isHiddenFileName(name) && name.find(u'/') == std::u16string::npos) {
        return KeptReason::HiddenName;
    }
    return std::nullopt;
}

// Whether the file list shows BaseDir, where the program keeps its own files: the folder
// itself, through whatever path (a link, a bind mount) it is shown, compared by identity. The
// text of the paths decides only where a folder cannot be held.
bool showsBaseDir(const Form1& form) {
    if (form.BaseDir.empty()) {
        return false;
    }
    if (const std::shared_ptr<HeldFolder>& shown = form.File1.heldFolder(); shown != nullptr) {
        try {
            return form.platform.holdFolder(form.BaseDir)->identity() == shown->identity();
        } catch (const PlatformError&) {
            // BaseDir cannot be held now: its path is all there is to go by.
        }
    }
    return normalizeFolderPath(form.File1.path()) == normalizeFolderPath(form.BaseDir);
}

// Whether the folder shown takes names that differ in letter case only for one name, as its
// reading found (HeldFolder::probeLetterCase).
bool foldsLetterCase(const Form1& form) {
    const std::shared_ptr<HeldFolder>& shown = form.File1.heldFolder();
    return shown != nullptr && shown->foldsLetterCase();
}

// The hashes of each file's current and rewritten name, by file index.
struct NameHashes {
    std::vector<std::size_t> current;
    std::vector<std::size_t> rewritten;
};

// Rewrites every file's name by the rule of the mode. Each rewrite reads only the file's own
// untouched name, so rewriting them all before any is numbered gives what rewriting each just
// before its numbering would. Both names are hashed here, while their text is at hand.
NameHashes rewriteNames(Form1& form, int n, RenamingOutcome& outcome) {
    const NameRewriter rewriter(form);
    NameHashes hashes;
    hashes.current.resize(static_cast<std::size_t>(n));
    hashes.rewritten.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto file = static_cast<std::size_t>(i);
        std::u16string& name = form.NewNames[file];
        hashes.current[file] = NameCounts::hashOf(name);  // still the current name
        if (rewriter.rewrite(name)) {
            form.PendingRename = 1;
        }
        // Where no usable name comes out (an empty or hidden one here, or no free counter in
        // the numbering), the file keeps its current name. That name differs from all the
        // others: the later files still hold their own, different names, and each earlier file
        // was made to differ from it while it was still this file's name. The numbering never
        // makes a name hidden: it puts its counter before the extension of a name that has a
        // stem.
        if (const auto reason = whyUnusable(name)) {
            outcome.keep(i, *reason);
            name = form.File1.list(i);
        }
        hashes.rewritten[file] = NameCounts::hashOf(name);
    }
    return hashes;
}

// Counts the current names of the files, and returns the id of each file's name.
std::vector<NameCounts::Id> countCurrentNames(NameCounts& names,
                                              const std::vector<std::u16string>& current,
                                              const std::vector<std::size_t>& hashes) {
    std::vector<NameCounts::Id> ids(current.size());
    for (std::size_t i = 0; i < current.size(); ++i) {
        if (i + kLookAhead < current.size()) {
            names.prefetch(hashes[i + kLookAhead]);
        }
        ids[i] = names.idOf(current[i], hashes[i]);
        names.add(ids[i]);
    }
    return ids;
}

// Numbers and settles the name of each file in turn, file i before file i + 1, with the result
// of numbering each name step by step, CheckIndex, CollidingName and CollisionFound included;
// the names the folder holds but the file list does not show count as held by other indices.
// In BaseDir the program's own files keep their names, and no file takes one of theirs. The user
// may stop it between two batches of files.
void numberNames(Form1& form, int n, const NameHashes& hashes, RenamingOutcome& outcome,
                 ProgressScope& progress) {
    const bool keepOwnFiles = showsBaseDir(form);
    form.numberedNames.assign(static_cast<std::size_t>(n), false);
    // The names of every index but the one being made unique: the file list's items stand for
    // the files not done yet (their NewNames are still those items), and each file done adds
    // its final name. Neither changes again while this runs, as the counts require.
    NameCounts others;
    // Where the volume folds case, names equal under folding take each other's place and are
    // counted as one. A file whose name the rule leaves as it is keeps it even when another
    // entry is equal to it under folding: both are there already, so the volume keeps them
    // apart (it folds fewer letters than the counts do).
    const bool folding = foldsLetterCase(form);
    if (folding) {
        others.foldLetterCase();
    }
    others.reserve(2 * static_cast<std::size_t>(n) + 2);
    const std::vector<NameCounts::Id> currentIds =
        countCurrentNames(others, form.File1.items(), hashes.current);
    NumberingChains chains(others);
    const std::u16string& pastTheLast = form.File1.list(n);  // ""
    chains.addFinal(others.idOf(pastTheLast, NameCounts::hashOf(pastTheLast)));
    // What the folder holds beside its listed files (subfolders, hidden files, other entries)
    // is taken for the whole run: the commit could not give a file such a name.
    for (const std::u16string& unlisted : form.File1.unlistedNames()) {
        chains.addFinal(others.idOf(unlisted, NameCounts::hashOf(unlisted)));
    }
    // A name new to the counts is free and so final, and the view they keep of it stays valid;
    // only in BaseDir may the file give it up afterwards for its own name, so there the counts
    // keep copies.
    const auto idOf = [&](const std::u16string& name, std::size_t hash) {
        return keepOwnFiles ? others.idOfCopied(name, hash) : others.idOf(name, hash);
    };

    for (int i = 0; i < n; ++i) {
        const auto file = static_cast<std::size_t>(i);
        if (file + kLookAhead < hashes.rewritten.size()) {
            others.prefetch(hashes.rewritten[file + kLookAhead]);
        }
        others.remove(currentIds[file]);
        const std::u16string& current = form.File1.list(i);
        std::u16string& name = form.NewNames[file];
        const NameCounts::Id start = idOf(name, hashes.rewritten[file]);
        // As the step-by-step numbering leaves them once it finds a free name.
        form.CheckIndex = i;
        form.CollidingName.clear();
        form.CollisionFound = 0;
        NameCounts::Id settled = start;
        const bool leftAsItIs = folding && name == current;  // see above
        if (const auto free = leftAsItIs ? std::optional(start)
                                         : chains.firstFreeName(start, kMaxNumberingAttempts)) {
            if (*free != start) {
                name = others.text(*free);
                form.numberedNames[file] = true;
            }
            settled = *free;
        } else {
            // The chain runs past the attempt limit or round through taken names only: the
            // step-by-step numbering is run as it stands, so that it gives up exactly as always.
            if (!makeUnique(form, others, i)) {
                name = current;  // see rewriteNames
                outcome.keep(i, KeptReason::NumberingGaveUp);
            } else {
                form.numberedNames[file] = true;  // the chain ran long: numbered all the same
            }
            settled = idOf(name, NameCounts::hashOf(name));
        }
        if (keepOwnFiles && name != current && (isOwnFileName(current) || isOwnFileName(name))) {
            outcome.keep(i, KeptReason::OwnFile);
            name = current;
            settled = currentIds[file];
            form.numberedNames[file] = false;
        }
        chains.addFinal(settled);
        const int done = i + 1;
        if (done % kFilesPerProgressStep == 0 || done == n) [[unlikely]] {
            if (stopAfter(progress, done) && done < n) {
                outcome.cancelled = true;
                return;
            }
        }
    }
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
    if (form.NewNames.size() < last + 1) {
        form.NewNames.resize(last + 1);
    }
    copyCurrentNames(form, n);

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

    RenamingOutcome outcome;
    {
        ProgressScope progress(*form.progress, WorkKind::ProvisionalRename, last);
        numberNames(form, n, rewriteNames(form, n, outcome), outcome, progress);
    }
    if (outcome.cancelled) {
        // Half a renaming is none: no provisional name is left, and there is nothing to commit.
        form.PendingRename = 0;
        form.blankProvisionalNames();
        return;
    }
    // The rule's refusals come first, then the numbering's: put in file-list order.
    keptFiles = std::move(outcome.keptFiles);
    std::ranges::stable_sort(keptFiles, {}, &KeptFile::index);
    showProvisionalNames(form, n);
    if (NamesKept kept = namesKept(form, keptFiles); !kept.files.empty()) {
        form.messages.tell(std::move(kept));
    }
    if (outcome.numberingGaveUp) {
        form.messages.tell(NumberingGaveUp{});
    }
}

}  // namespace minamori
