#include "window/TextBoxBinding.h"

#include <memory>

#include <QSignalBlocker>

#include "window/WidgetText.h"

namespace minamori {
namespace {

// What the widget was last given by the model (in the widget's form), and what the model was
// last given by the widget, so that neither side is rewritten with its own value. The model's
// own text is kept only where its widget form does not give it back exactly (a lone CR, say):
// a list of megabytes is then not held once more.
struct MultiLineState {
    QString shownForm;  // while the user has not changed the widget, it shows this
    bool shownRoundTrips = true;
    std::u16string shown;  // the model's text, unless shownRoundTrips
    std::u16string fromUser;
    bool userTextCurrent = false;

    std::u16string shownText() const {
        return shownRoundTrips ? multiLineFromWidget(shownForm) : shown;
    }
};

void bindVisibility(ModelSync& sync, TextBox& model, QWidget* widget) {
    model.visibilityChanged.connect(
        sync.addView([&model, widget] { widget->setVisible(model.visible()); }));
}

}  // namespace

void bindMultiLineText(ModelSync& sync, TextBox& model, MultiLineTextEdit* widget) {
    auto state = std::make_shared<MultiLineState>();
    model.changed.connect(sync.addView([&model, widget, state] {
        if (state->userTextCurrent && model.text() == state->fromUser) {
            return;  // the widget already shows what the user made
        }
        bool roundTrips = true;
        QString form = multiLineWidgetForm(model.text(), &roundTrips);
        const bool shownAlready =
            state->userTextCurrent ? widget->text() == form : form == state->shownForm;
        state->userTextCurrent = false;
        state->shownRoundTrips = roundTrips;
        state->shown = roundTrips ? std::u16string() : model.text();
        state->shownForm = std::move(form);
        if (shownAlready) {
            return;
        }
        const QSignalBlocker blocker(widget);
        widget->showText(state->shownForm);
    }));
    QObject::connect(widget, &MultiLineTextEdit::edited, widget, [&sync, &model, widget, state] {
        sync.runUserAction([&] {
            const QString form = widget->text();
            if (form == state->shownForm) {
                // Back to what the model gave: the model gets its own text back, exactly.
                state->userTextCurrent = false;
                model.setText(state->shownText());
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
