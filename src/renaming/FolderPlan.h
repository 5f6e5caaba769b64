#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/HeldFolder.h"
#include "platform/Platform.h"
#include "renaming/FileRefusal.h"
#include "renaming/NamingRule.h"
#include "rules/Journal.h"
#include "rules/WorkProgress.h"

// One folder's renaming planned from its path alone, as the window's provisional renaming and
// commit plan it: the folder read as the file list reads it, the new names of its files, and the
// pairs that the commit would rename. Nothing on disk changes.
namespace minamori {

struct FolderPlan {
    std::u16string folder;
    // In file-list order, every file whose name would change; when the commit renames them
    // (held is set), these are its pairs, in their order.
    std::vector<RenamePair> changes;
    std::vector<FileRefusal> refusals;
    // The commit renames nothing in this folder: a new name no file can bear (a refusal of kind
    // TargetRefused), or the folder read is not the one expected.
    bool folderLeft = false;
    bool folderReplaced = false;
    bool cancelled = false;  // told to stop: nothing was planned
    // Where the commit renames the changes: the folder held since its names were read (none
    // when the commit renames nothing here).
    std::shared_ptr<HeldFolder> held;
    std::u16string heldPath;
};

// Reads the folder at the absolute path folder, which must be the folder of that identity
// (else it is left: folderReplaced), and plans its renaming by rule. baseDir is the folder of
// the lists: when it is this folder, the program's own files there keep their names. The
// progress is told as the provisional renaming goes and may stop it (cancelled). Throws
// PlatformError when the folder cannot be read.
FolderPlan planFolder(Platform& platform, const NamingRule& rule, const std::u16string& folder,
                      const FolderIdentity& identity, const std::u16string& baseDir,
                      WorkProgress& progress);

}  // namespace minamori
