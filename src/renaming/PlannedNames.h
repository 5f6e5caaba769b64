#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "renaming/NamingRule.h"
#include "rules/WorkProgress.h"
#include "texts/Notice.h"

// The new names of one folder's files, computed from a rule and the names alone: no window, no
// disk. Both front ends plan a provisional renaming through it.
namespace minamori {

// A file that keeps its current name in a provisional renaming: its index among the names, and
// why.
struct KeptFile {
    std::size_t index = 0;
    KeptReason reason = KeptReason::EmptyName;

    friend bool operator==(const KeptFile&, const KeptFile&) = default;
};

// What the caller knows of the folder beside its names.
struct FolderFacts {
    // The names the folder holds beside the files renamed (subfolders, hidden files, other
    // entries): no file may take one of them.
    std::span<const std::u16string> unlistedNames;
    // The folder is where the program keeps its own files: those keep their names, and no file
    // takes one of theirs.
    bool holdsOwnFiles = false;
    // The volume takes names that differ in letter case only for one name.
    bool foldsLetterCase = false;
};

// Where the step-by-step numbering (look for another file holding the name, then count up its
// counter) stands after the last file it looked at.
struct CollisionCheck {
    std::size_t index = 0;
    std::u16string collidingName;
    bool collisionFound = false;
};

struct PlannedNames {
    // The new name of each file, then "" past the last one. The caller may hand in the vector
    // of an earlier run: its strings are written over, so that their memory serves again.
    std::vector<std::u16string> names;
    std::vector<bool> numbered;               // by file: the name got a counter
    std::vector<KeptFile> kept;               // in file order
    bool rewritten = false;                   // the rule rewrote some name
    bool numberingGaveUp = false;             // some file kept its name for want of a free counter
    bool cancelled = false;                   // the progress was stopped: the names are half done
    std::optional<CollisionCheck> lastCheck;  // none when there are no files
};

// Rewrites every name by the rule, keeps the unusable ones (empty, hidden, the program's own)
// and numbers the clashing ones, each file in turn. The progress is told as files are done and
// may stop the work. planned.names is reused as storage (see PlannedNames).
void planNewNames(const NamingRule& rule, std::span<const std::u16string> names,
                  const FolderFacts& folder, ProgressScope& progress, PlannedNames& planned);

}  // namespace minamori
