/*
 * Drives the text box, label, button, check box and list box without a window. Each test connects
 * a lambda to a control's signal, calls setters or click(), and then compares the number of calls
 * with the control's state. The shared rule is that a setter given the value already held raises
 * nothing. In the list box, clicked belongs to click() alone, while changes to its items go
 * through itemsChanged.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/Button.h"
#include "controls/CheckBox.h"
#include "controls/Label.h"
#include "controls/ListBox.h"
#include "controls/TextBox.h"

namespace minamori {
namespace {

TEST(TextBoxTest, NotifiesOnlyOnRealChange) {
    TextBox box;
    int changes = 0;
    box.changed.connect([&] { ++changes; });
    // The box starts empty, so the first text is a change, the same text again is not, and
    // emptying it is one more: 2 in all.
    box.setText(u"a\r\nb");
    box.setText(u"a\r\nb");
    box.setText(u"");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(box.text(), u"");
}

TEST(TextBoxTest, ReplaceSplicesAndNotifiesOnlyOnRealChange) {
    const struct {
        std::size_t position;
        std::size_t count;
        std::u16string_view replacement;
        std::u16string_view after;  // of "ab\r\ncd"
        bool notifies;
    } kCases[] = {
        {0, 0, u"x", u"xab\r\ncd", true}, {6, 0, u"\r\n", u"ab\r\ncd\r\n", true},
        {2, 2, u"", u"abcd", true},       {1, 4, u"Y", u"aYd", true},
        {0, 6, u"", u"", true},           {2, 2, u"\r\n", u"ab\r\ncd", false},
        {3, 0, u"", u"ab\r\ncd", false},  {4, 2, u"cd", u"ab\r\ncd", false},
    };
    // Positions count UTF-16 units, with CR and LF as one each: "ab\r\ncd" has 6 units and
    // position 6 is its end. {1, 4, "Y"} takes out b, CR, LF and c, which leaves "aYd". {4, 2,
    // "cd"} puts back what it removes, so the text stays equal and nothing is raised.
    for (const auto& c : kCases) {
        TextBox box;
        // Set before the handler is connected, so that this first change is not counted.
        box.setText(u"ab\r\ncd");
        int changes = 0;
        box.changed.connect([&] { ++changes; });
        box.replace(c.position, c.count, c.replacement);
        EXPECT_EQ(box.text(), c.after) << c.position << "+" << c.count;
        EXPECT_EQ(changes, c.notifies ? 1 : 0) << c.position << "+" << c.count;
    }
}

TEST(TextBoxTest, NotificationSeesTheNewTextAndMayNest) {
    TextBox first;
    TextBox second;
    first.changed.connect([&] { second.setText(first.text() + u"!"); });
    std::u16string seenInside;
    second.changed.connect([&] { seenInside = second.text(); });
    first.setText(u"x");
    EXPECT_EQ(seenInside, u"x!");  // the nested handler ran before setText returned
}

TEST(LabelAndButtonTest, CaptionChangesNotifyOnce) {
    Label label(u"1");
    Button button(u"←");
    int labelChanges = 0;
    int captionChanges = 0;
    int clicks = 0;
    label.changed.connect([&] { ++labelChanges; });
    button.captionChanged.connect([&] { ++captionChanges; });
    button.clicked.connect([&] { ++clicks; });
    label.setCaption(u"1");
    label.setCaption(u"20");
    button.setCaption(u"←");
    button.click();
    button.click();
    EXPECT_EQ(labelChanges, 1);
    EXPECT_EQ(captionChanges, 0);
    EXPECT_EQ(clicks, 2);
}

TEST(CheckBoxTest, EveryRealChangeOfTheValueIsAClick) {
    CheckBox box;
    int clicks = 0;
    box.clicked.connect([&] { ++clicks; });
    // The calls 1, 1, 2, 0 hold three changes, because the second 1 repeats the first.
    box.setValue(1);
    box.setValue(1);
    box.setValue(2);
    box.setValue(0);
    EXPECT_EQ(clicks, 3);
    EXPECT_THROW(box.setValue(3), std::invalid_argument);
    // The rejected 3 leaves the earlier value in place.
    EXPECT_EQ(box.value(), 0);
}

TEST(ListBoxTest, SelectionFollowsRemovalsWithoutClicks) {
    ListBox list;
    int clicks = 0;
    list.clicked.connect([&] { ++clicks; });
    for (const char16_t* item : {u"a:1", u"b:2", u"c:3"}) {
        list.addItem(item);
    }
    list.click(2);
    EXPECT_EQ(list.text(), u"c:3");
    // The index falls from 2 to 1 while the text stays the same, and no click is raised for the
    // move.
    list.removeItem(0);  // the selected item moves up with the others
    EXPECT_EQ(list.listIndex(), 1);
    EXPECT_EQ(list.text(), u"c:3");
    list.removeItem(1);  // the selected item itself goes
    EXPECT_EQ(list.listIndex(), -1);
    EXPECT_EQ(list.text(), u"");
    EXPECT_EQ(clicks, 1);
    // One item is left here, so index 1 is already one past the end.
    EXPECT_THROW(list.removeItem(1), std::out_of_range);
    EXPECT_THROW(list.setListIndex(5), std::out_of_range);
}

// A click runs the handler even on the item already selected; a selection the program sets
// runs nothing.
TEST(ListBoxTest, OnlyTheUsersClickRaisesClicked) {
    ListBox list;
    std::vector<std::u16string> picked;
    list.clicked.connect([&] { picked.push_back(list.text()); });
    list.addItem(u"a:1");
    list.addItem(u"b:2");
    list.setListIndex(1);
    list.setListIndex(0);
    EXPECT_EQ(list.listIndex(), 0);
    list.click(0);
    list.click(0);
    list.click(1);
    EXPECT_EQ(picked, (std::vector<std::u16string>{u"a:1", u"a:1", u"b:2"}));
}

TEST(ListBoxTest, ItemsReadAndRewritten) {
    ListBox list;
    int itemChanges = 0;
    list.itemsChanged.connect([&] { ++itemChanges; });
    list.addItem(u"x");
    // Counted are the added item, the rewriting of x to y, and the clearing. Writing y over y is
    // not, so the total is 3.
    list.setList(0, u"y");
    list.setList(0, u"y");
    EXPECT_EQ(list.list(0), u"y");
    EXPECT_THROW(static_cast<void>(list.list(1)), std::out_of_range);
    list.clear();
    EXPECT_EQ(list.listCount(), 0);
    EXPECT_EQ(itemChanges, 3);
}

}  // namespace
}  // namespace minamori
