#include "renaming/PlannedNames.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/HiddenName.h"
#include "rules/AnywhereModeRule.h"
#include "rules/HeadModeRule.h"
#include "rules/NameCounts.h"
#include "rules/NumberedName.h"
#include "rules/NumberingChains.h"
#include "rules/OwnFileNames.h"

namespace minamori {
namespace {

// Counting up from (99) gives (10) again, so a name whose counters (10) to (99) are all taken
// would be numbered for ever; after this many attempts the file keeps its current name.
constexpr std::uint32_t kMaxNumberingAttempts = 500;

// How far ahead of the name being worked on the memory of a later one is fetched: enough to
// hide the wait for memory once the names outgrow the cache.
constexpr std::size_t kLookAhead = 12;

// The progress is told after every this many files: a file's name costs far less than the
// telling, and the user's Cancel is still taken within a blink.
constexpr std::size_t kFilesPerProgressStep = 128;

// The rule, built once per run.
class NameRewriter {
public:
    explicit NameRewriter(const NamingRule& rule) : rule_(rule) {
        if (!rule.anywhereMode) {
            headMode_.emplace(rule.entries, rule.firstEntryIsEmpty,
                              std::u16string(rule.replacement));
        }
    }

    // True when the rule rewrote the name.
    bool rewrite(std::u16string& name) const {
        if (headMode_) {
            return headMode_->rewrite(name);
        }
        return replaceFirstOccurrence(name, rule_.searchText, rule_.replacement);
    }

private:
    const NamingRule& rule_;
    std::optional<HeadModeRule> headMode_;
};

// Numbers name one counter at a time until no other file holds it; others counts the names of
// every file but this one. False when the numbering gave up: after the attempt limit, or as
// soon as a name comes round again. The other names do not change meanwhile and the numbering
// depends only on the name, so a name seen twice means the counters go round for ever; stopping
// there gives the limit's names without its cost.
bool makeUnique(std::u16string& name, const NameCounts& others, CollisionCheck& check) {
    std::unordered_set<std::u16string> tried;
    for (std::uint32_t attempts = 0;; ++attempts) {
        check.collidingName.clear();
        check.collisionFound = false;
        if (others.count(name) > 0) {
            check.collidingName = name;
            check.collisionFound = true;
        }
        if (!check.collisionFound) {
            return true;
        }
        if (attempts == kMaxNumberingAttempts || !tried.insert(check.collidingName).second) {
            return false;
        }
        name = numberedName(check.collidingName);
    }
}

// names(i) := current(i), then "" past the last. The names are fetched ahead: the caller's
// vector holds them in its own order, not in the order their texts were put in memory.
void copyCurrentNames(std::span<const std::u16string> current, std::vector<std::u16string>& names) {
    if (names.size() < current.size() + 1) {
        names.resize(current.size() + 1);
    }
    for (std::size_t i = 0; i < current.size(); ++i) {
        if (i + kLookAhead < current.size()) {
            __builtin_prefetch(current[i + kLookAhead].data());
        }
        names[i] = current[i];
    }
    names[current.size()].clear();
}

// Tells the progress that done files are numbered; true when the user asked to stop. Kept out
// of the numbering loop, which it must not slow down.
[[gnu::cold, gnu::noinline]] bool stopAfter(ProgressScope& progress, std::size_t done) {
    return progress.advance(done);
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

// File i keeps its current name for reason.
void keep(PlannedNames& planned, std::size_t file, KeptReason reason) {
    planned.numberingGaveUp = planned.numberingGaveUp || reason == KeptReason::NumberingGaveUp;
    planned.kept.push_back({file, reason});
}

// The hashes of each file's current and rewritten name, by file.
struct NameHashes {
    std::vector<std::size_t> current;
    std::vector<std::size_t> rewritten;
};

// Rewrites every file's name by the rule. Each rewrite reads only the file's own untouched
// name, so rewriting them all before any is numbered gives what rewriting each just before its
// numbering would. Both names are hashed here, while their text is at hand.
NameHashes rewriteNames(const NamingRule& rule, std::span<const std::u16string> current,
                        PlannedNames& planned) {
    const NameRewriter rewriter(rule);
    NameHashes hashes;
    hashes.current.resize(current.size());
    hashes.rewritten.resize(current.size());
    for (std::size_t file = 0; file < current.size(); ++file) {
        std::u16string& name = planned.names[file];
        hashes.current[file] = NameCounts::hashOf(name);  // still the current name
        if (rewriter.rewrite(name)) {
            planned.rewritten = true;
        }
        // Where no usable name comes out (an empty or hidden one here, or no free counter in
        // the numbering), the file keeps its current name. That name differs from all the
        // others: the later files still hold their own, different names, and each earlier file
        // was made to differ from it while it was still this file's name. The numbering never
        // makes a name hidden: it puts its counter before the extension of a name that has a
        // stem.
        if (const auto reason = whyUnusable(name)) {
            keep(planned, file, *reason);
            name = current[file];
        }
        hashes.rewritten[file] = NameCounts::hashOf(name);
    }
    return hashes;
}

// Counts the current names of the files, and returns the id of each file's name.
std::vector<NameCounts::Id> countCurrentNames(NameCounts& names,
                                              std::span<const std::u16string> current,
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
// of numbering each name step by step. The chains over the name counts give each name the first
// free name of its counter chain at once, as the step-by-step numbering would reach it; the
// step-by-step numbering runs only where a chain cannot answer, past the attempt limit or round
// through taken names only, so that it gives up exactly as it always did. The names the folder
// holds beside the files count as held by other files. The progress may stop it between two
// batches of files.
void numberNames(std::span<const std::u16string> current, const FolderFacts& folder,
                 const NameHashes& hashes, ProgressScope& progress, PlannedNames& planned) {
    const std::size_t n = current.size();
    const bool keepOwnFiles = folder.holdsOwnFiles;
    planned.numbered.assign(n, false);
    // The names of every file but the one being made unique: the current names stand for the
    // files not done yet, and each file done adds its final name. Neither changes again while
    // this runs, as the counts require.
    NameCounts others;
    // Where the volume folds case, names equal under folding take each other's place and are
    // counted as one. A file whose name the rule leaves as it is keeps it even when another
    // entry is equal to it under folding: both are there already, so the volume keeps them
    // apart (it folds fewer letters than the counts do).
    const bool folding = folder.foldsLetterCase;
    if (folding) {
        others.foldLetterCase();
    }
    others.reserve(2 * n + 2);
    const std::vector<NameCounts::Id> currentIds =
        countCurrentNames(others, current, hashes.current);
    NumberingChains chains(others);
    const std::u16string& pastTheLast = planned.names[n];  // ""
    chains.addFinal(others.idOf(pastTheLast, NameCounts::hashOf(pastTheLast)));
    // What the folder holds beside the files is taken for the whole run: the commit could not
    // give a file such a name.
    for (const std::u16string& unlisted : folder.unlistedNames) {
        chains.addFinal(others.idOf(unlisted, NameCounts::hashOf(unlisted)));
    }
    // A name new to the counts is free and so final, and the view they keep of it stays valid;
    // only where the program's own files are may the file give it up afterwards for its own
    // name, so there the counts keep copies.
    const auto idOf = [&](const std::u16string& name, std::size_t hash) {
        return keepOwnFiles ? others.idOfCopied(name, hash) : others.idOf(name, hash);
    };

    CollisionCheck check;
    for (std::size_t file = 0; file < n; ++file) {
        if (file + kLookAhead < hashes.rewritten.size()) {
            others.prefetch(hashes.rewritten[file + kLookAhead]);
        }
        others.remove(currentIds[file]);
        const std::u16string& currentName = current[file];
        std::u16string& name = planned.names[file];
        const NameCounts::Id start = idOf(name, hashes.rewritten[file]);
        // As the step-by-step numbering leaves them once it finds a free name.
        check.index = file;
        check.collidingName.clear();
        check.collisionFound = false;
        NameCounts::Id settled = start;
        const bool leftAsItIs = folding && name == currentName;  // see above
        if (const auto free = leftAsItIs ? std::optional(start)
                                         : chains.firstFreeName(start, kMaxNumberingAttempts)) {
            if (*free != start) {
                name = others.text(*free);
                planned.numbered[file] = true;
            }
            settled = *free;
        } else {
            // The chain runs past the attempt limit or round through taken names only: the
            // step-by-step numbering is run as it stands, so that it gives up exactly as always.
            if (!makeUnique(name, others, check)) {
                name = currentName;  // see rewriteNames
                keep(planned, file, KeptReason::NumberingGaveUp);
            } else {
                planned.numbered[file] = true;  // the chain ran long: numbered all the same
            }
            settled = idOf(name, NameCounts::hashOf(name));
        }
        if (keepOwnFiles && name != currentName &&
            (isOwnFileName(currentName) || isOwnFileName(name))) {
            keep(planned, file, KeptReason::OwnFile);
            name = currentName;
            settled = currentIds[file];
            planned.numbered[file] = false;
        }
        chains.addFinal(settled);
        const std::size_t done = file + 1;
        if (done % kFilesPerProgressStep == 0 || done == n) [[unlikely]] {
            if (stopAfter(progress, done) && done < n) {
                planned.cancelled = true;
                planned.lastCheck = std::move(check);
                return;
            }
        }
    }
    if (n > 0) {
        planned.lastCheck = std::move(check);
    }
}

}  // namespace

void planNewNames(const NamingRule& rule, std::span<const std::u16string> names,
                  const FolderFacts& folder, ProgressScope& progress, PlannedNames& planned) {
    planned.numbered.clear();
    planned.kept.clear();
    planned.rewritten = false;
    planned.numberingGaveUp = false;
    planned.cancelled = false;
    planned.lastCheck.reset();
    copyCurrentNames(names, planned.names);
    numberNames(names, folder, rewriteNames(rule, names, planned), progress, planned);
    if (!planned.cancelled) {
        // The rule's refusals come first, then the numbering's: put in file order.
        std::ranges::stable_sort(planned.kept, {}, &KeptFile::index);
    }
}

}  // namespace minamori
