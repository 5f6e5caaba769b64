#include "window/TextBoxBinding.h"

#include <memory>

#include <QSignalBlocker>
#include <QTextDocument>

#include "window/WidgetText.h"

namespace minamori {
namespace {

// What the widget was last given by the model, and what the model was last given by the
// widget, so that neither side is rewritten with its own value.
struct MultiLineState {
    std::u16string shown;
    std::u16string fromUser;
    bool userTextCurrent = false;
};

QString widgetForm(const QPlainTextEdit* widget) {
    return rawTextAsWidgetForm(widget->document()->toRawText());
}

void bindVisibility(ModelSync& sync, TextBox& model, QWidget* widget) {
    model.visibilityChanged.connect(
        sync.addView([&model, widget] { widget->setVisible(model.visible()); }));
}

}  // namespace

void bindMultiLineText(ModelSync& sync, TextBox& model, QPlainTextEdit* widget) {
    auto state = std::make_shared<MultiLineState>();
    model.changed.connect(sync.addView([&model, widget, state] {
        if (state->userTextCurrent && model.text() == state->fromUser) {
            return;  // the widget already shows what the user made
        }
        state->userTextCurrent = false;
        state->shown = model.text();
        const QString form = multiLineWidgetForm(model.text());
        if (widgetForm(widget) == form) {
            return;
        }
        const QSignalBlocker blocker(widget);
        widget->setPlainText(form);
    }));
    QObject::connect(widget, &QPlainTextEdit::textChanged, widget, [&sync, &model, widget, state] {
        sync.runUserAction([&] {
            const QString form = widgetForm(widget);
            if (form == multiLineWidgetForm(state->shown)) {
                // Back to what the model gave: the model gets its own text back, exactly.
                state->userTextCurrent = false;
                model.setText(state->shown);
                return;
            }
            state->fromUser = multiLineFromWidget(form);
            state->userTextCurrent = true;
            model.setText(state->fromUser);
        });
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
