/*
 * Words the messages about files that were not renamed. The paths and names put into them pass
 * through readableText first, while headings and reasons are inserted as given.
 */
#include "texts/RenameReport.h"

#include <algorithm>

#include "texts/ErrorText.h"

namespace minamori {
namespace {

constexpr std::size_t kMaxListedFiles = 20;

std::u16string decimal(std::size_t number) {
    const std::string digits = std::to_string(number);
    // Decimal digits are ASCII, so widening each char gives valid UTF-16.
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
        text.append(readableText(problem.from));
        text.append(u" → ");
        text.append(readableText(problem.to));
        text.append(u"（").append(problem.reason).append(u"）");
    }
    // With 23 problems, 20 are listed and the last line counts 3. With exactly 20 the line is left
    // out, and the subtraction cannot wrap because listed never exceeds the size.
    if (problems.size() > listed) {
        text.append(u"\nほか ").append(decimal(problems.size() - listed)).append(u" 件");
    }
    return text;
}

std::u16string describeRenameOutcome(const RenameResult& outcome) {
    // The status is looked at first; the error code is worded only for other outcomes.
    if (outcome.status == RenameStatus::SourceNotAFile) {
        return u"ファイルではなくなっています（フォルダーなどに置き換えられました）";
    }
    return describeErrorCode(outcome.code);
}

std::u16string describeFolderReplaced(std::u16string_view folderPath) {
    std::u16string text =
        u"仮変更の後でフォルダーが移動されたか別のフォルダーに置き換えられたため、"
        u"どのファイルの名前も変更しませんでした: ";
    text.append(readableText(folderPath));
    text.append(u"\nフォルダーを読み直しました。もう一度仮変更してください。");
    return text;
}

}  // namespace minamori
