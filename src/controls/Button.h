#pragma once

#include <string>

#include "controls/Signal.h"

namespace minamori {

class Button {
public:
    explicit Button(std::u16string caption = {}) : caption_(std::move(caption)) {}

    const std::u16string& caption() const { return caption_; }
    void setCaption(std::u16string caption);

    // A press of the button, by the user or a test: runs the click handler.
    void click() { clicked.emit(); }

    Signal<> clicked;
    Signal<> captionChanged;

private:
    std::u16string caption_;
};

}  // namespace minamori
