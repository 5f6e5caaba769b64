#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "platform/FileNameCodec.h"
#include "texts/NumberText.h"

namespace minamori {
namespace {

TEST(NumberText, CountsAreGroupedByThreeFromTenThousandAndNamesAreBareDigits) {
    const struct {
        std::size_t number;
        const char* count;
    } kCases[] = {{0, "0"},          {999, "999"},        {9999, "9999"},        {10000, "10,000"},
                  {91699, "91,699"}, {100000, "100,000"}, {1234567, "1,234,567"}};
    for (const auto& c : kCases) {
        EXPECT_EQ(toUtf8(countText(c.number)), c.count);
    }
    EXPECT_EQ(toUtf8(digitsText(12345)), "12345");
    EXPECT_EQ(toUtf8(digitsText(-3)), "-3");
}

}  // namespace
}  // namespace minamori
