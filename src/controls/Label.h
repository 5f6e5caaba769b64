/*
 * Holds one text and raises changed when setCaption gives it a different one; the constructor
 * raises nothing.
 */
#pragma once

#include <string>

#include "controls/Signal.h"

namespace minamori {

class Label {
public:
    explicit Label(std::u16string caption = {}) : caption_(std::move(caption)) {}

    const std::u16string& caption() const { return caption_; }
    void setCaption(std::u16string caption);

    Signal<> changed;

private:
    std::u16string caption_;
};

}  // namespace minamori
