#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace minamori {

// A change notification. emit() runs every connected slot synchronously, in the order they
// were connected, before it returns: a handler run by a setter completes inside that setter.
template <typename... Args>
class Signal {
public:
    using Slot = std::function<void(Args...)>;

    void connect(Slot slot) { slots_.push_back(std::move(slot)); }

    void emit(Args... args) const {
        // By index: a slot may connect further slots while it runs.
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            slots_[i](args...);
        }
    }

private:
    std::vector<Slot> slots_;
};

}  // namespace minamori
