/*
 * Emits its signal before opening, so directly connected slots run first.
 */
#include "window/DriveComboBox.h"

namespace minamori {

void DriveComboBox::showPopup() {
    Q_EMIT aboutToShowPopup();
    QComboBox::showPopup();
}

}  // namespace minamori
