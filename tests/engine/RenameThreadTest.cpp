// A job of one folder on several threads: its renames run on a thread of their own while the
// calling thread tells their progress. It renames what one thread renames, and a stop told
// through progress ends it after the rename in progress, as on one thread.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/JournalFiles.h"
#include "engine/RenameEngine.h"
#include "platform/FileNameCodec.h"
#include "platform/posix/PosixPlatform.h"
#include "rules/Journal.h"
#include "rules/WorkProgress.h"
#include "support/FaultPlatform.h"
#include "support/TempDir.h"

namespace minamori {
namespace {

// f0 -> g0, f1 -> f0, f2 -> g2, f3 -> f2, ...: a file takes the name the one before it gives
// up, so that only the pairs' order makes the job possible.
std::vector<RenamePair> chainedPairs(std::size_t count) {
    std::vector<RenamePair> pairs;
    const auto name = [](char16_t letter, std::size_t number) {
        return letter + decodeFileName(std::to_string(number));
    };
    for (std::size_t i = 0; i < count; ++i) {
        pairs.push_back({name(u'f', i), i % 2 == 0 ? name(u'g', i) : name(u'f', i - 1)});
    }
    return pairs;
}

// Where progress was told from, and a stop asked once the renames reach a given one.
class WatchedProgress : public WorkProgress {
public:
    void begin(WorkKind, std::size_t) override { threads.push_back(std::this_thread::get_id()); }
    bool advance(std::size_t done) override {
        threads.push_back(std::this_thread::get_id());
        lastDone = done;
        return answer ? answer() : false;
    }
    void end() override { threads.push_back(std::this_thread::get_id()); }

    std::function<bool()> answer;
    std::vector<std::thread::id> threads;
    std::size_t lastDone = 0;
};

class RenameThread : public ::testing::Test {
protected:
    RenameThread() : posix_(temp_.platformOptions()), platform_(posix_) {
        temp_.createFolder("work");
        temp_.createFolder("files");
        for (const RenamePair& pair : chainedPairs(kFiles)) {
            temp_.createFile("files/" + encodeFileName(pair.from), encodeFileName(pair.from));
        }
        platform_.keepCalls = false;
    }

    EngineRun commit(WorkProgress& progress, unsigned threads) {
        const std::unique_ptr<HeldFolder> held = platform_.holdFolder(temp_.path16Of("files"));
        std::vector<FolderRenames> folders;
        folders.push_back({held.get(), temp_.path16Of("files"), chainedPairs(kFiles)});
        return commitJob(platform_, temp_.path16Of("work"), std::move(folders), progress, threads);
    }

    std::optional<Journal> journal() const {
        return parseJournal(temp_.readFile("work/" + encodeFileName(kJournalFileName)));
    }

    static constexpr std::size_t kFiles = 6;
    testing::TempDir temp_;
    PosixPlatform posix_;
    testing::FaultPlatform platform_;
};

TEST_F(RenameThread, RenamesOnAThreadOfItsOwnWhatOneThreadRenames) {
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::thread::id> renamedOn;
    platform_.beforeCall({testing::Operation::Rename}, 0,
                         [&renamedOn] { renamedOn.push_back(std::this_thread::get_id()); });
    WatchedProgress progress;

    const EngineRun run = commit(progress, 4);

    ASSERT_EQ(run.verdict, EngineRun::Verdict::Done);
    EXPECT_EQ(run.count(PairOutcome::Renamed), kFiles);
    ASSERT_EQ(renamedOn.size(), kFiles);
    for (const std::thread::id thread : renamedOn) {
        EXPECT_NE(thread, caller);
    }
    for (const std::thread::id thread : progress.threads) {
        EXPECT_EQ(thread, caller);
    }
    EXPECT_EQ(progress.lastDone, kFiles);
    const std::vector<std::string> renamed{"f0", "f2", "f4", "g0", "g2", "g4"};
    EXPECT_EQ(temp_.entries("files"), renamed);
    const std::optional<Journal> written = journal();
    ASSERT_TRUE(written.has_value());
    EXPECT_TRUE(written->finished);
    EXPECT_FALSE(written->cancelled);
    EXPECT_EQ(written->renamedCount(), kFiles);
}

TEST_F(RenameThread, AStopEndsTheJobAfterTheRenameInProgress) {
    // The third rename waits until the calling thread has been told the stop and has told
    // progress once more since, so that the stop is asked while that rename is under way.
    std::atomic<bool> inThird{false};
    std::atomic<bool> stopAsked{false};
    std::atomic<bool> released{false};
    platform_.beforeCall({testing::Operation::Rename}, 3, [&] {
        inThird = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!released && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    WatchedProgress progress;
    progress.answer = [&] {
        if (stopAsked) {
            released = true;
        } else if (inThird) {
            stopAsked = true;
            return true;
        }
        return false;
    };

    const EngineRun run = commit(progress, 4);

    ASSERT_TRUE(released) << "the third rename was never reached";
    EXPECT_TRUE(run.cancelled);
    EXPECT_EQ(run.reached, 3U);
    for (std::size_t pair = 0; pair < kFiles; ++pair) {
        EXPECT_EQ(run.results[pair].outcome,
                  pair < 3 ? PairOutcome::Renamed : PairOutcome::NotReached)
            << pair;
    }
    const std::vector<std::string> afterThree{"f0", "f3", "f4", "f5", "g0", "g2"};
    EXPECT_EQ(temp_.entries("files"), afterThree);
    const std::optional<Journal> written = journal();
    ASSERT_TRUE(written.has_value());
    EXPECT_TRUE(written->finished);
    EXPECT_TRUE(written->cancelled);
    EXPECT_EQ(written->renamedCount(), 3U);
}

}  // namespace
}  // namespace minamori
