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

// A line longer than 64 KiB is no title, replacement or pattern: the load stops there with 59
// (line too long) instead of holding a line of any length, tells the user, and leaves the
// editor and the file as they were. A sparse file of 40 GB (a disk image under a list's name)
// is read no further than its first 64 KiB.
TEST_F(HugeListFileTest, ALineBeyond64KiBIsRefusedWithoutReadingTheFileWhole) {
    constexpr std::uintmax_t kFortyGigabytes = std::uintmax_t{40} * 1024 * 1024 * 1024;
    const struct {
        const char* label;
        std::string bytes;              // the file, unless sparse
        std::uintmax_t sparseSize = 0;  // a file of this many zero bytes, none of them stored
    } kCases[] = {
        {"a pattern line one byte too long", "t\r\nr\r\n" + std::string(kLongestLine + 1, 'x')},
        {"a title of 100 MB without a line end", std::string(kHundredMegabytes, 'x')},
        {"a sparse file of 40 GB", {}, kFortyGigabytes},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        bed.writeListFile(1, "old\r\n\r\n\r\n");
        loadList(1);
        bed.writeListFile(2, row.bytes);
        if (row.sparseSize != 0) {
            std::filesystem::resize_file(dir.pathOf(listFileName(2)), row.sparseSize);
        }
        messages.told.clear();
        form.ListNumber = 2;

        EXPECT_FALSE(loadListOrTellUser(form));

        EXPECT_EQ(messages.told, (Notices{StepFailed{FailedStep::LoadList, ErrorCode::LineTooLong,
                                                     dir.path16Of(listFileName(2))}}));
        EXPECT_EQ(form.ListTitle, u"old");
        EXPECT_EQ(form.Text4.text(), u"old");
        if (row.sparseSize != 0) {
            EXPECT_EQ(std::filesystem::file_size(dir.pathOf(listFileName(2))), row.sparseSize);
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
