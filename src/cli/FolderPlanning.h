#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/FolderWalk.h"
#include "cli/TerminalProgress.h"
#include "platform/Platform.h"
#include "platform/PlatformError.h"
#include "renaming/FolderPlan.h"
#include "renaming/NamingRule.h"

namespace minamori::cli {

// A walked folder's plan, or why it could not be read.
struct PlannedFolder {
    FolderPlan plan;
    std::optional<PlatformError> error;
};

// The plans of the walked folders, in their order (planFolder), on up to threads threads at
// once. On one thread each folder's provisional renaming tells progress; on several the
// progress shows how many folders are planned. A stop (stop(), asked before each folder and
// as the provisional renaming goes) leaves the folder being planned and those not planned yet
// cancelled.
std::vector<PlannedFolder> planFolders(Platform& platform, const NamingRule& rule,
                                       const std::vector<WalkedFolder>& folders,
                                       const std::u16string& workDir, TerminalProgress& progress,
                                       const std::function<bool()>& stop, unsigned threads);

}  // namespace minamori::cli
