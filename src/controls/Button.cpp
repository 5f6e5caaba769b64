/*
 * Stores a button's caption and raises captionChanged only when it really differs.
 */
#include "controls/Button.h"

#include <utility>

namespace minamori {

void Button::setCaption(std::u16string caption) {
    if (caption == caption_) {
        return;
    }
    caption_ = std::move(caption);
    captionChanged.emit();
}

}  // namespace minamori
