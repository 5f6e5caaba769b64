#include "window/TextBoxBinding.h"

#include <algorithm>
#include <cassert>
#include <memory>

#include <QSignalBlocker>

#include "controls/ModelPositions.h"
#include "window/WidgetText.h"

namespace minamori {
namespace {

// What the widget was last given by the model (in the widget's line-end form), and how the model's
// text stands to the widget's. The model's own text is kept only where its widget text does not
// give it back exactly (a lone CR, say): a list of megabytes is then not held once more.
class MultiLineState {
public:
    // The model's text changed (counted as the model notifies).
    void modelChanged() { ++modelChanges_; }

    // Brings the widget up to date with the model, unless it shows the model's text already.
    void showModel(const TextBox& model, MultiLineTextEdit& widget);

    // The user's edit, taken into the model: spliced into its text where the model holds the
    // widget's text (the change of a keystroke costs about as much as the keystroke itself),
    // else the widget's whole text converted. Either way the model ends with what the whole
    // conversion gives: its own text as it gave it when the widget shows that again, else the
    // widget's text with CR LF between lines.
    void takeEdit(TextBox& model, const MultiLineTextEdit& widget);

private:
    std::u16string shownText() const {
        return shownRoundTrips_ ? multiLineFromWidget(shownWidgetText_) : shown_;
    }

    void agreeWholly() {
        samePrefix_ = shownWidgetText_.size();
        sameSuffix_ = shownWidgetText_.size();
    }

    // Asserts (in debug builds) the rules that tie the fields below together; called after
    // every change of them (the count of the model's changes takes part in none).
    void checkInvariants() const;

    QString shownWidgetText_;  // while the user has not changed the widget, it shows this
    bool shownRoundTrips_ = true;
    std::u16string shown_;          // the model's text, unless shownRoundTrips_
    bool userTextCurrent_ = false;  // the widget no longer shows shownWidgetText_

    // How much of the widget's text is known to agree with shownWidgetText_: its first
    // samePrefix_ characters and its last sameSuffix_.
    qsizetype samePrefix_ = 0;
    qsizetype sameSuffix_ = 0;

    // Whether the model holds the widget's text with CR LF between lines (multiLineFromWidget
    // of it): the user's edits are then spliced into it, found through positions_, which also
    // knows the length of the widget's text.
    bool modelIsWidgetText_ = true;
    ModelPositions positions_;

