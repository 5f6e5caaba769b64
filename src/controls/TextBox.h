#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "controls/Signal.h"

namespace minamori {

// A text box. Multi-line boxes hold CR LF between lines, whatever the toolkit uses inside.
class TextBox {
public:
    const std::u16string& text() const { return text_; }
    void setText(std::u16string text);
    // Replaces count characters from position (both within the text) with replacement, and
    // notifies as setText does: only when the text changes. Costs the length of the change
    // (and the move of what follows it), not a comparison of the whole text.
    void replace(std::size_t position, std::size_t count, std::u16string_view replacement);

    bool visible() const { return visible_; }
    void setVisible(bool visible);

    Signal<> changed;            // the text changed
    Signal<> visibilityChanged;  // shown or hidden

private:
    std::u16string text_;
    bool visible_ = true;
};

}  // namespace minamori
