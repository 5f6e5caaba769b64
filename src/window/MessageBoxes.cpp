#include "window/MessageBoxes.h"

#include <QMessageBox>

#include "texts/Captions.h"
#include "texts/Catalogue.h"
#include "window/WidgetText.h"

namespace minamori {
namespace {

QMessageBox* makeBox(std::u16string_view text, QWidget* owner) {
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromUtf16(captions::kWindow),
                                toQString(text), QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);  // paths may hold "<" or "&"
    return box;
}

}  // namespace

void MessageBoxes::tell(const Notice& notice) {
    std::u16string text = messageText(notice);
    if (owner_.isNull()) {
        heldBack_.push_back(std::move(text));
        return;
    }
    open(text);
}

void MessageBoxes::setOwner(QWidget* owner) {
    owner_ = owner;
    if (owner_.isNull()) {
        return;
    }
    const std::vector<std::u16string> waiting = std::move(heldBack_);
    heldBack_.clear();
    for (const auto& text : waiting) {
        open(text);
    }
}

void MessageBoxes::showHeldBack() {
    const std::vector<std::u16string> waiting = std::move(heldBack_);
    heldBack_.clear();
    for (const auto& text : waiting) {
        std::unique_ptr<QMessageBox> box(makeBox(text, nullptr));
        box->exec();
    }
}

void MessageBoxes::writeHeldBack(std::FILE* out) {
    const std::vector<std::u16string> waiting = std::move(heldBack_);
    heldBack_.clear();
    for (const auto& text : waiting) {
        std::fprintf(out, "%s\n", toQString(text).toLocal8Bit().constData());
    }
}

void MessageBoxes::open(std::u16string_view text) {
    QMessageBox* box = makeBox(text, owner_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->show();
}

}  // namespace minamori
