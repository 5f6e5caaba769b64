/*
 * Drives the form through its controls to check the switch between the pattern editor and the
 * history of find:replace pairs, which is kept as list 0. Setting Check1 loads the other list, and
 * from then on Command3 adds the pair in Text4 and Text3, a click on List1 copies a pair back into
 * those boxes, and a double-click deletes it. Tests lay out list files through bed first, act on
 * form, then compare the controls, the raw file bytes and the notices in messages. Order matters
 * within a test, because a click sets both the selection and the boxes that a later save writes.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "handlers/lists/HistoryMode.h"
#include "handlers/lists/ListFile.h"
#include "support/ListsTest.h"
#include "texts/Captions.h"

namespace minamori::testing {
namespace {

using HistoryModeTest = ListsTest;

using Items = std::vector<std::u16string>;

// Checks all four captions together, so a switch that changed only some of them, or was taken back
// only in part, fails here.
void expectHistoryCaptions(const Form1& form, bool on) {
    EXPECT_EQ(form.Label8.caption(), on ? captions::kLabel8On : captions::kLabel8Off);
    EXPECT_EQ(form.Label2.caption(), on ? captions::kLabel2On : captions::kLabel2Off);
    EXPECT_EQ(form.Label7.caption(), on ? captions::kLabel7On : captions::kLabel7Off);
    EXPECT_EQ(form.Command3.caption(), on ? captions::kCommand3On : captions::kCommand3Off);
}

// The leftover rename state is set by hand after loadList, so that its clearing can only come from
// the switch. The list number must go 5, 0, 5: SavedListNumber carries the 5 across the history so
// that switching off can load that list again.
TEST_F(HistoryModeTest, HistoryModeSwitchesCaptionsEditorAndListNumber) {
    bed.writeListFile(5, "t\r\nr\r\na\r\n");
    bed.writeListFile(0, "find\r\nput\r\nx:y\r\n");
    loadList(5);
    form.NewNames[0] = u"renamed";
    form.Text1.setText(u"renamed\r\n");
    form.PendingRename = 1;

    form.Check1.setValue(1);

    EXPECT_EQ(form.AnywhereMode, 1);
    EXPECT_EQ(form.ListNumber, 0);
    EXPECT_EQ(form.SavedListNumber, 5);
    EXPECT_EQ(form.Label9.caption(), u"0");
    EXPECT_FALSE(form.Text2.visible());
    expectHistoryCaptions(form, true);
    EXPECT_EQ(form.ListTitle, u"find");
    EXPECT_EQ(form.Text3.text(), u"put");
    EXPECT_EQ(form.List1.items(), Items{u"x:y"});
    EXPECT_EQ(form.PendingRename, 0);
    EXPECT_EQ(form.NewNames[0], u"");
    EXPECT_EQ(form.Text1.text(), u"");

    form.Check1.setValue(0);

    EXPECT_EQ(form.AnywhereMode, 0);
    EXPECT_EQ(form.ListNumber, 5);
    EXPECT_EQ(form.Label9.caption(), u"5");
    EXPECT_TRUE(form.Text2.visible());
    expectHistoryCaptions(form, false);
    EXPECT_EQ(form.Text2.text(), u"a\r\n");
    EXPECT_EQ(form.ListTitle, u"t");
    // List1 keeps its items under the pattern editor.
    EXPECT_EQ(form.List1.items(), Items{u"x:y"});
    EXPECT_TRUE(messages.told.empty());
}

// A missing history file is no error. The three line ends written are an empty title, an empty
// replacement and the empty line that closes the list, so list 1's title and replacement must not
// remain in the form.
TEST_F(HistoryModeTest, SwitchingOnWithoutHistoryFileCreatesAnEmptyHistory) {
    bed.writeListFile(1, "title\r\nrepl\r\na\r\n");
    loadList(1);

    form.Check1.setValue(1);

    EXPECT_EQ(bed.listFileBytes(0), "\r\n\r\n\r\n");
    EXPECT_TRUE(form.List1.items().empty());
    EXPECT_EQ(form.Text4.text(), u"");
    EXPECT_EQ(form.Text3.text(), u"");
    EXPECT_EQ(form.ListTitle, u"");
    EXPECT_EQ(form.Replacement, u"");
}

// Switching reads files and writes no edits back: the typed text is gone from the boxes and list 2
// keeps its bytes.
TEST_F(HistoryModeTest, SwitchingLosesUnsavedEditsAndRebuildsTheHistoryFromItsFile) {
    bed.writeListFile(2, "t\r\nr\r\na\r\n");
    bed.writeListFile(0, "s\r\nr\r\na:b\r\n\r\nc:d*\r\n");
    loadList(2);
    form.Text2.setText(u"unsaved\r\n");
    form.Text4.setText(u"unsaved title");

    form.Check1.setValue(1);

    EXPECT_EQ(bed.listFileBytes(2), "t\r\nr\r\na\r\n");
    // The empty line gives nothing, the star line its seven expansions.
    const Items history{u"a:b",        u"c:d  ",      u"c:d\u3000\u3000",
                        u"c:d \u3000", u"c:d\u3000 ", u"c:d\u3000",
                        u"c:d ",       u"c:d"};
    EXPECT_EQ(form.List1.items(), history);

    form.Check1.setValue(0);
    EXPECT_EQ(form.Text2.text(), u"a\r\n");
    EXPECT_EQ(form.Text4.text(), u"t");
    // Added to the box alone, so the file knows nothing of it. If switching on appended to List1
    // instead of rebuilding it, this item would remain and the old pairs would appear twice.
    form.List1.addItem(u"stray:item");
    form.Check1.setValue(1);
    EXPECT_EQ(form.List1.items(), history);
}

// An add writes the file and loads it again, which is why the waiting rename is dropped and the
// list counts as unedited afterwards.
TEST_F(HistoryModeTest, AddedPairsAreSavedAndReloaded) {
    form.Check1.setValue(1);
    form.NewNames[0] = u"renamed";
    form.PendingRename = 1;

    form.Text4.setText(u"find");
    form.Text3.setText(u"put");
    form.Command3.click();
    EXPECT_EQ(form.ListTitle, u"find");
    EXPECT_EQ(form.Replacement, u"put");
    EXPECT_EQ(form.PendingRename, 0);
    EXPECT_EQ(form.NewNames[0], u"");

    // The same pair again, then two empty boxes: duplicates are kept, and empty boxes still give
    // the pair ":". Since the last add happens with empty boxes, the file's first two lines end up
    // empty.
    form.Command3.click();
    form.Text4.setText(u"");
    form.Text3.setText(u"");
    form.Command3.click();

    EXPECT_EQ(form.List1.items(), (Items{u"find:put", u"find:put", u":"}));
    EXPECT_EQ(bed.listFileBytes(0), "\r\n\r\nfind:put\r\nfind:put\r\n:\r\n\r\n");
    EXPECT_EQ(form.Text2.text(), u"find:put\r\nfind:put\r\n:\r\n");
    EXPECT_FALSE(form.listIsEdited());
    EXPECT_EQ(form.ListTitle, u"");
    EXPECT_EQ(form.EntryCount, 3);
    EXPECT_EQ(form.ListNumber, 0);
}

TEST_F(HistoryModeTest, PairWithTrailingStarExpandsAtTheNextSwitchOn) {
    form.Check1.setValue(1);
    form.Text4.setText(u"a");
    form.Text3.setText(u"b*");

    form.Command3.click();

    // Right after the add the star is still plain text in one item; only loading at a switch turns
    // it into seven.
    EXPECT_EQ(form.List1.items(), Items{u"a:b*"});
    EXPECT_EQ(bed.listFileBytes(0), "a\r\nb*\r\na:b*\r\n\r\n");
    form.Check1.setValue(0);
    form.Check1.setValue(1);
    EXPECT_EQ(form.List1.listCount(), 7);
    EXPECT_EQ(form.List1.list(6), u"a:b");

    form.List1.click(6);
    form.List1.doubleClick();
    // Index 6 is the plain "a:b", the last of the seven. Deleting it writes the other six as lines
    // of their own, so the star line is gone from the file; the bytes 81 40 are the full-width
    // space in CP932.
    EXPECT_EQ(bed.listFileBytes(0),
              "a\r\nb\r\na:b  \r\na:b\x81\x40\x81\x40\r\na:b \x81\x40\r\na:b\x81\x40 \r\n"
              "a:b\x81\x40\r\na:b \r\n\r\n");
}

TEST_F(HistoryModeTest, PickSplitsTheSelectedPairAtItsFirstColon) {
    const struct {
        const char* name;
        std::u16string item;
        std::u16string title;
        std::u16string replacement;
    } kCases[] = {
        {"plain pair", u"find:put", u"find", u"put"},
        {"leading colon", u":put", u"", u"put"},
        {"trailing colon", u"find:", u"find", u""},
        {"several colons", u"a:b:c", u"a", u"b:c"},
        {"colon alone", u":", u"", u""},
        {"no colon", u"nocolon", u"old title", u"old replacement"},
    };
    // The item under test sits at index 1 behind another pair, so a pick that took the first item
    // would be noticed. Only the first colon splits: "a:b:c" gives "a" and "b:c", while an item
    // without a colon leaves the old title and replacement alone.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        form.List1.clear();
        form.List1.addItem(u"other:item");
        form.List1.addItem(c.item);
        form.ListTitle = u"old title";
        form.Replacement = u"old replacement";
        form.Text4.setText(u"old title");
        form.Text3.setText(u"old replacement");
        form.Text2.setText(u"pattern\r\n");
        form.PendingRename = 1;

        form.List1.click(1);

        EXPECT_EQ(form.ListTitle, c.title);
        EXPECT_EQ(form.Replacement, c.replacement);
        EXPECT_EQ(form.Text4.text(), c.title);
        EXPECT_EQ(form.Text3.text(), c.replacement);
        EXPECT_EQ(form.Text2.text(), u"pattern\r\n");
        EXPECT_EQ(form.PendingRename, 1);
    }
}

TEST_F(HistoryModeTest, PickWithNothingSelectedChangesNothing) {
    form.List1.addItem(u"find:put");
    form.List1.click(0);
    form.Text4.setText(u"typed");

    // Index -1 means no selection. The text typed after the first pick must survive, so the pair
    // picked earlier may not be copied in again.
    form.List1.click(-1);

    EXPECT_EQ(form.Text4.text(), u"typed");
    EXPECT_EQ(form.ListTitle, u"find");
}

TEST_F(HistoryModeTest, DoubleClickDeletesThePairAndWritesTheHistoryWithoutReloading) {
    bed.writeListFile(0, "s\r\nr\r\na:b\r\nc:d\r\ne:f\r\n");
    form.Check1.setValue(1);
    form.NewNames[0] = u"renamed";
    form.PendingRename = 1;

    form.List1.click(1);
    form.List1.doubleClick();

    EXPECT_EQ(form.List1.items(), (Items{u"a:b", u"e:f"}));
    EXPECT_EQ(form.Text2.text(), u"a:b\r\ne:f\r\n");
    // Lines 1 and 2 come from the boxes, which the pick filled with the deleted pair.
    EXPECT_EQ(bed.listFileBytes(0), "c\r\nd\r\na:b\r\ne:f\r\n\r\n");
    // The snapshot and the count still describe the three pairs last loaded, since a deletion does
    // not reload. Text2 now differs from the snapshot, so the list counts as edited although the
    // file is already up to date.
    EXPECT_EQ(form.PatternSnapshot, u"a:b\r\nc:d\r\ne:f\r\n");
    EXPECT_TRUE(form.listIsEdited());
    EXPECT_EQ(form.EntryCount, 3);
    EXPECT_EQ(form.PendingRename, 1);
    EXPECT_EQ(form.NewNames[0], u"renamed");

    form.List1.click(1);
    // The pick has just put "e" and "f" into the boxes; typing over them shows that the save takes
    // its first two lines from the boxes as they stand at the double-click.
    form.Text4.setText(u"a");
    form.Text3.setText(u"b");
    form.List1.doubleClick();
    form.List1.click(0);
    form.Text4.setText(u"a");
    form.Text3.setText(u"b");
    form.List1.doubleClick();

    EXPECT_TRUE(form.List1.items().empty());
    EXPECT_EQ(form.Text2.text(), u"");
    EXPECT_EQ(bed.listFileBytes(0), "a\r\nb\r\n\r\n");
}

TEST_F(HistoryModeTest, DoubleClickWithNothingSelectedDoesNothing) {
    bed.writeListFile(0, "s\r\nr\r\na:b\r\n");
    form.Check1.setValue(1);
    ASSERT_EQ(form.List1.listIndex(), -1);

    form.List1.doubleClick();
    form.List1.clear();
    form.List1.doubleClick();

    EXPECT_EQ(form.Text2.text(), u"a:b\r\n");
    // The file was laid out without the closing empty line that a save adds, so equal bytes show
    // that nothing was written. The second double-click also covers a list box with no items at
    // all.
    EXPECT_EQ(bed.listFileBytes(0), "s\r\nr\r\na:b\r\n");
}

TEST_F(HistoryModeTest, DoubleClickTellsTheUserWhenTheHistoryCannotBeWritten) {
    bed.writeListFile(0, "s\r\nr\r\na:b\r\nc:d\r\n");
    form.Check1.setValue(1);
    bed.failWritesOf(0, ErrorCode::DiskFull);

    form.List1.click(0);
    form.List1.doubleClick();

    EXPECT_EQ(
        messages.told,
        (Notices{StepFailed{FailedStep::SaveHistory, ErrorCode::DiskFull, ListFileName(form, 0)}}));
    EXPECT_EQ(bed.listFileBytes(0), "s\r\nr\r\na:b\r\nc:d\r\n");
    // Still edited, so the next renaming or the shutdown tries to save it again.
    EXPECT_TRUE(form.listIsEdited());
}

// Unlike a missing file, an unreadable one must not be replaced by an empty history. The failure
// is tried in both directions, and each must put back the check box, mode, list number and
// captions, with one notice per failed switch.
TEST_F(HistoryModeTest, SwitchWhoseListCannotBeReadIsTakenBack) {
    bed.writeListFile(5, "t\r\nr\r\na\r\n");
    bed.writeListFile(0, "s\r\nr\r\nx:y\r\n");
    loadList(5);
    form.Text2.setText(u"unsaved\r\n");

    bed.failReadsOf(0, ErrorCode::PermissionDenied);
    form.Check1.setValue(1);

    ASSERT_EQ(messages.told.size(), 1u);
    EXPECT_EQ(form.Check1.value(), 0);
    EXPECT_EQ(form.AnywhereMode, 0);
    EXPECT_EQ(form.ListNumber, 5);
    EXPECT_TRUE(form.Text2.visible());
    expectHistoryCaptions(form, false);
    // Even the unsaved text survives here, whereas a switch that succeeds discards it.
    EXPECT_EQ(form.Text2.text(), u"unsaved\r\n");

    platform.clearFaults();
    form.Check1.setValue(1);
    ASSERT_EQ(form.List1.items(), Items{u"x:y"});
    bed.failReadsOf(5, ErrorCode::PermissionDenied);
    form.Check1.setValue(0);

    ASSERT_EQ(messages.told.size(), 2u);
    EXPECT_EQ(form.Check1.value(), 1);
    EXPECT_EQ(form.AnywhereMode, 1);
    EXPECT_EQ(form.ListNumber, 0);
    EXPECT_FALSE(form.Text2.visible());
    expectHistoryCaptions(form, true);
    EXPECT_EQ(form.List1.items(), Items{u"x:y"});
    // An add now goes to the history, not into list 5.
    form.Command3.click();
    EXPECT_EQ(bed.listFileBytes(5), "t\r\nr\r\na\r\n");
    // The added pair "s:r" comes from the boxes, which still hold the history file's own title and
    // replacement.
    EXPECT_EQ(bed.listFileBytes(0), "s\r\nr\r\nx:y\r\ns:r\r\n\r\n");
}

TEST_F(HistoryModeTest, GrayedCheckBoxDoesNotSwitchTheMode) {
    bed.writeListFile(5, "t\r\nr\r\na\r\n");
    loadList(5);
    form.Text2.setText(u"unsaved\r\n");

    form.Check1.setValue(2);

    EXPECT_EQ(form.AnywhereMode, 0);
    EXPECT_EQ(form.ListNumber, 5);
    EXPECT_EQ(form.Text2.text(), u"unsaved\r\n");
    // A missing history file is created when the mode is switched on, so its absence shows that
    // value 2 did not even begin a switch.
    EXPECT_FALSE(bed.listFileExists(0));
}

}  // namespace
}  // namespace minamori::testing
