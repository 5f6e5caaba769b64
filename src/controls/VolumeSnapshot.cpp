/*
 * Counts nested actions and lets the first reading, or its exception, answer later calls until the
 * count is back at zero.
 */
#include "controls/VolumeSnapshot.h"

#include <exception>

namespace minamori {

std::vector<Volume> VolumeSnapshot::volumes() {
    if (depth_ == 0) {
        return platform_.volumes();
    }
    if (failure_) {
        std::rethrow_exception(failure_);
    }
    if (!kept_) {
        try {
            kept_ = platform_.volumes();
        } catch (...) {
            // kept_ stays empty after a throw, so failure_ is what stops a second reading.
            failure_ = std::current_exception();
            throw;
        }
    }
    return *kept_;
}

VolumeSnapshot::Action::Action(VolumeSnapshot& snapshot) : snapshot_(snapshot) {
    ++snapshot_.depth_;
}

VolumeSnapshot::Action::~Action() {
    if (--snapshot_.depth_ == 0) {
        snapshot_.kept_.reset();
        snapshot_.failure_ = nullptr;
    }
}

}  // namespace minamori
