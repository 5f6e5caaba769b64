/*
 * Stores a text and a visibility flag, and emits a signal only after a setter has put a different
 * value in place.
 */
#include "controls/TextBox.h"

#include <utility>

namespace minamori {

void TextBox::setText(std::u16string text) {
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    changed.emit();
}

void TextBox::replace(std::size_t position, std::size_t count, std::u16string_view replacement) {
    // substr clips count at the text's end, but throws std::out_of_range when position lies beyond
    // it.
    if (std::u16string_view(text_).substr(position, count) == replacement) {
        return;
    }
    text_.replace(position, count, replacement);
    changed.emit();
}

void TextBox::setVisible(bool visible) {
    if (visible == visible_) {
        return;
    }
    visible_ = visible;
    visibilityChanged.emit();
}

}  // namespace minamori
