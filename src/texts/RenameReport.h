#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/HeldFolder.h"

namespace minamori {

// A file that was not renamed, and why (in the user's words).
struct RenameProblem {
    std::u16string from;
    std::u16string to;
    std::u16string reason;
};

// The message that lists such files: the heading, then one line "旧名 → 新名（理由）" per file.
// Names are shown readably (see the .cpp). Beyond the first 20 files a last line "ほか N 件" counts
// the rest, so that the message box stays readable.
std::u16string describeRenameProblems(std::u16string_view heading,
                                      const std::vector<RenameProblem>& problems);

// Why one rename of a commit did not happen (an outcome other than Renamed).
std::u16string describeRenameOutcome(const RenameResult& outcome);

// The commit renamed nothing because the folder's path no longer names the folder whose files
// were read (it was moved away, or another folder or a link to one took its path).
std::u16string describeFolderReplaced(std::u16string_view folderPath);

}  // namespace minamori
