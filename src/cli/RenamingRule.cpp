#include "cli/RenamingRule.h"

#include <cstddef>
#include <utility>

#include "platform/Path.h"
#include "platform/PlatformError.h"

namespace minamori::cli {
namespace {

// The list file of listNumber in folder, parsed; nothing when it is missing.
std::optional<ListContents> readListIfThere(Platform& platform, const std::u16string& folder,
                                            int listNumber) {
    try {
        return readListFile(platform, listFileName(withTrailingSlash(folder), listNumber));
    } catch (const PlatformError& error) {
        if (error.code() == ErrorCode::FileNotFound) {
            return std::nullopt;
        }
        throw;
    }
}

}  // namespace

RenamingRule::RenamingRule(Platform& platform, const Arguments& arguments) {
    if (arguments.replace) {
        anywhereMode_ = true;
        list_.title = arguments.replace->from;
        list_.replacement = arguments.replace->to;
        return;
    }
    if (std::optional<ListContents> list =
            readListIfThere(platform, arguments.listsFolder, arguments.listNumber)) {
        list_ = std::move(*list);
    }
}

NamingRule RenamingRule::rule() const {
    return listRule(anywhereMode_, list_.entries, list_.entryCount, list_.title, list_.replacement);
}

std::optional<ListSummary> readListSummary(Platform& platform, const std::u16string& folder,
                                           int listNumber) {
    std::optional<ListContents> list = readListIfThere(platform, folder, listNumber);
    if (!list) {
        return std::nullopt;
    }
    std::size_t lines = 0;
    for (std::size_t at = list->patternText.find(u"\r\n"); at != std::u16string::npos;
         at = list->patternText.find(u"\r\n", at + 2)) {
        ++lines;
    }
    return ListSummary{std::move(list->title), lines};
}

}  // namespace minamori::cli