    // The model's changes, counted as it notifies, and their count when the widget last showed
    // the model's text (none at first): the widget's own edits, once in the model, are not
    // shown again.
    unsigned modelChanges_ = 0;
    unsigned modelChangesShown_ = ~0U;
};

void MultiLineState::checkInvariants() const {
    const auto widgetLength = static_cast<qsizetype>(positions_.widgetLength());
    const qsizetype shownLength = shownWidgetText_.size();
    // The model's own text is kept exactly when the widget's does not give it back (such a
    // text holds a line break, so it is never empty).
    assert(shownRoundTrips_ == shown_.empty());
    // The parts known to agree lie within both texts.
    assert(samePrefix_ >= 0 && samePrefix_ <= shownLength && samePrefix_ <= widgetLength);
    assert(sameSuffix_ >= 0 && sameSuffix_ <= shownLength && sameSuffix_ <= widgetLength);
    // While the widget shows what the model gave, all of it is known to agree.
    assert(userTextCurrent_ || (widgetLength == shownLength && samePrefix_ == shownLength &&
                                sameSuffix_ == shownLength));
    // The model holds other than the widget's text only while the widget shows the model's own
    // text, which the widget's does not give back.
    assert(modelIsWidgetText_ || (!shownRoundTrips_ && !userTextCurrent_));
    static_cast<void>(widgetLength);
    static_cast<void>(shownLength);
}

// The first position from `from` up to `to` where widgetText differs from model's text at
// modelIndex onwards (a line end of widgetText against CR LF there), or `to` where none does.
qsizetype firstDifference(const QString& widgetText, qsizetype from, qsizetype to,
                          const std::u16string& model, std::size_t modelIndex) {
    const QStringView text(model);
    while (from < to) {
        qsizetype lineEnd = widgetText.indexOf(u'\n', from);
        if (lineEnd < 0 || lineEnd > to) {
            lineEnd = to;
        }
        const qsizetype length = lineEnd - from;
        const auto index = static_cast<qsizetype>(modelIndex);
        if (index + length > text.size() ||
            QStringView(widgetText).sliced(from, length) != text.sliced(index, length)) {
            for (qsizetype i = 0; i < length; ++i) {
                if (index + i >= text.size() || widgetText[from + i] != text[index + i]) {
                    return from + i;
                }
            }
        }
        from = lineEnd;
        modelIndex += static_cast<std::size_t>(length);
        if (from == to) {
            break;
        }
        if (model.compare(modelIndex, 2, u"\r\n") != 0) {
            return from;
        }
        ++from;
        modelIndex += 2;
    }
    return to;
}

void bindVisibility(ModelSync& sync, TextBox& model, QWidget* widget) {
    model.visibilityChanged.connect(
        sync.addView([&model, widget] { widget->setVisible(model.visible()); }));
}

void MultiLineState::takeEdit(TextBox& model, const MultiLineTextEdit& widget) {
    const MultiLineTextEdit::Edit& edit = widget.lastEdit();
    const auto oldLength = static_cast<qsizetype>(positions_.widgetLength());
    const qsizetype oldEnd = oldLength - edit.kept;
    const bool fits = edit.from >= 0 && edit.kept >= 0 && edit.from <= oldEnd;
    const qsizetype newLength = fits ? edit.from + edit.replacement.size() + edit.kept : 0;
    samePrefix_ = std::min(samePrefix_, fits ? edit.from : 0);
    sameSuffix_ = std::min(sameSuffix_, fits ? edit.kept : 0);

    if (!fits || !modelIsWidgetText_ || modelChanges_ != modelChangesShown_) {
        const QString widgetText = widget.text();
        if (widgetText == shownWidgetText_) {
            // Back to what the model gave: the model gets its own text back, exactly.
            userTextCurrent_ = false;
            agreeWholly();
            model.setText(shownText());
            modelIsWidgetText_ = shownRoundTrips_;
        } else {
            userTextCurrent_ = true;
            model.setText(multiLineFromWidget(widgetText));
            modelIsWidgetText_ = true;
        }
        positions_.reset(static_cast<std::size_t>(widgetText.size()), model.text().size());
        modelChangesShown_ = modelChanges_;
        checkInvariants();
        return;
    }

    const std::size_t modelFrom =
        positions_.modelIndex(model.text(), static_cast<std::size_t>(edit.from));
    const std::size_t modelTo =
        positions_.modelIndex(model.text(), static_cast<std::size_t>(oldEnd));
    const std::u16string added = multiLineFromWidget(edit.replacement);
    model.replace(modelFrom, modelTo - modelFrom, added);
    positions_.replaced(static_cast<std::size_t>(edit.from), static_cast<std::size_t>(oldEnd),
                        static_cast<std::size_t>(edit.replacement.size()), modelFrom, modelTo,
                        added.size());
    modelChangesShown_ = modelChanges_;

    // Whether the widget shows shownWidgetText again: the part not known to agree compared, in the
    // model's text that now holds the widget's.
    bool same = newLength == shownWidgetText_.size();
    if (same && samePrefix_ + sameSuffix_ < newLength) {
        const qsizetype to = newLength - sameSuffix_;
        const qsizetype difference = firstDifference(
            shownWidgetText_, samePrefix_, to, model.text(),
            positions_.modelIndex(model.text(), static_cast<std::size_t>(samePrefix_)));
        samePrefix_ = difference;
        same = difference == to;
    }
    if (!same) {
        userTextCurrent_ = true;
        checkInvariants();
        return;
    }
    userTextCurrent_ = false;
    agreeWholly();
    if (!shownRoundTrips_) {
        // The model's own text, which the widget's does not give back.
        model.setText(shown_);
        modelIsWidgetText_ = false;
        modelChangesShown_ = modelChanges_;
    }
    checkInvariants();
}

void MultiLineState::showModel(const TextBox& model, MultiLineTextEdit& widget) {
    if (modelChanges_ == modelChangesShown_) {
        return;  // the widget already shows what the user made
    }
    bool roundTrips = true;
    QString widgetText = multiLineWidgetText(model.text(), &roundTrips);
    const bool shownAlready =
        userTextCurrent_ ? widget.text() == widgetText : widgetText == shownWidgetText_;
    userTextCurrent_ = false;
    shownRoundTrips_ = roundTrips;
    shown_ = roundTrips ? std::u16string() : model.text();
    shownWidgetText_ = std::move(widgetText);
    agreeWholly();
    modelIsWidgetText_ = roundTrips;
    positions_.reset(static_cast<std::size_t>(shownWidgetText_.size()), model.text().size());
    modelChangesShown_ = modelChanges_;
    checkInvariants();
    if (shownAlready) {
        return;
    }
    const QSignalBlocker blocker(&widget);
    widget.showText(shownWidgetText_);
}

}  // namespace

void bindMultiLineText(ModelSync& sync, TextBox& model, MultiLineTextEdit* widget) {
    auto state = std::make_shared<MultiLineState>();
    model.changed.connect([state] { state->modelChanged(); });
    model.changed.connect(
        sync.addView([&model, widget, state] { state->showModel(model, *widget); }));
    QObject::connect(widget, &MultiLineTextEdit::edited, widget, [&sync, &model, widget, state] {
        sync.runUserAction([&] { state->takeEdit(model, *widget); });
    });
    bindVisibility(sync, model, widget);
}

void bindSingleLineText(ModelSync& sync, TextBox& model, QLineEdit* widget) {
    model.changed.connect(sync.addView([&model, widget] {
        const QString text = toQString(model.text());
        if (widget->text() == text) {
            return;
        }
        const QSignalBlocker blocker(widget);
        widget->setText(text);
    }));
    QObject::connect(widget, &QLineEdit::textEdited, widget, [&sync, &model](const QString& text) {
        sync.runUserAction([&] { model.setText(fromQString(text)); });
    });
    bindVisibility(sync, model, widget);
}

}  // namespace minamori
