#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "form/UserMessages.h"

namespace minamori {

// The messages to the user as message boxes owned by the window, each notice worded by the
// catalogue. While the window is shown, a box opens at once, modal to the window, without
// stopping the handler that told it. Before the window is shown and once it is closing,
// messages are held back, to be shown by showHeldBack when no window is left to own them.
class MessageBoxes : public UserMessages {
public:
    void tell(const Notice& notice) override;

    // Boxes from now on belong to owner; the held-back ones open now. nullptr holds them back.
    void setOwner(QWidget* owner);

    // Shows every held-back message, one modal box after the other, and waits for each.
    void showHeldBack();

    // Writes every held-back message to out, a line each, instead.
    void writeHeldBack(std::FILE* out);

    // The texts held back, in the order they were told.
    const std::vector<std::u16string>& heldBack() const { return heldBack_; }

private:
    void open(std::u16string_view text, QMessageBox::Icon icon = QMessageBox::Warning);

    QPointer<QWidget> owner_;
    std::vector<std::u16string> heldBack_;
};

}  // namespace minamori
