#pragma once

#include <QComboBox>

namespace minamori {

// The drive list's drop-down; it tells before it opens, so that the volumes offered can be
// read afresh (a medium inserted since).
class DriveComboBox : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void showPopup() override;

Q_SIGNALS:
    void aboutToShowPopup();
};

}  // namespace minamori
