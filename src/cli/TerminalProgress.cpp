#include "cli/TerminalProgress.h"

#include <string>
#include <utility>

#include "cli/NameOutput.h"
#include "texts/Catalogue.h"
#include "texts/NumberText.h"

namespace minamori::cli {
namespace {

// Back to the start of the line, and everything to its end erased.
constexpr char kClearLine[] = "\r\x1b[K";

std::u16string workText(WorkKind kind, std::size_t done) {
    switch (kind) {
        case WorkKind::Commit:
            return progressText(JournalKind::Commit, false);
        case WorkKind::Undo:
            return progressText(JournalKind::Undo, false);
        case WorkKind::Recovery:
            return progressText(JournalKind::Commit, true);
        case WorkKind::ProvisionalRename:
            return kProvisionalRenameProgressText;
        case WorkKind::FolderRead:
        case WorkKind::FolderReadAgain:
            return folderReadProgressText(done);
    }
    return {};
}

}  // namespace

TerminalProgress::TerminalProgress(std::ostream& terminal, bool enabled,
                                   std::function<bool()> stopRequested, Clock::duration delay,
                                   Clock::duration redrawInterval)
    : terminal_(terminal),
      enabled_(enabled),
      stopRequested_(std::move(stopRequested)),
      start_(Clock::now()),
      delay_(delay),
      redrawInterval_(redrawInterval) {}

TerminalProgress::~TerminalProgress() {
    clear();
}

void TerminalProgress::setFolder(std::size_t index, std::size_t count) {
    folder_ = index;
    folders_ = count;
    draw();
}

void TerminalProgress::begin(WorkKind kind, std::size_t total) {
    kind_ = kind;
    total_ = total;
    done_ = 0;
    working_ = true;
    draw();
}

bool TerminalProgress::advance(std::size_t done) {
    done_ = done;
    draw();
    // Asked on each call, whether or not draw() wrote anything; an empty stopRequested_ means no
    // stop.
    return stopRequested_ && stopRequested_();
}

void TerminalProgress::end() {
    // The line stays on the terminal until the next drawing or clear().
    working_ = false;
}

void TerminalProgress::clear() {
    if (shown_) {
        terminal_ << kClearLine << std::flush;
        shown_ = false;
    }
}

void TerminalProgress::draw() {
    if (!enabled_) {
        return;
    }
    const Clock::time_point now = Clock::now();
    if (now - start_ < delay_ || (shown_ && now - lastDrawn_ < redrawInterval_)) {
        return;
    }
    lastDrawn_ = now;
    std::u16string line;
    if (folders_ > 0) {
        line += u"[" + countText(folder_) + u"/" + countText(folders_) + u"] ";
    }
    if (working_) {
        line += workText(kind_, done_);
        if (total_ > 0) {
            line += u" " + countText(done_) + u" / " + countText(total_);
        }
    }
    terminal_ << kClearLine << messageBytes(line) << std::flush;
    shown_ = true;
}

}  // namespace minamori::cli
