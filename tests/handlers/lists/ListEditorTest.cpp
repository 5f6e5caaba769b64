/*
 * Clicks the step buttons and the save button of the list form and compares what reaches the list
 * files, the editor boxes and the form's state. The tests write list files through the bed, load
 * one, edit the text boxes, click, and then look at bytes, captions and text. A pending rename is
 * planted before several of the clicks, so that its survival or loss shows how far the click got.
 * Faults are set only after the first load, which has to succeed for the form to have something to
 * keep.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "handlers/lists/ListEditor.h"
#include "handlers/lists/ListFile.h"
#include "support/ListsTest.h"

namespace minamori::testing {
namespace {

using ListEditorTest = ListsTest;

// Provisional names and a pending rename, as a renaming leaves them.
void fakeProvisionalRenaming(Form1& form) {
    // This writes index 0 without growing the vector, so the form must already hold at least one
    // new name.
    form.NewNames[0] = u"renamed";
    form.Text1.setText(u"renamed\r\n");
    form.PendingRename = 1;
}

bool provisionalNamesAreBlank(const Form1& form) {
    // The check covers every entry of NewNames, not just the one planted above, and passes for an
    // empty vector too.
    return form.Text1.text().empty() &&
           std::all_of(form.NewNames.begin(), form.NewNames.end(),
                       [](const std::u16string& name) { return name.empty(); });
}

TEST_F(ListEditorTest, StepSavesAnEditedListAndLoadsTheNeighbourWithin1To20) {
    const struct {
        const char* name;
        int from;
        Button Form1::*button;
        int to;
        const char16_t* label9;
    } kCases[] = {
        {"← from 3", 3, &Form1::Command5, 2, u"2"},
        {"← on 1 reloads 1", 1, &Form1::Command5, 1, u"1"},
        {"→ from 3", 3, &Form1::Command6, 4, u"4"},
        {"→ on 20 reloads 20", 20, &Form1::Command6, 20, u"20"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The rows share one form and one folder. Row 1 leaves list 3 holding "new", so row 3
        // needs its starting bytes written afresh.
        bed.writeListFile(c.from, "t\r\nr\r\nold\r\n");
        // At the ends, 1 and 20, both numbers are the same list, and a neighbour's file written
        // here would replace the list under test.
        if (c.to != c.from) {
            bed.writeListFile(c.to, "T\r\nR\r\nnext\r\n");
        }
        loadList(c.from);
        form.Text2.setText(u"new\r\n");
        fakeProvisionalRenaming(form);

        (form.*c.button).click();

        // The save adds a line end after the editor text. "new\r\n" already ends with one, so the
        // file closes with an empty line.
        EXPECT_EQ(bed.listFileBytes(c.from), "t\r\nr\r\nnew\r\n\r\n");
        EXPECT_EQ(form.ListNumber, c.to);
        EXPECT_EQ(form.Label9.caption(), c.label9);
        // At the ends the list just saved is read back. The load drops its empty last line, so the
        // editor shows "new\r\n" again.
        EXPECT_EQ(form.Text2.text(), c.to == c.from ? u"new\r\n" : u"next\r\n");
        EXPECT_FALSE(form.listIsEdited());
        EXPECT_EQ(form.PendingRename, 0);
        EXPECT_TRUE(provisionalNamesAreBlank(form));
    }
}

TEST_F(ListEditorTest, StepDoesNotSaveAListWhosePatternTextIsUnchanged) {
    const struct {
        const char* name;
        void (*edit)(Form1&);
    } kCases[] = {
        {"title and replacement edited",
         [](Form1& form) {
             form.Text4.setText(u"new title");
             form.Text3.setText(u"new replacement");
         }},
        {"pattern typed and deleted again",
         [](Form1& form) {
             form.Text2.setText(form.Text2.text() + u"typed");
             // This is the text the load showed for the unshaped file, so only a comparison with
             // the loaded text, not a flag set by typing, counts the list as unedited.
             form.Text2.setText(u"a\r\n");
         }},
    };
    // The empty line would vanish from a saved file.
    const std::string unshaped = "t\r\nr\r\n\r\na\r\n";
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        bed.writeListFile(3, unshaped);
        loadList(3);
        c.edit(form);

        form.Command6.click();
        EXPECT_EQ(form.ListNumber, 4);
        // Stepping back loads list 3 from its file again, which is why the title and replacement
        // typed before are gone below.
        form.Command5.click();

        EXPECT_EQ(bed.listFileBytes(3), unshaped);
        EXPECT_EQ(form.Text4.text(), u"t");
        EXPECT_EQ(form.Text3.text(), u"r");
    }
}

TEST_F(ListEditorTest, StepDoesNothingInHistoryMode) {
    form.Check1.setValue(1);
    // The rest of the test rests on list 0 being current, so it stops here if the switch did not
    // select it.
    ASSERT_EQ(form.ListNumber, 0);
    fakeProvisionalRenaming(form);
    form.Text2.setText(u"edited:history\r\n");

    form.Command5.click();
    form.Command6.click();

    EXPECT_EQ(form.ListNumber, 0);
    EXPECT_EQ(form.Label9.caption(), u"0");
    EXPECT_EQ(form.PendingRename, 1);
    EXPECT_EQ(form.NewNames[0], u"renamed");
    EXPECT_EQ(form.Text1.text(), u"renamed\r\n");
    // Three empty lines are what a newly created list holds, so the text typed above was not
    // written.
    EXPECT_EQ(bed.listFileBytes(0), "\r\n\r\n\r\n");
    // A step from 0 to 1 would have left a file behind, because loading a missing list creates it.
    EXPECT_FALSE(bed.listFileExists(1));
}

TEST_F(ListEditorTest, StepStopsWhenTheEditedListCannotBeSaved) {
    bed.writeListFile(3, "t\r\nr\r\nold\r\n");
    loadList(3);
    form.Text2.setText(u"unsaved\r\n");
    fakeProvisionalRenaming(form);
    bed.failWritesOf(3, ErrorCode::DiskFull);

    form.Command6.click();

    EXPECT_EQ(
        messages.told,
        (Notices{StepFailed{FailedStep::SaveList, ErrorCode::DiskFull, ListFileName(form, 3)}}));
    EXPECT_EQ(form.ListNumber, 3);
    EXPECT_EQ(form.Label9.caption(), u"3");
    EXPECT_EQ(form.Text2.text(), u"unsaved\r\n");
    // The provisional names are still there, so the save has to come before they are blanked.
    EXPECT_EQ(form.Text1.text(), u"renamed\r\n");
    EXPECT_EQ(bed.listFileBytes(3), "t\r\nr\r\nold\r\n");
    // Loading a missing list creates it, so no file 4 means that the step ended before the load.
    EXPECT_FALSE(bed.listFileExists(4));
}

TEST_F(ListEditorTest, StepToAListThatCannotBeReadKeepsTheShownListAndItsNumber) {
    bed.writeListFile(3, "t\r\nr\r\nthree\r\n");
    bed.writeListFile(4, "T\r\nR\r\nfour\r\n");
    loadList(3);
    bed.failReadsOf(4, ErrorCode::PermissionDenied);

    form.Command6.click();

    EXPECT_EQ(messages.told, (Notices{StepFailed{FailedStep::LoadList, ErrorCode::PermissionDenied,
                                                 ListFileName(form, 4)}}));
    // LoadList and SaveList take their file from ListNumber, so after the failed load of list 4 it
    // has to name the shown list again.
    EXPECT_EQ(form.ListNumber, 3);
    EXPECT_EQ(form.Label9.caption(), u"3");
    EXPECT_EQ(form.Text2.text(), u"three\r\n");
    // Saving now writes the shown list to its own file, not over list 4.
    platform.clearFaults();
    form.Command3.click();
    EXPECT_EQ(bed.listFileBytes(3), "t\r\nr\r\nthree\r\n\r\n");
    EXPECT_EQ(bed.listFileBytes(4), "T\r\nR\r\nfour\r\n");
}

TEST_F(ListEditorTest, SaveButtonRewritesAndReloadsTheList) {
    bed.writeListFile(7, "t\r\nr\r\n\r\na\r\n\r\nb");
    loadList(7);
    form.Text3.setText(u"new replacement");
    fakeProvisionalRenaming(form);

    // Not edited: only the replacement changed. The file is rewritten all the same.
    form.Command3.click();

    // The empty lines among the patterns went at the load, and the last line end is the one the
    // save adds.
    EXPECT_EQ(bed.listFileBytes(7), "t\r\nnew replacement\r\na\r\nb\r\n\r\n");
    EXPECT_EQ(form.Replacement, u"new replacement");
    EXPECT_EQ(form.PendingRename, 0);
    EXPECT_TRUE(provisionalNamesAreBlank(form));

    form.Text2.setText(u"c*\r\n\r\n\r\nd");
    form.Command3.click();

    EXPECT_EQ(form.Text2.text(), u"c*\r\nd\r\n");
    EXPECT_FALSE(form.listIsEdited());
    // "c*" ends in a star and gives seven entries, 0 to 6, and "d" is the eighth, at index 7.
    EXPECT_EQ(form.EntryCount, 8);
    EXPECT_EQ(form.DeleteEntries[7], u"d");
    EXPECT_EQ(form.ListNumber, 7);
}

TEST_F(ListEditorTest, SaveButtonStopsWhenTheListCannotBeSaved) {
    bed.writeListFile(7, "t\r\nr\r\na\r\n");
    loadList(7);
    form.Text4.setText(u"typed title");
    form.Text2.setText(u"typed\r\n\r\n");
    fakeProvisionalRenaming(form);
    bed.failWritesOf(7, ErrorCode::PermissionDenied);

    form.Command3.click();

    ASSERT_EQ(messages.told.size(), 1u);
    EXPECT_EQ(bed.listFileBytes(7), "t\r\nr\r\na\r\n");
    EXPECT_EQ(form.Text4.text(), u"typed title");
    // The second line end would be lost in a reload, so its presence shows that none took place.
    EXPECT_EQ(form.Text2.text(), u"typed\r\n\r\n");
    // ListTitle changes at a load, not at a save, so it still holds the title from the file.
    EXPECT_EQ(form.ListTitle, u"t");
    EXPECT_EQ(form.PendingRename, 1);
}

// A line pasted beyond what a load reads (70,000 characters as one pattern line) is refused at
// the save in the catalogue's words: the editor keeps the text, the file keeps its bytes, and
// the list still loads at the next start.
TEST_F(ListEditorTest, SaveButtonRefusesALineThatCouldNotBeLoadedAgain) {
    bed.writeListFile(1, "t\r\nr\r\na\r\n");
    loadList(1);
    // Each x takes one byte in the file, so the line comes to 70,000 bytes, above the 65,536 that
    // a load accepts.
    const std::u16string pasted = std::u16string(70000, u'x') + u"\r\n";
    form.Text2.setText(pasted);
    fakeProvisionalRenaming(form);

    form.Command3.click();

    EXPECT_EQ(
        messages.told,
        (Notices{StepFailed{FailedStep::SaveList, ErrorCode::LineTooLong, ListFileName(form, 1)}}));
    EXPECT_EQ(bed.listFileBytes(1), "t\r\nr\r\na\r\n");
    EXPECT_EQ(form.Text2.text(), pasted);
    EXPECT_TRUE(form.listIsEdited());
    EXPECT_EQ(form.PendingRename, 1);

    messages.told.clear();
    // The load reads the untouched file and replaces the pasted text, edited or not.
    EXPECT_TRUE(loadListOrTellUser(form));
    EXPECT_EQ(form.Text2.text(), u"a\r\n");
    EXPECT_TRUE(messages.told.empty());
}

}  // namespace
}  // namespace minamori::testing
