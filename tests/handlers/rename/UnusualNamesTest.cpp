/*
 * Takes awkward file names through the provisional renaming (Command1) and then the commit
 * (Command2) on a real folder, and checks what is left on disk. A table of names and list files
 * covers length limits, control characters, look-alike characters, bytes that are not UTF-8, and
 * slashes; two more tests cover symbolic links and a very large folder. The file list before the
 * first click, the provisional names and the expected names share one order, so index i means the
 * same file in all of them. Since a bed's file holds its first name as content, a mix-up shows
 * even when the set of names is right.
 */
#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "handlers/lists/ListFile.h"
#include "handlers/rename/Commit.h"
#include "handlers/rename/ProvisionalRename.h"
#include "platform/FileNameCodec.h"
#include "rules/Journal.h"
#include "support/FormTestBed.h"

namespace minamori {
namespace {

using testing::FormTestBed;

using Names = std::vector<std::u16string>;

constexpr TargetRefusal kTooLong = TargetRefusal::LongerThan255;
// Both folder cases, sub/ and ../, are refused for this one reason: the new name holds a slash.
constexpr TargetRefusal kUnusable = TargetRefusal::HoldsSlash;

// Sorts its own copy; the lists passed in must keep their file-by-file order for the index checks.
Names sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Names as they stand on a real folder, through a real list file 01 (CP932 bytes) and the
// provisional renaming and the commit. Every file holds its own first name, so that the
// checks follow each file.
TEST(UnusualNames, UnusualNamesAreRenamedByteForByteOrRefusedWithNothingMoved) {
    // The lengths are chosen around the limit of 255 bytes. 【B】【C】 takes 14 bytes in UTF-8, so
    // with 246 more the name has 260. "ab" and 253 letters make exactly 255; without "ab" the name
    // clashes with the other file, and the added "(1)" brings it to 256.
    const std::u16string x246(246, u'x');
    const std::u16string x253(253, u'x');
    // Some literals are split after a hex escape because the escape takes in every hex digit that
    // follows: "\x79A" would be read as one number. In anywhere mode the list file's first line is
    // searched for in the whole name; otherwise its entries are removed from the head of the name.
    // A refusal holds for the whole commit, so 【A】y.txt and b.txt also keep their names, although
    // their own targets are not too long and hold no slash.
    const struct {
        const char* label;
        Names files;
        std::string listFile;  // title (the search text), replacement, entries
        bool anywhereMode;
        Names renamed;  // the provisional names, file by file, in file-list order
        std::optional<TargetRefusal> refusal;  // why the commit renames nothing
    } kCases[] = {
        {"a name of 255 bytes losing its head",
         {u"【A】" + x246},
         "t\r\n\r\n\x81\x79"
         "A\x81\x7a\r\n",
         false,
         {x246},
         std::nullopt},
        {"a name of 255 bytes that the replacement makes longer",
         {u"【A】" + x246, u"【A】y.txt"},
         "t\r\n\x81\x79"
         "B\x81\x7a\x81\x79"
         "C\x81\x7a\r\n\x81\x79"
         "A\x81\x7a\r\n",
         false,
         {u"【B】【C】" + x246, u"【B】【C】y.txt"},
         kTooLong},
        {"a name that its counter makes longer than 255 bytes",
         {u"ab" + x253, x253},
         "t\r\n\r\nab\r\n",
         false,
         {x253 + u"(1)", x253},
         kTooLong},
        {"CR, LF and tab in names",
         {u"【A】a\tb.txt", u"【A】a\nb.txt", u"【A】a\rb.txt"},
         "t\r\n\r\n\x81\x79"
         "A\x81\x7a\r\n",
         false,
         {u"a\tb.txt", u"a\nb.txt", u"a\rb.txt"},
         std::nullopt},
        {"full-width, half-width and combining characters stay apart",
         {u"【A】か\u3099.txt", u"【A】が.txt", u"【A】ＡＢ.txt", u"【A】ｶﾞ.txt"},
         "t\r\n\r\n\x81\x79"
         "A\x81\x7a\r\n",
         false,
         {u"か\u3099.txt", u"が.txt", u"ＡＢ.txt", u"ｶﾞ.txt"},
         std::nullopt},
        {"names that are not UTF-8 keep their bytes",
         {u"A\xDCFF"
          u"b.txt",
          u"【A】\xDCE3\xDC81.txt", u"【A】\xDCFF.txt"},
         "A\r\nZ\r\n",
         true,
         {u"Z\xDCFF"
          u"b.txt",
          u"【Z】\xDCE3\xDC81.txt", u"【Z】\xDCFF.txt"},
         std::nullopt},
        {"a replacement that names a subfolder",
         {u"【A】a.txt", u"【A】b.txt"},
         "t\r\nsub/\r\n\x81\x79"
         "A\x81\x7a\r\n",
         false,
         {u"sub/a.txt", u"sub/b.txt"},
         kUnusable},
        {"a replacement that names the parent folder",
         {u"a.txt", u"b.txt"},
         "a\r\n../\r\n",
         true,
         {u"../.txt", u"b.txt"},
         kUnusable},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        FormTestBed bed;
        // The subfolder has to exist, since a rename to sub/a.txt could then really move the file
        // into it. That it is still empty afterwards shows that nothing was moved.
        bed.baseDir.createFolder("files/sub");
        bed.baseDir.createFile("sakujo01.txt", row.listFile);
        Form1& form = bed.open(row.files);
        form.ListNumber = 1;
        LoadList(form);
        form.AnywhereMode = row.anywhereMode ? 1 : 0;
        // Taken before the first click, as the record of which file stood at which index.
        const Names before = form.File1.items();

        onCommand1Click(form);
        // The provisional names are expected in full even in the rows that end in a refusal: the
        // targets are refused at the commit, not here.
        ASSERT_EQ(testing::provisionalNames(form), row.renamed);
        onCommand2Click(form);

        // After a refusal the files must bear exactly the names they had before.
        const Names& expected = row.refusal ? before : row.renamed;
        Names filesAndSub = expected;
        filesAndSub.push_back(u"sub");
        EXPECT_EQ(bed.namesOnDisk(), sorted(filesAndSub));
        EXPECT_TRUE(bed.baseDir.entries("files/sub").empty());
        // Beside the list file, the journal of the commit when it renamed anything.
        std::vector<std::string> baseDirEntries{"files", "sakujo01.txt"};
        if (!row.refusal) {
            // The entries are compared in order, so the journal is put between the two others. A
            // refused commit leaves no journal at all.
            baseDirEntries.insert(baseDirEntries.begin() + 1, encodeFileName(kJournalFileName));
        }
        EXPECT_EQ(bed.baseDir.entries(), baseDirEntries);
        // expected[i] and before[i] are the same file, so its content must still be the name it
        // started with.
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(bed.contentOf(expected[i]), encodeFileName(before[i]));
        }
        EXPECT_EQ(sorted(form.File1.items()), sorted(expected));
        if (!row.refusal) {
            EXPECT_TRUE(bed.messages.told.empty());
            continue;
        }
        ASSERT_EQ(bed.messages.told.size(), 1U);
        // get_if gives null when the notice is of another kind, and the ASSERT below ends the test
        // before the pointer is used. At least one refused file must give the row's reason; the
        // others are not checked.
        const auto* refused = std::get_if<TargetsRefused>(&bed.messages.told.front());
        ASSERT_NE(refused, nullptr);
        EXPECT_TRUE(
            std::any_of(refused->files.begin(), refused->files.end(),
                        [&](const RefusedTarget& file) { return file.reason == *row.refusal; }));
    }
}

// Links count as the files they point to; renaming one renames the link and leaves what it
// points to alone. Links that lead nowhere, or to a folder, are no files and stay.
TEST(UnusualNames, ALinkIsRenamedAsALinkAndWhatItPointsToStays) {
    namespace fs = std::filesystem;
    FormTestBed bed;
    bed.baseDir.createFile("outside.txt", "outside");
    bed.baseDir.createFile("files/target.txt", "target");
    bed.baseDir.createFolder("files/folder");
    // The link targets are relative, so they are looked up from the folder that holds the link. A
    // rename within that folder leaves them valid.
    fs::create_symlink("target.txt", bed.baseDir.pathOf("files/【A】inside.txt"));
    fs::create_symlink("../outside.txt", bed.baseDir.pathOf("files/【A】outside.txt"));
    fs::create_symlink("missing.txt", bed.baseDir.pathOf("files/【A】dangling.txt"));
    fs::create_symlink("folder", bed.baseDir.pathOf("files/【A】folder"));
    // Opens the bed without files of its own; the folder holds what was created above.
    Form1& form = bed.open({});
    testing::useHeadMode(form, {u"【A】"}, u"");
    // The dangling link and the link to a folder are missing from the file list, so neither click
    // touches them, although their names begin with the text to be removed.
    ASSERT_EQ(form.File1.items(), (Names{u"target.txt", u"【A】inside.txt", u"【A】outside.txt"}));

    onCommand1Click(form);
    onCommand2Click(form);

    EXPECT_EQ(bed.namesOnDisk(), (Names{u"folder", u"inside.txt", u"outside.txt", u"target.txt",
                                        u"【A】dangling.txt", u"【A】folder"}));
    // read_symlink returns the link's own text without following it, which shows that the renamed
    // entry is still a link with an unchanged target.
    EXPECT_EQ(fs::read_symlink(bed.baseDir.pathOf("files/inside.txt")), "target.txt");
    EXPECT_EQ(fs::read_symlink(bed.baseDir.pathOf("files/outside.txt")), "../outside.txt");
    EXPECT_EQ(bed.baseDir.readFile("files/target.txt"), "target");
    EXPECT_EQ(bed.baseDir.readFile("outside.txt"), "outside");
    EXPECT_TRUE(bed.messages.told.empty());
}

// 100,000 files, half of which lose their head and then clash with the other half: every
// clash is numbered, no two files end with one name, and none is lost.
TEST(UnusualNames, AHundredThousandFilesAreRenamedWithoutLosingOne) {
    constexpr int kHalf = 50'000;
    Names files;
    for (int i = 0; i < kHalf; ++i) {
        // Each number gives two files, such as 7.txt and 【A】7.txt. The second loses its head,
        // clashes with the first and becomes 7(1).txt.
        const std::u16string stem = fromUtf8(std::to_string(i));
        files.push_back(stem + u".txt");
        files.push_back(u"【A】" + stem + u".txt");
    }
    FormTestBed bed;
    Form1& form = bed.open(files);
    testing::useHeadMode(form, {u"【A】"}, u"");
    ASSERT_EQ(form.File1.listCount(), 2 * kHalf);

    const Names before = form.File1.items();

    onCommand1Click(form);
    const Names provisional = testing::provisionalNames(form);
    // The set drops duplicates, so equal sizes mean that no provisional name occurs twice. This is
    // checked before the commit touches the disk.
    ASSERT_EQ(std::set<std::u16string>(provisional.begin(), provisional.end()).size(),
              provisional.size());
    onCommand2Click(form);

    ASSERT_EQ(bed.namesOnDisk(), sorted(provisional));
    // ASSERT ends the test at the first wrong file instead of reporting up to 100,000 of them.
    for (std::size_t i = 0; i < before.size(); ++i) {
        ASSERT_EQ(bed.contentOf(provisional[i]), encodeFileName(before[i]));
    }
    // Exactly one file of each pair carries the counter.
    EXPECT_EQ(std::count_if(provisional.begin(), provisional.end(),
                            [](const auto& name) { return name.ends_with(u"(1).txt"); }),
              kHalf);
    EXPECT_TRUE(bed.messages.told.empty());
}

}  // namespace
}  // namespace minamori
