#pragma once

#include "controls/Signal.h"

namespace minamori {

// A check box with the values 0 (unchecked), 1 (checked) and 2 (grayed). Every real change of
// the value raises clicked, as a click of the user does.
class CheckBox {
public:
    int value() const { return value_; }
    void setValue(int value);  // 0, 1 or 2; anything else throws std::invalid_argument

    Signal<> clicked;

private:
    int value_ = 0;
};

}  // namespace minamori
