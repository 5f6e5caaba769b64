#include <algorithm>
#include <atomic>
#include <functional>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/posix/ReadAhead.h"

namespace minamori {
namespace {

struct Numbers {
    std::vector<int> values;
    bool empty() const { return values.empty(); }
};

// A read of `batches` batches of three numbers each, counting on, that notes the thread of
// each read and throws instead of reading batch `throwAt` (1-based, 0 for never).
struct CountingRead {
    CountingRead(int batchCount, int failingRead) : batches(batchCount), throwAt(failingRead) {}

    int batches;
    int throwAt;
    std::atomic<int> reads{0};
    std::vector<std::thread::id> threads;  // one per read

    bool operator()(Numbers& batch) {
        const int n = ++reads;
        threads.push_back(std::this_thread::get_id());
        if (n == throwAt) {
            throw std::runtime_error("read failed");
        }
        if (n > batches) {
            return false;
        }
        for (int k = 0; k < 3; ++k) {
            batch.values.push_back((n - 1) * 3 + k);
        }
        return n < batches;  // the last batch says so itself
    }
};

std::vector<int> takeAll(ReadAhead<Numbers>& ahead) {
    std::vector<int> all;
    while (std::optional<Numbers> batch = ahead.take()) {
        all.insert(all.end(), batch->values.begin(), batch->values.end());
    }
    return all;
}

// Every batch in order, whether read ahead on a thread of its own or when taken; the first is
// always read by the taker, so that a read of one batch starts no thread.
TEST(ReadAheadTest, GivesEveryBatchInOrderReadAheadOrNot) {
    for (const bool aside : {false, true}) {
        for (const int batches : {0, 1, 5}) {
            SCOPED_TRACE(testing::Message() << "aside " << aside << ", batches " << batches);
            CountingRead read(batches, 0);
            std::vector<int> all;
            {
                ReadAhead<Numbers> ahead(aside, std::ref(read));
                all = takeAll(ahead);
                EXPECT_FALSE(ahead.take());  // and stays at its end
            }
            std::vector<int> expected(static_cast<std::size_t>(3 * batches));
            std::iota(expected.begin(), expected.end(), 0);
            EXPECT_EQ(all, expected);
            ASSERT_FALSE(read.threads.empty());
            EXPECT_EQ(read.threads.front(), std::this_thread::get_id());
            const bool later = read.threads.size() > 1;
            const bool allHere = std::ranges::all_of(
                read.threads, [](auto id) { return id == std::this_thread::get_id(); });
            EXPECT_EQ(allHere, !(aside && later));
            EXPECT_EQ(later, batches > 1);  // after the last batch, no read is asked for
        }
    }
}

// A read that fails reaches the taker after the batches read before it, in both ways.
TEST(ReadAheadTest, AFailedReadIsThrownAfterTheBatchesBeforeIt) {
    for (const bool aside : {false, true}) {
        SCOPED_TRACE(aside);
        CountingRead read(10, 3);
        ReadAhead<Numbers> ahead(aside, std::ref(read));
        std::vector<int> taken;
        EXPECT_THROW(
            {
                while (std::optional<Numbers> batch = ahead.take()) {
                    taken.insert(taken.end(), batch->values.begin(), batch->values.end());
                }
            },
            std::runtime_error);
        EXPECT_EQ(taken, (std::vector<int>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(read.reads.load(), 3);
    }
}

// A taker that stops early ends the reading ahead after the batch in hand, however much more
// there is to read.
TEST(ReadAheadTest, AnEndedTakeStopsTheReadingAhead) {
    std::atomic<int> reads{0};
    {
        ReadAhead<Numbers> ahead(true, [&reads](Numbers& batch) {
            batch.values.push_back(++reads);
            return true;  // for ever
        });
        ASSERT_TRUE(ahead.take());
        ASSERT_TRUE(ahead.take());
    }
    // Here only once the reading ended: a read for ever would hold the destructor.
    EXPECT_GE(reads.load(), 2);
}

}  // namespace
}  // namespace minamori
