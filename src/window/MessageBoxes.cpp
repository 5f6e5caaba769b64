/*
 * Words each notice through the catalogue, then opens it as a box over the owner window or, with
 * no owner, stores the text. Stored texts leave by one of three ways: setOwner with a window opens
 * them, showHeldBack runs them one after the other, and writeHeldBack prints them. Each way
 * empties the list, so no text is delivered twice.
 */
#include "window/MessageBoxes.h"

#include <QMessageBox>

#include "texts/Captions.h"
#include "texts/Catalogue.h"
#include "window/WidgetText.h"

namespace minamori {
namespace {

// A recovery that finished without a failure, and nothing else to tell: told as information,
// not as a warning. Everything else may need the user's attention.
bool isGoodNews(const Notice& notice) {
    const auto clean = [](const RecoveryDone& done) {
        return done.failed.empty() && !done.cancelled;
    };
    if (const auto* done = std::get_if<RecoveryDone>(&notice)) {
        return clean(*done);
    }
    return false;
}

QMessageBox* makeBox(std::u16string_view text, QWidget* owner,
                     QMessageBox::Icon icon = QMessageBox::Warning) {
    auto* box = new QMessageBox(icon, QString::fromUtf16(captions::kWindow), toQString(text),
                                QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);  // paths may hold "<" or "&"
    return box;
}

}  // namespace

void MessageBoxes::tell(const Notice& notice) {
    std::u16string text = messageText(notice);
    // The pointer also turns null by itself when the owner widget is destroyed, so later notices
    // are stored instead of getting a dead parent.
    if (owner_.isNull()) {
        heldBack_.push_back(std::move(text));
        return;
    }
    open(text, isGoodNews(notice) ? QMessageBox::Information : QMessageBox::Warning);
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
    // Taken out of the member first: exec runs an event loop, and a notice told meanwhile joins
    // the emptied list without disturbing this loop.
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

void MessageBoxes::open(std::u16string_view text, QMessageBox::Icon icon) {
    QMessageBox* box = makeBox(text, owner_, icon);
    // Nothing keeps the pointer and show returns at once, so the box has to delete itself when
    // closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->show();
}

}  // namespace minamori
