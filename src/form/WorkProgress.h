#pragma once

#include <cstddef>

namespace minamori {

// Long work of the core, for the progress the window shows.
enum class WorkKind { Commit, Undo, Recovery };

// What the core tells of long work as it goes, and how the user stops it. The core calls
// advance between two steps (after each rename), never in the middle of one; the window shows
// a progress dialog with a Cancel button once the work has run for a while, and keeps itself
// painted in the meantime.
class WorkProgress {
public:
    virtual ~WorkProgress() = default;
    virtual void begin(WorkKind kind, std::size_t total) = 0;
    // done steps of total are finished; true when the user asked to stop.
    virtual bool advance(std::size_t done) = 0;
    virtual void end() = 0;
};

// Work that nobody watches and nobody stops.
class NoProgress : public WorkProgress {
public:
    void begin(WorkKind, std::size_t) override {}
    bool advance(std::size_t) override { return false; }
    void end() override {}
};

}  // namespace minamori
