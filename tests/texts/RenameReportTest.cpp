/*
 * Checks the message built from a heading and a list of renaming problems: its line layout, its
 * limit of twenty entries and its treatment of characters that cannot be displayed.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "texts/RenameReport.h"

namespace minamori {
namespace {

std::vector<RenameProblem> problems(int count) {
    std::vector<RenameProblem> result;
    for (int i = 0; i < count; ++i) {
        const auto letter = static_cast<char16_t>(u'a' + i);
        result.push_back({std::u16string(1, letter), std::u16string(1, letter) + u"2", u"理由"});
    }
    return result;
}

TEST(RenameReport, ListsOneLinePerFileAndCountsThoseBeyondTwenty) {
    EXPECT_EQ(describeRenameProblems(u"見出し:", problems(2)),
              u"見出し:\na → a2（理由）\nb → b2（理由）");

    const std::u16string twenty = describeRenameProblems(u"見出し:", problems(20));
    // A line feed stands before an entry, not after it, so twenty entries give twenty.
    EXPECT_EQ(std::count(twenty.begin(), twenty.end(), u'\n'), 20);
    EXPECT_EQ(twenty.find(u"ほか"), std::u16string::npos);

    const std::u16string many = describeRenameProblems(u"見出し:", problems(25));
    // Twenty entries and the closing line that counts the other 25 - 20 = 5 make 21 line feeds.
    EXPECT_EQ(std::count(many.begin(), many.end(), u'\n'), 21);
    EXPECT_NE(many.find(u"\nt → t2（理由）\nほか 5 件"), std::u16string::npos);
    EXPECT_EQ(many.substr(many.size() - 6), u"ほか 5 件");
}

TEST(RenameReport, ShowsUnreadableCharactersOfANameAsReplacementCharacters) {
    const std::vector<RenameProblem> broken = {
        {u"a\nb", std::u16string(u"c\0d", 3), u"理由"},
        {u"raw\xDC81", u"pair\xD83D\xDE00", u"理由"},
    };
    EXPECT_EQ(describeRenameProblems(u"見出し:", broken),
              u"見出し:\na\uFFFDb → c\uFFFDd（理由）\nraw\uFFFD → pair\xD83D\xDE00（理由）");
}

}  // namespace
}  // namespace minamori
