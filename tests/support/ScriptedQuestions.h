#pragma once

#include <cstddef>
#include <vector>

#include "form/UserQuestions.h"
#include "rules/WorkProgress.h"

namespace minamori::testing {

// Answers the core's questions as scripted, and keeps what was asked.
class ScriptedQuestions : public UserQuestions {
public:
    bool confirmUndo(std::size_t fileCount, std::size_t folderCount) override {
        undoCounts.push_back(fileCount);
        undoFolderCounts.push_back(folderCount);
        return undoAnswer;
    }
    RecoveryChoice askRecovery(const UnfinishedWork& work) override {
        recoveries.push_back(work);
        return recoveryAnswer;
    }

    bool undoAnswer = true;
    RecoveryChoice recoveryAnswer = RecoveryChoice::Leave;
    std::vector<std::size_t> undoCounts;
    std::vector<std::size_t> undoFolderCounts;
    std::vector<UnfinishedWork> recoveries;
};

// Progress that the user stops once stopAfter steps are done (never when 0), keeping what it
// was told.
class StoppingProgress : public WorkProgress {
public:
    explicit StoppingProgress(std::size_t stopAfter = 0) : stopAfter_(stopAfter) {}

    void begin(WorkKind kind, std::size_t total) override {
        kinds.push_back(kind);
        totals.push_back(total);
    }
    bool advance(std::size_t done) override {
        lastDone = done;
        return stopAfter_ != 0 && done >= stopAfter_;
    }
    void end() override { ++ended; }

    std::vector<WorkKind> kinds;
    std::vector<std::size_t> totals;
    std::size_t lastDone = 0;
    int ended = 0;

private:
    std::size_t stopAfter_;
};

}  // namespace minamori::testing
