#include <string>

#include <gtest/gtest.h>

#include "handlers/lists/ListFile.h"
#include "support/ListsFixture.h"

namespace minamori::testing {
namespace {

using HugeListFileTest = ListsTest;

constexpr std::size_t kHundredMegabytes = std::size_t{100} * 1024 * 1024;

// A list file of 100 MB (a log or a download saved under a list's name): it loads, the entry
// limit keeps the first 991 lines, and a save writes the shaped list back.
TEST_F(HugeListFileTest, AListFileOfAHundredMegabytesLoadsWithinTheEntryLimit) {
    const struct {
        const char* label;
        std::string line;  // repeated until the file holds 100 MB
        int entryCount;
    } kCases[] = {
        {"short lines",
         "\x81\x79"
         "A\x81\x7a\r\n",
         991},  // 【A】
        {"one line without a line end", "x", 1},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        std::string bytes = "title\r\nrepl\r\n";
        bytes.reserve(kHundredMegabytes + row.line.size());
        while (bytes.size() < kHundredMegabytes) {
            bytes += row.line;
        }
        writeListFile(1, bytes);
        bytes.clear();
        bytes.shrink_to_fit();

        loadList(1);

        EXPECT_EQ(form.EntryCount, row.entryCount);
        EXPECT_EQ(form.ListTitle, u"title");
        EXPECT_TRUE(unusedEntriesAreEmpty());
        EXPECT_EQ(form.Text2.text(), form.PatternSnapshot);
        SaveList(form);
        loadList(1);
        EXPECT_EQ(form.EntryCount, row.entryCount);
    }
}

}  // namespace
}  // namespace minamori::testing
