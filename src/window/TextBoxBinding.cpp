#include "window/TextBoxBinding.h"

#include <algorithm>
#include <memory>

#include <QSignalBlocker>

#include "controls/ModelPositions.h"
#include "window/WidgetText.h"

namespace minamori {
namespace {

// What the widget was last given by the model (in the widget's line-end form), and how the model's
// text stands to the widget's. The model's own text is kept only where its widget text does not
// give it back exactly (a lone CR, say): a list of megabytes is then not held once more.
struct MultiLineState {
    QString shownWidgetText;  // while the user has not changed the widget, it shows this
    bool shownRoundTrips = true;
    std::u16string shown;          // the model's text, unless shownRoundTrips
    bool userTextCurrent = false;  // the widget no longer shows shownWidgetText

    // How much of the widget's text is known to agree with shownWidgetText: its first samePrefix
    // characters and its last sameSuffix.
    qsizetype samePrefix = 0;
    qsizetype sameSuffix = 0;

    // Whether the model holds the widget's text with CR LF between lines (multiLineFromWidget
    // of it): the user's edits are then spliced into it, found through positions.
    bool modelIsWidgetText = true;
    ModelPositions positions;

    // The model's changes, counted as it notifies, and their count when the widget last showed
    // the model's text (none at first): the widget's own edits, once in the model, are not
    // shown again.
    unsigned modelChanges = 0;
    unsigned modelChangesShown = ~0U;

    std::u16string shownText() const {
        return shownRoundTrips ? multiLineFromWidget(shownWidgetText) : shown;
    }

    void agreeWholly() {
        samePrefix = shownWidgetText.size();
        sameSuffix = shownWidgetText.size();
    }
};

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

// The user's edit, taken into the model: spliced into its text where the model holds the
// widget's text (the change of a keystroke costs about as much as the keystroke itself),
// else the widget's whole text converted. Either way the model ends with what the whole
// conversion gives: its own text as it gave it when the widget shows that again, else the
// widget's text with CR LF between lines.
void takeEdit(MultiLineState& state, TextBox& model, const MultiLineTextEdit& widget) {
    const MultiLineTextEdit::Edit& edit = widget.lastEdit();
    const auto oldLength = static_cast<qsizetype>(state.positions.widgetLength());
    const qsizetype oldEnd = oldLength - edit.kept;
    const bool fits = edit.from >= 0 && edit.kept >= 0 && edit.from <= oldEnd;
    const qsizetype newLength = fits ? edit.from + edit.replacement.size() + edit.kept : 0;
    state.samePrefix = std::min(state.samePrefix, fits ? edit.from : 0);
    state.sameSuffix = std::min(state.sameSuffix, fits ? edit.kept : 0);

    if (!fits || !state.modelIsWidgetText || state.modelChanges != state.modelChangesShown) {
        const QString widgetText = widget.text();
        if (widgetText == state.shownWidgetText) {
            // Back to what the model gave: the model gets its own text back, exactly.
            state.userTextCurrent = false;
            state.agreeWholly();
            model.setText(state.shownText());
            state.modelIsWidgetText = state.shownRoundTrips;
        } else {
            state.userTextCurrent = true;
            model.setText(multiLineFromWidget(widgetText));
            state.modelIsWidgetText = true;
        }
        state.positions.reset(static_cast<std::size_t>(widgetText.size()), model.text().size());
        state.modelChangesShown = state.modelChanges;
        return;
    }

    const std::size_t modelFrom =
        state.positions.modelIndex(model.text(), static_cast<std::size_t>(edit.from));
    const std::size_t modelTo =
        state.positions.modelIndex(model.text(), static_cast<std::size_t>(oldEnd));
    const std::u16string added = multiLineFromWidget(edit.replacement);
    model.replace(modelFrom, modelTo - modelFrom, added);
    state.positions.replaced(static_cast<std::size_t>(edit.from), static_cast<std::size_t>(oldEnd),
                             static_cast<std::size_t>(edit.replacement.size()), modelFrom, modelTo,
                             added.size());
    state.modelChangesShown = state.modelChanges;

    // Whether the widget shows shownWidgetText again: the part not known to agree compared, in the
    // model's text that now holds the widget's.
    bool same = newLength == state.shownWidgetText.size();
    if (same && state.samePrefix + state.sameSuffix < newLength) {
        const qsizetype to = newLength - state.sameSuffix;
        const qsizetype difference = firstDifference(
            state.shownWidgetText, state.samePrefix, to, model.text(),
            state.positions.modelIndex(model.text(), static_cast<std::size_t>(state.samePrefix)));
        state.samePrefix = difference;
        same = difference == to;
    }
    if (!same) {
        state.userTextCurrent = true;
        return;
    }
    state.userTextCurrent = false;
    state.agreeWholly();
    if (!state.shownRoundTrips) {
        // The model's own text, which the widget's does not give back.
        model.setText(state.shown);
        state.modelIsWidgetText = false;
        state.modelChangesShown = state.modelChanges;
    }
}

}  // namespace

void bindMultiLineText(ModelSync& sync, TextBox& model, MultiLineTextEdit* widget) {
    auto state = std::make_shared<MultiLineState>();
    model.changed.connect([state] { ++state->modelChanges; });
    model.changed.connect(sync.addView([&model, widget, state] {
        if (state->modelChanges == state->modelChangesShown) {
            return;  // the widget already shows what the user made
        }
        bool roundTrips = true;
        QString widgetText = multiLineWidgetText(model.text(), &roundTrips);
        const bool shownAlready = state->userTextCurrent ? widget->text() == widgetText
                                                         : widgetText == state->shownWidgetText;
        state->userTextCurrent = false;
        state->shownRoundTrips = roundTrips;
        state->shown = roundTrips ? std::u16string() : model.text();
        state->shownWidgetText = std::move(widgetText);
        state->agreeWholly();
        state->modelIsWidgetText = roundTrips;
        state->positions.reset(static_cast<std::size_t>(state->shownWidgetText.size()),
                               model.text().size());
        state->modelChangesShown = state->modelChanges;
        if (shownAlready) {
            return;
        }
        const QSignalBlocker blocker(widget);
        widget->showText(state->shownWidgetText);
    }));
    QObject::connect(widget, &MultiLineTextEdit::edited, widget, [&sync, &model, widget, state] {
        sync.runUserAction([&] { takeEdit(*state, model, *widget); });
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
