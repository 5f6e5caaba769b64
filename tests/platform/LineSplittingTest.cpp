/*
 * Checks that CR LF and a lone CR end a line while a lone LF stays in the text, and that an end at
 * the very end of the text opens no further line.
 */
#include <gtest/gtest.h>

#include "platform/LineSplitting.h"

namespace minamori {
namespace {

TEST(LineSplittingTest, SplitsAtCrLfAndLoneCrOnly) {
    using Lines = std::vector<std::u16string_view>;
    const struct {
        const char* name;
        std::u16string_view text;
        Lines expected;
    } kCases[] = {
        {"empty", u"", {}},
        {"oneLineWithoutEnd", u"a", {u"a"}},
        {"finalCrLfStartsNoLine", u"a\r\n", {u"a"}},
        {"finalLoneCrStartsNoLine", u"a\r", {u"a"}},
        {"crLfBetween", u"a\r\nb", {u"a", u"b"}},
        {"loneCrBetween", u"a\rb", {u"a", u"b"}},
        {"loneLfIsOrdinary", u"a\nb\r\n", {u"a\nb"}},
        {"lfCrIsLfThenLineEnd", u"a\n\rb", {u"a\n", u"b"}},
        {"emptyLines", u"\r\n\r\n", {u"", u""}},
        {"crCrLf", u"a\r\r\nb", {u"a", u"", u"b"}},
        {"onlyLf", u"\n", {u"\n"}},
    };
    // In "a\r\r\nb" the first CR ends "a" and the second pairs with the LF, which leaves one empty
    // line between.
    for (const auto& c : kCases) {
        EXPECT_EQ(splitLines(c.text), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace minamori
