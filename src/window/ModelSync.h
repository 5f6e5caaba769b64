#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "form/UserMessages.h"

namespace minamori {

// Keeps the widgets in step with the control models of Form1.
//
// A user action (a click, a keystroke) runs through runUserAction: it changes a model, the
// handlers it triggers run to their end, and only then is every widget whose model changed
// brought up to date, once. So a handler that appends a thousand lines to a text box updates
// the widget once, and a widget is never rewritten while the user's own edit is being applied.
// Model changes made outside a user action (start-up, tests) reach the widgets at once.
class ModelSync {
public:
    using Push = std::function<void()>;

    explicit ModelSync(UserMessages& messages);
    ~ModelSync();
    ModelSync(const ModelSync&) = delete;
    ModelSync& operator=(const ModelSync&) = delete;

    // Registers how one widget shows its model. The returned notification is to be connected
    // to the model's change signals; it stays harmless after this object is gone.
    std::function<void()> addView(Push push);

    // Runs action; any exception escaping it is told to the user instead of unwinding into
    // the toolkit. Nested calls fold into the outermost one.
    void runUserAction(const std::function<void()>& action);

    // Called at the start of every outermost user action, before the action itself.
    void setBeforeUserAction(std::function<void()> hook);

    // Called at the end of every outermost user action, once the widgets are up to date.
    void setAfterUserAction(std::function<void()> hook);

    // Brings every widget up to date (once, after the widgets were built).
    void pushAll();

    // Whether a user action is running (this call comes from inside it).
    bool inUserAction() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace minamori
