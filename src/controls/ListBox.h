#pragma once

#include <string>
#include <vector>

#include "controls/Signal.h"

namespace minamori {

// A list box of texts. Indices count from 0; the selected index is -1 when nothing is
// selected. Only the user's click raises clicked: a selection that the program sets, and one
// that removing or clearing items moves or drops, never runs the click handler.
class ListBox {
public:
    int listCount() const { return static_cast<int>(items_.size()); }
    const std::vector<std::u16string>& items() const { return items_; }

    // Item index; std::out_of_range outside 0..listCount()-1.
    const std::u16string& list(int index) const;
    void setList(int index, std::u16string text);

    void addItem(std::u16string text);
    void removeItem(int index);  // std::out_of_range outside 0..listCount()-1
    void clear();

    int listIndex() const { return listIndex_; }
    // Selects -1 or a valid index (std::out_of_range otherwise) without raising clicked.
    void setListIndex(int index);

    // A click of the user (or a test) on item index: it becomes the selected item and the
    // click handler runs, whether it was selected before or not.
    void click(int index);

    // The selected item's text, "" when none is selected.
    const std::u16string& text() const;

    // A double-click by the user or a test: runs the double-click handler.
    void doubleClick() { doubleClicked.emit(); }

    Signal<> clicked;        // the user clicked an item
    Signal<> doubleClicked;  // the user double-clicked
    Signal<> itemsChanged;   // items added, removed, cleared or rewritten

private:
    std::vector<std::u16string> items_;
    int listIndex_ = -1;
};

}  // namespace minamori
