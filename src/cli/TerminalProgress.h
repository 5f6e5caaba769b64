#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

#include "rules/WorkProgress.h"

namespace minamori::cli {

// The progress line of minamori-cli on standard error: once the command has run for half a
// second, one line, drawn again in place at most ten times a second, saying which folder of
// how many is being worked on and how far the work in it is. Off (nothing written at all)
// unless standard error is a terminal. Told to stop (an interrupt, see stopRequested), it makes
// the work stop between two steps, as the window's Cancel does.
class TerminalProgress : public WorkProgress {
public:
    using Clock = std::chrono::steady_clock;

    TerminalProgress(std::ostream& terminal, bool enabled, std::function<bool()> stopRequested,
                     Clock::duration delay = std::chrono::milliseconds(500),
                     Clock::duration redrawInterval = std::chrono::milliseconds(100));
    ~TerminalProgress() override;
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // The folder now worked on: the index-th (from 1) of count.
    void setFolder(std::size_t index, std::size_t count);

    void begin(WorkKind kind, std::size_t total) override;
    bool advance(std::size_t done) override;
    void end() override;

    // Takes the line away, so that other output starts on a clean line; the next step draws
    // it again.
    void clear();

private:
    void draw();

    std::ostream& terminal_;
    bool enabled_;
    std::function<bool()> stopRequested_;
    Clock::time_point start_;
    Clock::duration delay_;
    Clock::duration redrawInterval_;
    Clock::time_point lastDrawn_{};
    bool shown_ = false;
    std::size_t folder_ = 0;
    std::size_t folders_ = 0;
    WorkKind kind_ = WorkKind::ProvisionalRename;
    std::size_t done_ = 0;
    std::size_t total_ = 0;
    bool working_ = false;
};

}  // namespace minamori::cli
