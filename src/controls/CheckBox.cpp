/*
 * Checks and stores the value before raising clicked, so that handlers read the new one.
 */
#include "controls/CheckBox.h"

#include <stdexcept>

namespace minamori {

void CheckBox::setValue(int value) {
    if (value < 0 || value > 2) {
        throw std::invalid_argument("check box value must be 0, 1 or 2");
    }
    if (value == value_) {
        return;
    }
    value_ = value;
    clicked.emit();
}

}  // namespace minamori
