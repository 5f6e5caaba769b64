#pragma once

#include <string>
#include <string_view>
#include <vector>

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

}  // namespace minamori
