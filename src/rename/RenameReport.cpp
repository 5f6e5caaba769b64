/*
 * Builds the texts that tell the user about renames that failed and about files that keep their
 * names. Both functions only return a string; showing it is left to the caller.
 */
#include "rename/RenameReport.h"

#include <algorithm>

#include "app/ErrorText.h"

namespace minamori {
namespace {

constexpr std::size_t kMaxListedFiles = 20;

std::u16string decimal(std::size_t number) {
    const std::string digits = std::to_string(number);
    return {digits.begin(), digits.end()};
}

}  // namespace

std::u16string describeRenameProblems(std::u16string_view heading,
                                      const std::vector<RenameProblem>& problems) {
    std::u16string text(heading);
    // Caps the message's length: 23 problems give 20 lines and a last one counting the other 3,
    // while exactly 20 give no such line.
    const std::size_t listed = std::min(problems.size(), kMaxListedFiles);
    for (std::size_t i = 0; i < listed; ++i) {
        const RenameProblem& problem = problems[i];
        text.append(u"\n");
        // Both names go through readableText, but the reason is appended as it stands.
        text.append(readableText(problem.from));
        text.append(u" → ");
        text.append(readableText(problem.to));
        text.append(u"（").append(problem.reason).append(u"）");
    }
    if (problems.size() > listed) {
        text.append(u"\nほか ").append(decimal(problems.size() - listed)).append(u" 件");
    }
    return text;
}

std::u16string describeKeptNames(const KeptNames& kept) {
    const auto count = [](int files) { return decimal(static_cast<std::size_t>(files)); };
    std::u16string text = count(kept.total()) + u" 件のファイルは今の名前のままにします:";
    // A reason that applies to no file gets no line; the first line gives the total in either
    // case.
    if (kept.empty > 0) {
        text.append(u"\n新しい名前が空になる: ").append(count(kept.empty)).append(u" 件");
    }
    if (kept.hidden > 0) {
        text.append(u"\n新しい名前が「.」で始まり、隠しファイルになって見えなくなる: ")
            .append(count(kept.hidden))
            .append(u" 件");
    }
    return text;
}

}  // namespace minamori
