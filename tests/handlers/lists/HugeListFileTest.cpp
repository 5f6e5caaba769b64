#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "handlers/lists/ListFile.h"
#include "platform/TextFile.h"
#include "support/ListsTest.h"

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
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        std::string bytes = "title\r\nrepl\r\n";
        bytes.reserve(kHundredMegabytes + row.line.size());
        while (bytes.size() < kHundredMegabytes) {
            bytes += row.line;
        }
        bed.writeListFile(1, bytes);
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

// A line longer than 64 KiB is no title, replacement or pattern (a list made elsewhere): the
// load stops there instead of holding a line of any length, and the list is shown empty, with
// a message naming the file and the line. Shown empty, it counts as not edited, so the file is
// not written over unless the user saves the list. A sparse file of 40 GB (a disk image under
// a list's name) is read no further than its first 64 KiB.
TEST_F(HugeListFileTest, ALineBeyond64KiBShowsTheListEmptyAndLeavesItsFile) {
    constexpr std::uintmax_t kFortyGigabytes = std::uintmax_t{40} * 1024 * 1024 * 1024;
    const struct {
        const char* label;
        std::string bytes;              // the file, unless sparse
        std::uintmax_t sparseSize = 0;  // a file of this many zero bytes, none of them stored
        std::size_t line;               // the line too long
    } kCases[] = {
        {"a pattern line one byte too long", "t\r\nr\r\np\r\n" + std::string(kLongestLine + 1, 'x'),
         0, 4},
        {"a title of 100 MB without a line end", std::string(kHundredMegabytes, 'x'), 0, 1},
        {"a sparse file of 40 GB", {}, kFortyGigabytes, 1},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        bed.writeListFile(1, "old\r\nold\r\nold\r\n");
        loadList(1);
        bed.writeListFile(2, row.bytes);
        const std::string path = dir.pathOf(listFileName(2));
        if (row.sparseSize != 0) {
            std::filesystem::resize_file(path, row.sparseSize);
        }
        const auto sizeBefore = std::filesystem::file_size(path);
        const auto timeBefore = std::filesystem::last_write_time(path);
        messages.told.clear();
        form.ListNumber = 2;

        EXPECT_TRUE(loadListOrTellUser(form));

        EXPECT_EQ(
            messages.told,
            (Notices{ListLineTooLong{.path = dir.path16Of(listFileName(2)), .line = row.line}}));
        EXPECT_EQ(form.Label9.caption(), u"2");
        EXPECT_EQ(form.Text4.text(), u"");
        EXPECT_EQ(form.Text3.text(), u"");
        EXPECT_EQ(form.Text2.text(), u"");
        EXPECT_EQ(form.EntryCount, 0);
        EXPECT_TRUE(unusedEntriesAreEmpty());
        EXPECT_FALSE(form.listIsEdited());
        EXPECT_EQ(std::filesystem::file_size(path), sizeBefore);
        EXPECT_EQ(std::filesystem::last_write_time(path), timeBefore);
        if (row.sparseSize == 0) {
            EXPECT_EQ(dir.readFile(listFileName(2)), row.bytes);
        }
    }
}

TEST_F(HugeListFileTest, ALineOfExactly64KiBStillLoads) {
    const std::string pattern(kLongestLine, 'x');
    bed.writeListFile(1, "t\r\nr\r\n" + pattern + "\r\n");
    loadList(1);
    EXPECT_EQ(form.EntryCount, 1);
    EXPECT_EQ(form.DeleteEntries[0], std::u16string(pattern.begin(), pattern.end()));
}

}  // namespace
}  // namespace minamori::testing
