#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "form/Form1.h"
#include "platform/HeldFolder.h"
#include "rules/RenameTarget.h"

// The commit in three steps, none of which touches the window: planCommit settles what is to
// be renamed before anything is, executeCommit renames the planned pairs through the folder
// that was read and hands up an outcome per pair, and the click handler (Commit.cpp) then
// tells the user and reads the folder view afresh. Whatever must happen before the first
// rename (a record of the plan, say) goes between the first two steps; whatever follows each
// rename (progress, a way to stop) is the observer of the second.
namespace minamori {

// One file whose name changes: item `index` of the file list, with the bytes on disk of its
// current and of its new name (offsets into CommitPlan::nativeNames, each name ending in NUL).
struct CommitPair {
    std::size_t index = 0;
    std::size_t from = 0;
    std::size_t to = 0;
};

// The provisional name of item `index` of the file list, which no file can bear, and why.
struct CommitRefusal {
    std::size_t index = 0;
    TargetRefusal reason = TargetRefusal::Empty;
};

struct CommitPlan {
    enum class Verdict {
        Ready,           // the pairs are to be renamed
        TargetsRefused,  // some target is no usable name (refusedTargets): nothing is renamed
        FolderReplaced,  // the path no longer names the folder that was read: nothing is renamed
    };

    Verdict verdict = Verdict::Ready;
    // The folder whose files the file list shows, held since they were read, and its identity
    // (known when the verdict is Ready).
    std::shared_ptr<HeldFolder> folder;
    FolderIdentity folderIdentity;
    std::u16string folderPath;  // the file list's path
    // In ascending index order, which keeps each target free at its turn: the files before it
    // already bear their new names, the files after it still bear their current ones. Files
    // whose provisional name equals their current one are left out.
    std::vector<CommitPair> pairs;
    std::string nativeNames;  // every pair's two names, back to back
    std::vector<CommitRefusal> refusedTargets;
    // The hidden name a change of letter case only passes through, in its bytes, as the
    // journal recorded it before the first rename; empty for a random one.
    std::string hopName;

    const char* fromName(const CommitPair& pair) const { return nativeNames.data() + pair.from; }
    const char* toName(const CommitPair& pair) const { return nativeNames.data() + pair.to; }
};

// The plan of renaming every file of the file list to its provisional name (NewNames), as a
// commit with PendingRename at 1 does. Checks every target first, then that the file list's
// path still names the folder that was read; encodes each name once.
CommitPlan planCommit(const Form1& form);

struct CommitResult {
    // outcomes[k] belongs to plan.pairs[k]; fewer than the pairs when the observer stopped the
    // commit, none when the plan was not Ready.
    std::vector<RenameResult> outcomes;
    bool stopped = false;  // the observer stopped it before the last pair
};

// Told of each pair's outcome as soon as it is known, in commit order (pair indexes into
// plan.pairs); returns false to stop after that pair, the files not reached keeping their
// names.
using PairObserver = std::function<bool(std::size_t pair, const RenameResult& outcome)>;

// Renames the planned pairs in order through the plan's folder, never replacing anything. A
// pair that fails, or whose source is no longer a file, is left as it is and the others go on;
// a rename that was done is never undone. Renames nothing unless the plan is Ready.
CommitResult executeCommit(const CommitPlan& plan, const PairObserver& observer = {});

}  // namespace minamori
