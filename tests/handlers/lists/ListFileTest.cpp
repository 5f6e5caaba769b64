#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "handlers/lists/ListFile.h"
#include "support/ListsTest.h"

namespace minamori::testing {
namespace {

using ListFileTest = ListsTest;

using Entries = std::vector<std::u16string>;

// Numbering starts at 0, so the 991st line is p990 and plainLines(1000) ends with p999.
std::string plainLines(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines.append("p").append(std::to_string(i)).append("\r\n");
    }
    return lines;
}

// Counts line ends rather than lines: "a\r\nb" gives 1, since its last line is not closed.
int lineCount(const std::u16string& text) {
    int count = 0;
    for (std::size_t at = text.find(u"\r\n"); at != std::u16string::npos;
         at = text.find(u"\r\n", at + 2)) {
        ++count;
    }
    return count;
}

TEST_F(ListFileTest, ListFileNameHasTwoDigits) {
    const struct {
        int listNumber;
        const char16_t* name;
    } kCases[] = {
        {0, u"sakujo00.txt"}, {7, u"sakujo07.txt"}, {10, u"sakujo10.txt"}, {20, u"sakujo20.txt"}};
    for (const auto& c : kCases) {
        EXPECT_EQ(ListFileName(form, c.listNumber), form.BaseDir + c.name) << c.listNumber;
    }
}

// A star at the end of a line is cut off and the head gives seven entries: with four pairs of
// half-width and full-width blanks, with one full-width blank, with one half-width blank, and
// bare. Just one star is cut, so "ab**" has the head "ab*". Any other line gives one entry, blanks
// included.
TEST_F(ListFileTest, PatternLinesBecomeEntriesByTheStarRule) {
    const struct {
        const char* name;
        std::string line;  // CP932 bytes
        Entries entries;
    } kCases[] = {
        {"star line",
         "abc*",
         {u"abc  ", u"abc\u3000\u3000", u"abc \u3000", u"abc\u3000 ", u"abc\u3000", u"abc ",
          u"abc"}},
        {"two stars keep one in the head",
         "ab**",
         {u"ab*  ", u"ab*\u3000\u3000", u"ab* \u3000", u"ab*\u3000 ", u"ab*\u3000", u"ab* ",
          u"ab*"}},
        {"star alone", "*", {u"  ", u"\u3000\u3000", u" \u3000", u"\u3000 ", u"\u3000", u" ", u""}},
        {"blanks only", " \x81\x40 ", {u" \u3000 "}},
        {"full-width star is ordinary", "ab\x81\x96", {u"ab\uFF0A"}},
        {"star inside the line", "a*b", {u"a*b"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        bed.writeListFile(1, "title\r\nrepl\r\n" + c.line + "\r\n");
        loadList(1);
        EXPECT_EQ(usedEntries(), c.entries);
        // The rows reuse one form. "star alone" fills seven entries and the next row one, so
        // entries left over from the earlier load would show here.
        EXPECT_TRUE(unusedEntriesAreEmpty());
        // The editor shows the line once, as read.
        EXPECT_EQ(lineCount(form.Text2.text()), 1);
        EXPECT_EQ(form.Text2.text().back(), u'\n');
    }
}

TEST_F(ListFileTest, LoadFillsTheStateAndTheEditorFromCp932Bytes) {
    // "【A】" / "＿" / "[x]*" / "" / "ａ　"
    bed.writeListFile(3,
                      "\x81\x79"
                      "A\x81\x7a\r\n\x81\x51\r\n[x]*\r\n\r\n\x82\x81\x81\x40\r\n");
    loadList(3);

    EXPECT_EQ(form.ListTitle, u"【A】");
    EXPECT_EQ(form.Replacement, u"＿");
    EXPECT_EQ(form.Text4.text(), u"【A】");
    EXPECT_EQ(form.Text3.text(), u"＿");
    // The empty line between the two patterns is neither shown nor counted.
    EXPECT_EQ(form.Text2.text(), u"[x]*\r\nａ\u3000\r\n");
    EXPECT_EQ(form.PatternSnapshot, form.Text2.text());
    EXPECT_FALSE(form.listIsEdited());
    EXPECT_EQ(form.Label9.caption(), u"3");
    EXPECT_EQ(form.EntryCount, 8);
    // Entries 0 to 6 come from "[x]*", the bare head last, and the following line starts at 7.
    EXPECT_EQ(form.DeleteEntries[6], u"[x]");
    EXPECT_EQ(form.DeleteEntries[7], u"ａ\u3000");
    EXPECT_TRUE(unusedEntriesAreEmpty());
}

// The limit is tested before a line is taken, not while its entries are added. With 990 entries a
// star line still gets in whole and makes 997; with 991 it is dropped. The count can therefore
// pass 991 by up to six.
TEST_F(ListFileTest, EntryLimitDropsLinesOnceMoreThan990EntriesWereTaken) {
    const struct {
        const char* name;
        std::string patterns;
        int entryCount;
        int shownLines;
        std::u16string lastEntry;
    } kCases[] = {
        {"1000 plain lines keep 991", plainLines(1000), 991, 991, u"p990"},
        {"star line at 990 gives all seven, the next line is dropped",
         plainLines(990) + "s*\r\nnext\r\n", 997, 991, u"s"},
        {"star line at 991 is dropped", plainLines(991) + "s*\r\n", 991, 991, u"p990"},
        {"empty lines do not count", "\r\n\r\n" + plainLines(991) + "\r\nlate\r\n", 991, 991,
         u"p990"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        bed.writeListFile(1, "t\r\nr\r\n" + c.patterns);
        loadList(1);
        EXPECT_EQ(form.EntryCount, c.entryCount);
        // The last entry sits at EntryCount - 1. For 997 that is index 996, the bare head "s" of
        // the star line.
        EXPECT_EQ(form.DeleteEntries[static_cast<std::size_t>(c.entryCount - 1)], c.lastEntry);
        EXPECT_TRUE(unusedEntriesAreEmpty());
        // A star line shows as one line whatever its entries, so 990 plain lines and one star line
        // make 991. Dropped lines are missing from the editor as well, and a later save would
        // write the file without them.
        EXPECT_EQ(lineCount(form.Text2.text()), c.shownLines);
    }
}

TEST_F(ListFileTest, MissingListIsCreatedWithThreeEmptyLinesAndLoadsEmpty) {
    bed.writeListFile(1, "t\r\nr\r\na*\r\n");
    loadList(1);
    // Seven entries have to be in place first, or the check that the empty list clears them would
    // prove nothing.
    ASSERT_EQ(form.EntryCount, 7);

    loadList(2);

    // One line end each for the title, the replacement and an empty pattern line.
    EXPECT_EQ(bed.listFileBytes(2), "\r\n\r\n\r\n");
    EXPECT_EQ(form.EntryCount, 0);
    EXPECT_TRUE(unusedEntriesAreEmpty());
    EXPECT_EQ(form.ListTitle, u"");
    EXPECT_EQ(form.Replacement, u"");
    EXPECT_EQ(form.Text2.text(), u"");
    EXPECT_EQ(form.Text3.text(), u"");
    EXPECT_EQ(form.Text4.text(), u"");
    EXPECT_EQ(form.Label9.caption(), u"2");
    EXPECT_TRUE(messages.told.empty());
}

TEST_F(ListFileTest, ShortFilesAndOtherLineEndsLoadWithoutWriting) {
    const struct {
        const char* name;
        std::string bytes;
        std::u16string title;
        std::u16string replacement;
        std::u16string patternText;
    } kCases[] = {
        {"no final line end", "t\r\nr\r\na\r\nb", u"t", u"r", u"a\r\nb\r\n"},
        {"lone CR line ends", "t\rr\ra\r", u"t", u"r", u"a\r\n"},
        {"title and replacement only", "t\r\nr\r\n", u"t", u"r", u""},
        {"title only", "t", u"t", u"", u""},
        {"empty file", "", u"", u"", u""},
        // An LF without CR belongs to the line, so this is one long title.
        {"LF line ends", "t\nr\na\n", u"t\nr\na\n", u"", u""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        bed.writeListFile(5, c.bytes);
        loadList(5);
        EXPECT_EQ(form.ListTitle, c.title);
        EXPECT_EQ(form.Replacement, c.replacement);
        EXPECT_EQ(form.Text2.text(), c.patternText);
        // None of these patterns ends in a star, so each shown line stands for exactly one entry.
        EXPECT_EQ(form.EntryCount, lineCount(c.patternText));
        // Just a missing file is filled in by a load. An existing one keeps its bytes, even when
        // it is empty or lacks its last line end.
        EXPECT_EQ(bed.listFileBytes(5), c.bytes);
    }
}

TEST_F(ListFileTest, SaveWritesTheShapedTextWhichLoadsBackTheSame) {
    const std::string original =
        "\x81\x79"
        "A\x81\x7a\r\nR\r\n\r\na*\r\n\r\n\r\n b\r\n\r\n";
    bed.writeListFile(4, original);
    loadList(4);
    const auto entries = usedEntries();
    const auto text = form.Text2.text();

    SaveList(form);
    // The empty lines are gone, but the blank before "b" stays, because it is part of the pattern.
    EXPECT_EQ(bed.listFileBytes(4),
              "\x81\x79"
              "A\x81\x7a\r\nR\r\na*\r\n b\r\n\r\n");
    loadList(4);
    EXPECT_EQ(usedEntries(), entries);
    EXPECT_EQ(form.Text2.text(), text);
    // The empty line that the first save put at the end is dropped by the load, so a second save
    // writes the same bytes and the file does not grow with each round.
    SaveList(form);
    EXPECT_EQ(bed.listFileBytes(4),
              "\x81\x79"
              "A\x81\x7a\r\nR\r\na*\r\n b\r\n\r\n");
}

TEST_F(ListFileTest, SaveWritesTheEditorAndChangesNoState) {
    bed.writeListFile(6, "t\r\nr\r\na\r\n");
    loadList(6);
    form.Text4.setText(u"T");
    form.Text3.setText(u"");
    form.Text2.setText(u"x\r\ny");

    SaveList(form);

    // The empty replacement keeps its line; without it the next load would take "x" for the
    // replacement. "y" had no line end, so the one added by the save closes it and no empty line
    // follows.
    EXPECT_EQ(bed.listFileBytes(6), "T\r\n\r\nx\r\ny\r\n");
    // The snapshot is renewed by a load alone, so the list still counts as edited after this save.
    EXPECT_TRUE(form.listIsEdited());
    EXPECT_EQ(form.PatternSnapshot, u"a\r\n");
    EXPECT_EQ(form.ListTitle, u"t");
    EXPECT_EQ(form.Replacement, u"r");
    EXPECT_EQ(usedEntries(), Entries{u"a"});
}

TEST_F(ListFileTest, FailedSaveReportsItsCodeAndLeavesTheFileAsItWas) {
    bed.writeListFile(2, "t\r\nr\r\na\r\n\r\n");
    loadList(2);
    form.Text2.setText(u"changed\r\n");
    bed.failWritesOf(2, ErrorCode::DiskFull);

    try {
        SaveList(form);
        ADD_FAILURE() << "SaveList passed for success";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.code(), ErrorCode::DiskFull);
    }
    // This is the second failing save, yet a single notice is expected below: SaveList throws
    // without telling the user, and the wrapper does the telling.
    EXPECT_FALSE(saveListOrTellUser(form));

    EXPECT_EQ(bed.listFileBytes(2), "t\r\nr\r\na\r\n\r\n");
    EXPECT_EQ(
        messages.told,
        (Notices{StepFailed{FailedStep::SaveList, ErrorCode::DiskFull, ListFileName(form, 2)}}));
    EXPECT_EQ(form.Text2.text(), u"changed\r\n");
}

TEST_F(ListFileTest, ListInAMissingFolderIsNeitherCreatedNorLoaded) {
    bed.writeListFile(1, "t\r\nr\r\na\r\n");
    loadList(1);
    // ListNumber is still 1, but its file is now looked for in a folder that does not exist, so
    // creating the missing list has to fail too.
    form.BaseDir = dir.path16() + u"/gone/";

    try {
        LoadList(form);
        ADD_FAILURE() << "LoadList passed for success";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.code(), ErrorCode::PathNotFound);
    }
    EXPECT_FALSE(loadListOrTellUser(form));

    EXPECT_EQ(messages.told.size(), 1u);
    // A missing list is created, a missing folder is not.
    EXPECT_FALSE(dir.exists("gone"));
    EXPECT_EQ(form.Text2.text(), u"a\r\n");
}

TEST_F(ListFileTest, FailedLoadLeavesTheEditorAndStateAsTheyWere) {
    const struct {
        const char* name;
        int listNumber;
        bool fileExists;  // false: creating the missing file is what fails
        bool failRead;
        ErrorCode code;
    } kCases[] = {
        {"unreadable file", 8, true, true, ErrorCode::PermissionDenied},
        {"missing file that cannot be created", 9, false, false, ErrorCode::DiskFull},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        bed.writeListFile(1, "t\r\nr\r\na*\r\n");
        loadList(1);
        form.Text2.setText(u"typed\r\n");
        if (c.fileExists) {
            bed.writeListFile(c.listNumber, "T\r\nR\r\nb\r\n");
        }
        if (c.failRead) {
            bed.failReadsOf(c.listNumber, c.code);
        } else {
            // A missing list is first written, so a write fault is what makes its load fail.
            bed.failWritesOf(c.listNumber, c.code);
        }
        // The number is changed without a load, so the form names the failing list while the
        // editor and Label9 still belong to list 1.
        form.ListNumber = c.listNumber;

        try {
            LoadList(form);
            ADD_FAILURE() << "LoadList passed for success";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.code(), c.code);
        }
        // The notice from the previous row is still held and would be compared along with this
        // one.
        messages.told.clear();
        EXPECT_FALSE(loadListOrTellUser(form));

        EXPECT_EQ(
            messages.told,
            (Notices{StepFailed{FailedStep::LoadList, c.code, ListFileName(form, c.listNumber)}}));
        EXPECT_EQ(form.Label9.caption(), u"1");
        EXPECT_EQ(form.ListTitle, u"t");
        EXPECT_EQ(form.Text4.text(), u"t");
        EXPECT_EQ(form.Text2.text(), u"typed\r\n");
        // The snapshot stays that of list 1, so the typed text still counts as an edit.
        EXPECT_EQ(form.PatternSnapshot, u"a*\r\n");
        EXPECT_EQ(form.EntryCount, 7);
        EXPECT_EQ(bed.listFileExists(c.listNumber), c.fileExists);
        // A fault lasts beyond the call it fails, as the two failures above show, so it has to be
        // lifted before the next row.
        platform.clearFaults();
    }
}

}  // namespace
}  // namespace minamori::testing
