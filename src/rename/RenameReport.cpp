#include "rename/RenameReport.h"

#include <algorithm>

namespace minamori {
namespace {

constexpr std::size_t kMaxListedFiles = 20;

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// A file name as the user should read it: a control character (a line feed in a name would
// break the list) and a lone surrogate (a byte that is not UTF-8) each show as U+FFFD.
void appendShown(std::u16string& text, std::u16string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (isHighSurrogate(c) && i + 1 < name.size() && isLowSurrogate(name[i + 1])) {
            text.push_back(c);
            text.push_back(name[++i]);
            continue;
        }
        const bool unreadable = c < 0x20 || c == 0x7F || isHighSurrogate(c) || isLowSurrogate(c);
        text.push_back(unreadable ? u'\uFFFD' : c);
    }
}

std::u16string decimal(std::size_t number) {
    const std::string digits = std::to_string(number);
    return {digits.begin(), digits.end()};
}

}  // namespace

std::u16string describeRenameProblems(std::u16string_view heading,
                                      const std::vector<RenameProblem>& problems) {
    std::u16string text(heading);
    const std::size_t listed = std::min(problems.size(), kMaxListedFiles);
    for (std::size_t i = 0; i < listed; ++i) {
        const RenameProblem& problem = problems[i];
        text.append(u"\n");
        appendShown(text, problem.from);
        text.append(u" → ");
        appendShown(text, problem.to);
        text.append(u"（").append(problem.reason).append(u"）");
    }
    if (problems.size() > listed) {
        text.append(u"\nほか ").append(decimal(problems.size() - listed)).append(u" 件");
    }
    return text;
}

}  // namespace minamori
