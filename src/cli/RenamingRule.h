#pragma once

#include <optional>
#include <string>

#include "cli/Arguments.h"
#include "platform/Platform.h"
#include "renaming/ListContents.h"
#include "renaming/NamingRule.h"

namespace minamori::cli {

// The rule a rename or a preview goes by: list listNumber of the lists folder in head mode (a
// missing list file is the empty list the window would create, but the command line writes no
// list, so it is not created), or --replace in anywhere mode.
class RenamingRule {
public:
    // Throws PlatformError when the list cannot be read (LineTooLongError for a line no list
    // takes).
    RenamingRule(Platform& platform, const Arguments& arguments);

    RenamingRule(const RenamingRule&) = delete;
    RenamingRule& operator=(const RenamingRule&) = delete;

    // Valid for as long as this lives.
    NamingRule rule() const;

private:
    bool anywhereMode_ = false;
    ListContents list_;
};

// The lists as `lists` shows them.
struct ListSummary {
    std::u16string title;
    std::size_t patternLines = 0;
};

// List listNumber of folder (ListsFolder.h): nothing when its file is missing. Throws
// PlatformError when it cannot be read.
std::optional<ListSummary> readListSummary(Platform& platform, const std::u16string& folder,
                                           int listNumber);

}  // namespace minamori::cli
