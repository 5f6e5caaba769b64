#pragma once

#include <exception>
#include <optional>
#include <vector>

#include "platform/Platform.h"

namespace minamori {

// The mounted volumes, read at most once per user action however many controls and handlers
// ask: a commit's refresh alone asks seven times, and the mount table is the same throughout.
// Within an action the first reading is kept to its end; outside any action every call reads
// afresh. A reading that fails is kept as well, and fails each later call of the action alike.
class VolumeSnapshot {
public:
    explicit VolumeSnapshot(Platform& platform) : platform_(platform) {}
    VolumeSnapshot(const VolumeSnapshot&) = delete;
    VolumeSnapshot& operator=(const VolumeSnapshot&) = delete;

    std::vector<Volume> volumes();

    // A user action under way, from construction to destruction. Nested actions fold into the
    // outermost one, whose end forgets the reading.
    class Action {
    public:
        explicit Action(VolumeSnapshot& snapshot);
        ~Action();
        Action(const Action&) = delete;
        Action& operator=(const Action&) = delete;

    private:
        VolumeSnapshot& snapshot_;
    };

private:
    Platform& platform_;
    int depth_ = 0;
    std::optional<std::vector<Volume>> kept_;
    std::exception_ptr failure_;
};

}  // namespace minamori
