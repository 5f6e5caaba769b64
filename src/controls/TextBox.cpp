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

void TextBox::setVisible(bool visible) {
    if (visible == visible_) {
        return;
    }
    visible_ = visible;
    visibilityChanged.emit();
}

}  // namespace minamori
