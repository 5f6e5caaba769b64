/*
 * Counts how deeply user actions are nested, and by that count pushes a model change to its widget
 * now or only marks the view stale. When the count is back at zero, the stale views are pushed and
 * then the after hook runs. The state sits behind a shared pointer, so a running action can
 * outlive the ModelSync that started it.
 */
#include "window/ModelSync.h"

#include <exception>
#include <utility>

#include "texts/Notice.h"

namespace minamori {

struct ModelSync::State {
    struct View {
        Push push;
        bool stale = false;
    };

    explicit State(UserMessages& messages_) : messages(messages_) {}

    void changed(std::size_t index) {
        if (index >= views.size()) {
            return;  // the widgets are gone
        }
        if (actionDepth > 0) {
            views[index].stale = true;
            return;
        }
        views[index].push();
    }

    void pushStale() {
        // Pushes only write widgets; they never change a model, so one pass is enough.
        for (auto& view : views) {
            if (!view.stale) {
                continue;
            }
            view.stale = false;
            view.push();
        }
    }

    UserMessages& messages;
    std::vector<View> views;
    std::function<void()> beforeUserAction;
    std::function<void()> afterUserAction;
    int actionDepth = 0;
};

ModelSync::ModelSync(UserMessages& messages) : state_(std::make_shared<State>(messages)) {}

ModelSync::~ModelSync() {
    // An action still running (the one that closed the window) must not push into widgets
    // that are gone.
    state_->views.clear();
}

std::function<void()> ModelSync::addView(Push push) {
    const std::size_t index = state_->views.size();
    state_->views.push_back({std::move(push)});
    // Holds the state weakly, so a notification still connected to a model does not keep it alive.
    // The index stays right because views are only appended, or cleared all at once.
    return [weak = std::weak_ptr<State>(state_), index] {
        if (const auto state = weak.lock()) {
            state->changed(index);
        }
    };
}

bool ModelSync::inUserAction() const {
    return state_->actionDepth > 0;
}

void ModelSync::runUserAction(const std::function<void()>& action) {
    const std::shared_ptr<State> state = state_;  // the action may close the window
    ++state->actionDepth;
    try {
        // The depth is already raised here, so 1 means outermost. A nested call takes it from 1 to
        // 2 and back, running neither hook and pushing nothing.
        if (state->actionDepth == 1 && state->beforeUserAction) {
            state->beforeUserAction();
        }
        action();
    } catch (const std::exception& error) {
        state->messages.tell(noticeOfEscapedException(error));
    }
    // Also reached after a caught exception, so model changes made before the throw still get to
    // the widgets.
    --state->actionDepth;
    if (state->actionDepth == 0) {
        state->pushStale();
        if (state->afterUserAction) {
            state->afterUserAction();
        }
    }
}

void ModelSync::setBeforeUserAction(std::function<void()> hook) {
    state_->beforeUserAction = std::move(hook);
}

void ModelSync::setAfterUserAction(std::function<void()> hook) {
    state_->afterUserAction = std::move(hook);
}

void ModelSync::pushAll() {
    for (auto& view : state_->views) {
        // Cleared so that an action still running does not push the same view again at its end.
        view.stale = false;
        view.push();
    }
}

}  // namespace minamori
