#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "handlers/lists/ListFile.h"
#include "handlers/rename/ProvisionalRename.h"
#include "platform/FileNameCodec.h"
#include "platform/PlatformError.h"
#include "support/FaultPlatform.h"
#include "support/FormTestBed.h"
#include "support/ScriptedQuestions.h"
#include "support/StepByStepRenaming.h"
#include "texts/ListedName.h"

namespace minamori {
namespace {

using testing::FormTestBed;
using testing::provisionalNames;
using testing::useAnywhereMode;
using testing::useHeadMode;

// One row of the first table: a rule, the folder it meets and the names that must come out. before
// and after run in parallel, so after[i] is the new name of before[i].
struct Situation {
    const char* label;
    bool anywhere;
    std::vector<std::u16string> entries;  // head mode; in anywhere mode the search text first
    std::u16string replacement;
    std::vector<std::u16string> before;  // in file-list order
    std::vector<std::u16string> after;
    // Expected PendingRename, starting from a freshly opened form. It is 0 where no rule matches,
    // as for entry "abc" against "ABC.txt", since matching respects case.
    int pendingAfter;
};

// Builds the text Text1 must show. The last name gets its CR LF too, and an empty list gives an
// empty text.
std::u16string linesOf(const std::vector<std::u16string>& names) {
    std::u16string text;
    for (const auto& name : names) {
        text += name + u"\r\n";
    }
    return text;
}

// Heads are tried once each, in list order, with no return to an earlier one. With 【B】 before 【A】,
// the name 【A】【B】x.txt fails on 【B】, loses 【A】 and stays 【B】x.txt. After a non-empty replacement
// the next head no longer stands at the front, so R【B】x.txt keeps its 【B】.
TEST(ProvisionalRename, RewritesEachNameAndMakesItUniqueInFileListOrder) {
    // The clash rows pin down which names count as taken: those of files later in the list as well
    // as those already given out. 0-a.txt becomes a.txt, finds it and a(1).txt and a(2).txt taken,
    // and ends as a(3).txt. A name that already carries a counter has it raised: x(1).txt turns
    // into x(2).txt, not x(1)(1).txt.
    const Situation kSituations[] = {
        {"heads in list order",
         false,
         {u"【A】", u"【B】"},
         u"",
         {u"【A】【B】x.txt"},
         {u"x.txt"},
         1},
        {"heads in the other order",
         false,
         {u"【B】", u"【A】"},
         u"",
         {u"【A】【B】x.txt"},
         {u"【B】x.txt"},
         1},
        {"replacement stops the next head",
         false,
         {u"【A】", u"【B】"},
         u"R",
         {u"【A】【B】x.txt"},
         {u"R【B】x.txt"},
         1},
        {"case differs", false, {u"abc"}, u"", {u"ABC.txt"}, {u"ABC.txt"}, 0},
        {"no entries", false, {}, u"R", {u"abc.txt", u"d.txt"}, {u"Rabc.txt", u"Rd.txt"}, 1},
        {"anywhere, leftmost only",
         true,
         {u"ab"},
         u"X",
         {u"a.txt", u"abab.txt", u"xaby.txt"},
         {u"a.txt", u"Xab.txt", u"xXy.txt"},
         1},
        {"clash with a later untouched name",
         false,
         {u"0-"},
         u"",
         {u"0-x.txt", u"x.txt"},
         {u"x(1).txt", u"x.txt"},
         1},
        {"clash with an earlier name",
         false,
         {u"【A】"},
         u"",
         {u"x.txt", u"【A】x.txt"},
         {u"x.txt", u"x(1).txt"},
         1},
        {"three heads, one stem",
         false,
         {u"【A】", u"【B】", u"【C】"},
         u"",
         {u"【A】x.txt", u"【B】x.txt", u"【C】x.txt"},
         {u"x.txt", u"x(1).txt", u"x(2).txt"},
         1},
        {"counts up past taken counters",
         false,
         {u"0-"},
         u"",
         {u"0-a.txt", u"a(1).txt", u"a(2).txt", u"a.txt"},
         {u"a(3).txt", u"a(1).txt", u"a(2).txt", u"a.txt"},
         1},
        {"clash with an earlier numbered name",
         false,
         {u"0-", u"【A】"},
         u"",
         {u"0-x.txt", u"x.txt", u"【A】x(1).txt"},
         {u"x(1).txt", u"x.txt", u"x(2).txt"},
         1},
    };
    for (const auto& row : kSituations) {
        SCOPED_TRACE(row.label);
        FormTestBed bed;
        Form1& form = bed.open(row.before);
        ASSERT_EQ(form.File1.items(), row.before);  // the file list's order decides the clashes
        if (row.anywhere) {
            // Anywhere mode has a single search text, the first entry, so such a row needs at
            // least one. A head-mode row may have none, and front() must therefore stay inside
            // this branch.
            useAnywhereMode(form, row.entries.front(), row.replacement);
        } else {
            useHeadMode(form, row.entries, row.replacement);
        }

        onCommand1Click(form);

        EXPECT_EQ(provisionalNames(form), row.after);
        // The slot behind the last file must exist and be empty; it closes the run of names in
        // NewNames.
        EXPECT_EQ(form.NewNames[row.before.size()], u"");
        EXPECT_EQ(form.Text1.text(), linesOf(row.after));
        EXPECT_EQ(form.PendingRename, row.pendingAfter);
        // Adding a counter to avoid a clash is ordinary work and tells the user nothing.
        EXPECT_TRUE(bed.messages.told.empty());
    }
}

// A name that the folder holds beside its listed files (a subfolder, a link to a folder, a
// dangling link, a pipe) cannot be given to a file: the numbering takes it as held, as it
// takes the name of another file, so the preview never promises a name the commit refuses.
TEST(ProvisionalRename, NamesTheFolderHoldsBesideItsFilesCountAsTaken) {
    const struct {
        const char* label;
        // Creates one entry of the given kind in the folder. The lambdas below capture nothing,
        // which is what lets them convert to this plain function pointer.
        void (*make)(const FormTestBed& bed, const std::string& name);
    } kEntries[] = {
        {"a subfolder", [](const FormTestBed& bed,
                           const std::string& name) { bed.baseDir.createFolder("files/" + name); }},
        {"a link to a folder",
         [](const FormTestBed& bed, const std::string& name) {
             // The target lies beside "files", not in it, so the folder under test gains the link
             // and nothing else.
             bed.baseDir.createFolder("elsewhere");
             // ASSERT_EQ leaves just this lambda when it fails: the failure is recorded, but the
             // test body runs on.
             ASSERT_EQ(::symlink(bed.baseDir.pathOf("elsewhere").c_str(),
                                 bed.baseDir.pathOf("files/" + name).c_str()),
                       0);
         }},
        {"a dangling link",
         [](const FormTestBed& bed, const std::string& name) {
             // The relative target is looked up in the link's own folder, where nothing is called
             // "nowhere", so the link leads to no file or folder.
             ASSERT_EQ(::symlink("nowhere", bed.baseDir.pathOf("files/" + name).c_str()), 0);
         }},
        {"a pipe",
         [](const FormTestBed& bed, const std::string& name) {
             // The pipe is created and never opened here; a plain open for reading would block
             // until a writer came.
             ASSERT_EQ(::mkfifo(bed.baseDir.pathOf("files/" + name).c_str(), 0600), 0);
         }},
    };
    // Both names are made before the form opens the folder. The two files then strip to 三.txt,
    // find it and 三(1).txt held, and take (2) and (3) in file-list order.
    for (const auto& entry : kEntries) {
        SCOPED_TRACE(entry.label);
        FormTestBed bed;
        bed.baseDir.createFolder("files");
        entry.make(bed, "\xE4\xB8\x89.txt");     // 三.txt
        entry.make(bed, "\xE4\xB8\x89(1).txt");  // 三(1).txt
        Form1& form = bed.open({u"【A】三.txt", u"【B】三.txt"});
        // The extra entries must not be listed as files; otherwise the test would show an ordinary
        // clash between two files.
        ASSERT_EQ(form.File1.items(),
                  (std::vector<std::u16string>{u"【A】三.txt", u"【B】三.txt"}));
        useHeadMode(form, {u"【A】", u"【B】"}, u"");

        onCommand1Click(form);

        EXPECT_EQ(provisionalNames(form),
                  (std::vector<std::u16string>{u"三(2).txt", u"三(3).txt"}));
        EXPECT_EQ(form.PendingRename, 1);
    }
}

// The chains and the step-by-step numbering (the oracle of the tests) agree on a name taken by
// a subfolder, with a hidden file beside it.
TEST(ProvisionalRename, TheNumberingAgreesWithTheStepByStepOneBesideASubfolder) {
    // x.txt is held by the subfolder and x(1).txt by a listed file that no head matches. So
    // 0-x.txt moves on to x(2).txt, and 【A】x.txt, finding that given out as well, to x(3).txt.
    FormTestBed bed;
    bed.baseDir.createFolder("files");
    bed.baseDir.createFolder("files/x.txt");
    bed.baseDir.createFile("files/.hidden");
    Form1& form = bed.open({u"0-x.txt", u"x(1).txt", u"【A】x.txt"});
    useHeadMode(form, {u"0-", u"【A】"}, u"");
    // The oracle runs before the click, so it works from the form as it was before onCommand1Click
    // filled in any names.
    const testing::RenamingOutcome expected = testing::renameStepByStep(form);

    onCommand1Click(form);

    EXPECT_EQ(provisionalNames(form),
              (std::vector<std::u16string>{u"x(2).txt", u"x(1).txt", u"x(3).txt"}));
    // Compares the whole of NewNames, including the slots behind the last file, which
    // provisionalNames does not show.
    EXPECT_EQ(form.NewNames, expected.NewNames);
}

// A name rewritten to nothing, or to one that begins with "." (which hides the file), is no
// use: the file keeps the name it has, and one message per renaming names them and says why.
TEST(ProvisionalRename, KeepsTheNameOfAFileWhoseNewNameIsEmptyOrHiddenAndTellsOnce) {
    const struct {
        const char* label;
        bool anywhere;
        std::vector<std::u16string> entries;  // head mode; in anywhere mode the search text
        std::u16string replacement;
        std::vector<std::u16string> before;  // in file-list order
        std::vector<std::u16string> after;
        NamesKept kept;
    } kCases[] = {
        {"name equal to an entry",
         false,
         {u"x.txt"},
         u"",
         {u"a.txt", u"x.txt"},
         {u"a.txt", u"x.txt"},
         {{{u"x.txt", KeptReason::EmptyName}}}},
        {"name equal to the search text",
         true,
         {u"x.txt"},
         u"",
         {u"x.txt", u"yx.txt"},
         {u"x.txt", u"y"},
         {{{u"x.txt", KeptReason::EmptyName}}}},
        {"a head before the extension",
         false,
         {u"【B】"},
         u"",
         {u"a.txt", u"【B】", u"【B】.txt", u"【B】x.txt"},
         {u"a.txt", u"【B】", u"【B】.txt", u"x.txt"},
         {{{u"【B】", KeptReason::EmptyName}, {u"【B】.txt", KeptReason::HiddenName}}}},
        {"a replacement that begins with a dot",
         false,
         {u"【A】"},
         u".",
         {u"z.txt", u"【A】x.txt", u"【A】y.txt"},
         {u"z.txt", u"【A】x.txt", u"【A】y.txt"},
         {{{u"【A】x.txt", KeptReason::HiddenName}, {u"【A】y.txt", KeptReason::HiddenName}}}},
        {"a search text up to the dot",
         true,
         {u"abc"},
         u"",
         {u"abc.txt", u"abcd.txt", u"x.abc"},
         {u"abc.txt", u"d.txt", u"x."},
         {{{u"abc.txt", KeptReason::HiddenName}}}},

    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        FormTestBed bed;
        Form1& form = bed.open(row.before);
        ASSERT_EQ(form.File1.items(), row.before);
        if (row.anywhere) {
            useAnywhereMode(form, row.entries.front(), row.replacement);
        } else {
            useHeadMode(form, row.entries, row.replacement);
        }

        onCommand1Click(form);

        EXPECT_EQ(provisionalNames(form), row.after);
        EXPECT_EQ(form.Text1.text(), linesOf(row.after));
        EXPECT_EQ(form.PendingRename, 1);
        EXPECT_EQ(bed.messages.told, testing::Notices{row.kept});

        onCommand1Click(form);  // each renaming tells once
        EXPECT_EQ(bed.messages.told.size(), 2u);
    }
}

// What counts is that a rule matched, not that a name changed. An empty entry matches a.txt and
// puts nothing in place of nothing: the name stays, yet PendingRename becomes 1. A run without a
// match leaves the earlier value alone instead of clearing it.
TEST(ProvisionalRename, SetsPendingRenameOnlyWhenARuleRewritesAName) {
    const struct {
        const char* label;
        bool anywhere;
        std::vector<std::u16string> entries;
        std::u16string replacement;
        std::vector<std::u16string> files;
        int pendingBefore;
        int pendingAfter;
    } kCases[] = {
        {"no entries, no replacement", false, {}, u"", {u"a.txt"}, 0, 0},
        {"nothing matches", false, {u"zz"}, u"", {u"a.txt"}, 0, 0},
        {"a match that changes nothing", false, {u""}, u"", {u"a.txt"}, 0, 1},
        {"empty search text and replacement", true, {u""}, u"", {u"a.txt"}, 0, 1},
        {"search text longer than the name", true, {u"a.txt.long"}, u"X", {u"a.txt"}, 0, 0},
        {"kept from before, no match", false, {u"zz"}, u"", {u"a.txt"}, 1, 1},
        {"folder without files keeps it", false, {}, u"R", {}, 1, 1},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        FormTestBed bed;
        Form1& form = bed.open(row.files);
        if (row.anywhere) {
            useAnywhereMode(form, row.entries.front(), row.replacement);
        } else {
            useHeadMode(form, row.entries, row.replacement);
        }
        // Set after the mode helpers and right before the click, so the click starts from the
        // row's value whatever the setup did to it.
        form.PendingRename = row.pendingBefore;

        onCommand1Click(form);

        EXPECT_EQ(form.PendingRename, row.pendingAfter);
        EXPECT_EQ(provisionalNames(form).size(), row.files.size());
        // at() throws if NewNames has no slot behind the last file. In the folder without files
        // that is slot 0.
        EXPECT_EQ(form.NewNames.at(row.files.size()), u"");
        // Text1 is empty exactly when the folder has no files; an unmatched name is still shown.
        EXPECT_EQ(form.Text1.text().empty(), row.files.empty());
    }
}

// Text1 holds one line per file, opposite its file, whatever the names hold: a line end in a
// name shows as a stand-in there, while NewNames keeps the name itself for the commit.
TEST(ProvisionalRename, ShowsOneLinePerFileWhenNamesHoldLineEnds) {
    FormTestBed bed;
    Form1& form = bed.open({u"【A】a\nb.txt", u"【A】c\r.txt", u"【A】d\r\ne.txt", u"【A】f.txt"});
    useHeadMode(form, {u"【A】"}, u"");
    const std::vector<std::u16string> expected{u"a\nb.txt", u"c\r.txt", u"d\r\ne.txt", u"f.txt"};
    ASSERT_EQ(form.File1.items().size(), expected.size());

    onCommand1Click(form);

    std::vector<std::u16string> shownLines;
    const std::u16string& text = form.Text1.text();
    // Splits at CR LF. Each line must be closed by one, the last included, or the assertion fails;
    // start then lands on text.size() and ends the loop.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find(u"\r\n", start);
        ASSERT_NE(end, std::u16string::npos);
        shownLines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    std::vector<std::u16string> names = provisionalNames(form);
    // Sorted on a copy, so the check does not depend on where the file list puts names with
    // control characters. expected is already in that order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
    ASSERT_EQ(shownLines.size(), expected.size());
    for (std::size_t i = 0; i < shownLines.size(); ++i) {
        // Uses the unsorted names, because line i must stand opposite file i.
        EXPECT_EQ(shownLines[i], listedName(provisionalNames(form)[i])) << i;
    }
    // The only CR and LF in the text are the line ends.
    EXPECT_EQ(std::count(text.begin(), text.end(), u'\r'), 4);
    // Four line ends for four files. Shown as they are, the names would bring two more of each
    // character and make it six.
    EXPECT_EQ(std::count(text.begin(), text.end(), u'\n'), 4);
}

// Every counter from (10) to (99) of "a.txt" is taken, so counting up from (10) comes back to
// (10) for ever.
std::vector<std::u16string> folderWithEveryTwoDigitCounterTaken() {
    std::vector<std::u16string> names;
    for (int counter = 10; counter <= 99; ++counter) {
        std::u16string name = u"a(";
        // Decimal digits are ASCII, so each char widens to the same UTF-16 unit.
        for (const char digit : std::to_string(counter)) {
            name.push_back(static_cast<char16_t>(digit));
        }
        names.push_back(name + u").txt");
    }
    return names;
}

// Xa(10).txt and Ya(10).txt both strip to a(10).txt and enter the endless count. Xb.txt strips to
// b.txt, which is free, and shows that giving up on one file does not stop the rest.
TEST(ProvisionalRename, GivesUpAnEndlessNumberingAndTellsTheUserOnce) {
    FormTestBed bed;
    std::vector<std::u16string> files = folderWithEveryTwoDigitCounterTaken();
    files.emplace_back(u"Xa(10).txt");
    files.emplace_back(u"Ya(10).txt");
    files.emplace_back(u"Xb.txt");
    Form1& form = bed.open(files);
    useHeadMode(form, {u"X", u"Y"}, u"");

    onCommand1Click(form);

    // The two files that cannot be numbered keep their names; the others are renamed as usual.
    const std::vector<std::u16string> names = provisionalNames(form);
    // The expected name is found from the file's current name, not its position, so the order of
    // the list does not matter here.
    for (int i = 0; i < form.File1.listCount(); ++i) {
        const std::u16string& current = form.File1.list(i);
        SCOPED_TRACE(toUtf8(current));
        const std::u16string expected = current == u"Xb.txt" ? u"b.txt" : current;
        EXPECT_EQ(names[static_cast<std::size_t>(i)], expected);
    }
    // Two files gave up, yet the notice comes once and carries no count.
    EXPECT_EQ(bed.messages.told, testing::Notices{NumberingGaveUp{}});
}

void writeList01(FormTestBed& bed, const std::string& bytes) {
    // The list goes into the base folder, beside "files", so it does not turn up among the files
    // to rename.
    bed.baseDir.createFile("sakujo01.txt", bytes);
}

TEST(ProvisionalRename, UsesTheLoadedReplacementWhenOnlyTheReplacementBoxWasEdited) {
    FormTestBed bed;
    Form1& form = bed.open({u"【A】x.txt"});
    // The lines are title, replacement, then patterns, in Shift_JIS. The literal is split before
    // the A because a hex escape takes in every hex digit that follows, and A is one.
    writeList01(bed,
                "title\r\nR\r\n\x81\x79"
                "A\x81\x7a\r\n");  // pattern 【A】
    form.ListNumber = 1;
    LoadList(form);
    // Text3 alone does not make the click save or reload the list. The loaded R still applies,
    // giving Rx.txt, and the file keeps its bytes.
    form.Text3.setText(u"shown, not loaded");

    onCommand1Click(form);

    EXPECT_EQ(provisionalNames(form), std::vector<std::u16string>{u"Rx.txt"});
    EXPECT_EQ(bed.baseDir.readFile("sakujo01.txt"),
              "title\r\nR\r\n\x81\x79"
              "A\x81\x7a\r\n");
}

// An edit to the patterns makes the click save the boxes, load the list again and only then
// compute. In the first row the old 【A】 no longer matches, while 【B】y.txt becomes Ny.txt with the
// new replacement.
TEST(ProvisionalRename, SavesAndReloadsAnEditedListBeforeComputingNames) {
    const struct {
        const char* label;
        std::u16string editedPatterns;
        std::vector<std::u16string> after;
        int pendingAfter;
    } kCases[] = {
        {"the edited entry rewrites", u"【B】\r\n", {u"【A】x.txt", u"Ny.txt"}, 1},
        {"nothing matches after the reload", u"【C】\r\n", {u"【A】x.txt", u"【B】y.txt"}, 0},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        FormTestBed bed;
        Form1& form = bed.open({u"【A】x.txt", u"【B】y.txt"});
        writeList01(bed,
                    "old\r\nR\r\n\x81\x79"
                    "A\x81\x7a\r\n");
        form.ListNumber = 1;
        LoadList(form);
        // Starts at 1 so that the second row can show the reload clearing it. A run without a
        // reload would have kept the 1.
        form.PendingRename = 1;
        form.Text4.setText(u"new");
        form.Text3.setText(u"N");
        form.Text2.setText(row.editedPatterns);

        onCommand1Click(form);

        EXPECT_EQ(provisionalNames(form), row.after);
        EXPECT_EQ(form.PendingRename, row.pendingAfter);
        EXPECT_EQ(form.Replacement, u"N");
        EXPECT_FALSE(form.listIsEdited());
        // "new" and "N" with their line ends make 5 + 3 = 8 bytes: the title and replacement lines
        // of the saved file.
        EXPECT_EQ(bed.baseDir.readFile("sakujo01.txt").substr(0, 8), "new\r\nN\r\n");
    }
}

TEST(ProvisionalRename, StopsWithoutComputingNamesWhenTheEditedListCannotBeSaved) {
    FormTestBed bed;
    // Refuses to write files; everything else goes to the real platform.
    testing::FaultPlatform& platform = bed.platform;
    platform.failOn(testing::Operation::WriteFile, u"", ErrorCode::DiskFull);
    Form1& form = bed.open({u"【A】x.txt"});
    writeList01(bed,
                "t\r\n\r\n\x81\x79"
                "A\x81\x7a\r\n");
    form.ListNumber = 1;
    LoadList(form);
    // The added pattern makes the list count as edited, so the click has to save before it
    // computes.
    form.Text2.setText(u"【A】\r\nedited\r\n");

    onCommand1Click(form);

    EXPECT_EQ(bed.messages.told,
              (testing::Notices{
                  StepFailed{FailedStep::SaveList, ErrorCode::DiskFull, ListFileName(form, 1)}}));
    // The loaded pattern 【A】 would have given x.txt, so the old name shows that the run ended at
    // the failed save.
    EXPECT_EQ(provisionalNames(form), std::vector<std::u16string>{u"【A】x.txt"});
    EXPECT_EQ(form.Text1.text(), u"");
    EXPECT_EQ(form.Text2.text(), u"【A】\r\nedited\r\n");  // the unsaved edit is still there
}

}  // namespace
// Told as it goes; the run the user lets finish gives the names of a run nobody watches, and
// a stopped run leaves no provisional name, nothing to commit and nothing to tell.
TEST(ProvisionalRename, StoppedByTheUserLeavesNoProvisionalName) {
    // With x.txt this makes 301 files. The numbers 1000 to 1299 all have four digits, and without
    // the x the names stay distinct, so no counter comes into play.
    std::vector<std::u16string> files;
    for (int i = 0; i < 300; ++i) {
        const std::string digits = std::to_string(1000 + i);
        files.push_back(u"x" + std::u16string(digits.begin(), digits.end()) + u".txt");
    }
    files.emplace_back(u"x.txt");  // empty after the rule: kept, and told when the run ends
    const struct {
        const char* label;
        // lastDone is compared with this exactly, so it must be a count at which the renaming
        // reports progress, and less than the 301 files.
        std::size_t stopAt;  // 0: never
    } kRuns[] = {{"let finish", 0}, {"stopped at the first step", 128}, {"stopped later", 256}};
    std::vector<std::u16string> unwatched;
    {
        // The inner block ends this bed before the watched runs open their own.
        FormTestBed bed;
        Form1& form = bed.open(files);
        useHeadMode(form, {u"x"}, u"");
        onCommand1Click(form);
        unwatched = provisionalNames(form);
    }
    for (const auto& run : kRuns) {
        SCOPED_TRACE(run.label);
        FormTestBed bed;
        Form1& form = bed.open(files);
        useHeadMode(form, {u"x"}, u"");
        testing::StoppingProgress progress(run.stopAt);
        form.progress = &progress;
        onCommand1Click(form);
        // The form holds a bare pointer to progress, which is destroyed before bed at the end of
        // the pass. The reset must come before the continue below, or one path would leave the
        // pointer behind.
        form.resetProgress();

        EXPECT_EQ(progress.kinds, std::vector<WorkKind>{WorkKind::ProvisionalRename});
        EXPECT_EQ(progress.totals, std::vector<std::size_t>{files.size()});
        // The end is announced once, for a stopped run as well as a finished one.
        EXPECT_EQ(progress.ended, 1);
        if (run.stopAt == 0) {
            EXPECT_EQ(progress.lastDone, files.size());
            EXPECT_EQ(provisionalNames(form), unwatched);
            EXPECT_EQ(form.PendingRename, 1);
            // The message concerns x.txt: without its x it would be .txt, a hidden name, so it is
            // kept.
            EXPECT_EQ(bed.messages.told.size(), 1u);
            continue;
        }
        EXPECT_EQ(progress.lastDone, run.stopAt);
        EXPECT_EQ(form.PendingRename, 0);
        EXPECT_TRUE(form.Text1.text().empty());
        // Looks at all slots, since the files handled before the stop must not leave their new
        // names behind for a commit.
        EXPECT_TRUE(std::all_of(form.NewNames.begin(), form.NewNames.end(),
                                [](const std::u16string& name) { return name.empty(); }));
        EXPECT_TRUE(bed.messages.told.empty());
    }
}

}  // namespace minamori
