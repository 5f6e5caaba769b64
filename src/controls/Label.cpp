/*
 * Stores a new caption before raising changed; an equal one raises nothing.
 */
#include "controls/Label.h"

#include <utility>

namespace minamori {

void Label::setCaption(std::u16string caption) {
    if (caption == caption_) {
        return;
    }
    caption_ = std::move(caption);
    changed.emit();
}

}  // namespace minamori
