#pragma once

#include <cstddef>

namespace minamori {

// Long work of the core, for the progress the window shows. A folder read does not know its
// total beforehand: it begins with a total of 0 and tells the files found so far. The read of
// another folder may be stopped (the lists go back to the folder shown); the read of the
// folder shown again may not, since what the lists showed before is no longer true.
enum class WorkKind { Commit, Undo, Recovery, ProvisionalRename, FolderRead, FolderReadAgain };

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

// Begins work on a progress and ends it however the work ends (an exception included).
class ProgressScope {
public:
    ProgressScope(WorkProgress& progress, WorkKind kind, std::size_t total) : progress_(progress) {
        progress_.begin(kind, total);
    }
    ~ProgressScope() { progress_.end(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    // done steps are finished; true when the user asked to stop.
    bool advance(std::size_t done) { return progress_.advance(done); }

private:
    WorkProgress& progress_;
};

// Passes progress on, but nothing it watches can be stopped: a folder read is told as one of
// the folder shown again.
class UnstoppableWork : public WorkProgress {
public:
    explicit UnstoppableWork(WorkProgress& inner) : inner_(inner) {}
    void begin(WorkKind kind, std::size_t total) override {
        inner_.begin(kind == WorkKind::FolderRead ? WorkKind::FolderReadAgain : kind, total);
    }
    bool advance(std::size_t done) override {
        inner_.advance(done);
        return false;
    }
    void end() override { inner_.end(); }

private:
    WorkProgress& inner_;
};

// Work that nobody watches and nobody stops.
class NoProgress : public WorkProgress {
public:
    void begin(WorkKind, std::size_t) override {}
    bool advance(std::size_t) override { return false; }
    void end() override {}
};

}  // namespace minamori
