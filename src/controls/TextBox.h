#pragma once

#include <string>

#include "controls/Signal.h"

namespace minamori {

// A text box. Multi-line boxes hold CR LF between lines, whatever the toolkit uses inside.
class TextBox {
public:
    const std::u16string& text() const { return text_; }
    void setText(std::u16string text);

    bool visible() const { return visible_; }
    void setVisible(bool visible);

    Signal<> changed;            // the text changed
    Signal<> visibilityChanged;  // shown or hidden

private:
    std::u16string text_;
    bool visible_ = true;
};

}  // namespace minamori
