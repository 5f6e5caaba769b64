/*
 * Keeps texts and one selected index, which stays -1 or within the list because each method that
 * sets it or shrinks the list checks or adjusts it. Signals follow the change, so handlers see the
 * new state.
 */
#include "controls/ListBox.h"

#include <stdexcept>
#include <utility>

namespace minamori {
namespace {

// text() returns a reference, so the empty text must outlive the call.
const std::u16string kNoText;

void checkIndex(int index, int count) {
    if (index < 0 || index >= count) {
        throw std::out_of_range("list box index out of range");
    }
}

}  // namespace

const std::u16string& ListBox::list(int index) const {
    checkIndex(index, listCount());
    return items_[static_cast<std::size_t>(index)];
}

void ListBox::setList(int index, std::u16string text) {
    checkIndex(index, listCount());
    auto& item = items_[static_cast<std::size_t>(index)];
    if (item == text) {
        return;
    }
    item = std::move(text);
    itemsChanged.emit();
}

void ListBox::addItem(std::u16string text) {
    items_.push_back(std::move(text));
    itemsChanged.emit();
}

void ListBox::removeItem(int index) {
    checkIndex(index, listCount());
    items_.erase(items_.begin() + index);
    // With item 3 selected, removing 1 moves the selection to 2, removing 3 drops it, removing 5
    // leaves it.
    if (listIndex_ == index) {
        listIndex_ = -1;
    } else if (listIndex_ > index) {
        --listIndex_;
    }
    itemsChanged.emit();
}

void ListBox::clear() {
    items_.clear();
    listIndex_ = -1;
    itemsChanged.emit();
}

void ListBox::setListIndex(int index) {
    if (index != -1) {
        checkIndex(index, listCount());
    }
    listIndex_ = index;
}

void ListBox::click(int index) {
    // A bad index throws here, before the handler runs.
    setListIndex(index);
    clicked.emit();
}

const std::u16string& ListBox::text() const {
    if (listIndex_ < 0) {
        return kNoText;
    }
    return items_[static_cast<std::size_t>(listIndex_)];
}

}  // namespace minamori
