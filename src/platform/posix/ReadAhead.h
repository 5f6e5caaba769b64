#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace minamori {

// The batches of a read, taken in order. The first batch is read when taken. With a thread to
// spare and more to read after it, the later batches are read on a thread of their own, ahead
// of the one taking them, so that the kernel's work of reading and the program's work on what
// was read overlap; otherwise each is read when taken. What stops the reading (a failed read)
// is thrown by the take that would have had the batch. Batch has empty().
template <typename Batch>
class ReadAhead {
public:
    // read fills the batch it is given; true when more may follow, false once the read is at
    // its end (the batch may still hold its last entries).
    ReadAhead(bool aside, std::function<bool(Batch&)> read)
        : aside_(aside), read_(std::move(read)) {}
    ~ReadAhead() {
        if (reader_.joinable()) {
            giveUp_ = true;
            reader_.join();
        }
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next batch; nothing after the last.
    std::optional<Batch> take() {
        if (!reader_.joinable()) {
            if (atEnd_) {
                return std::nullopt;
            }
            Batch batch;
            atEnd_ = !read_(batch);
            if (!atEnd_ && aside_) {
                reader_ = std::jthread([this] { readAll(); });
            }
            if (batch.empty() && atEnd_) {
                return std::nullopt;
            }
            return batch;
        }
        std::unique_lock held(lock_);
        ready_.wait(held, [this] { return !batches_.empty() || ended_; });
        if (!batches_.empty()) {
            Batch batch = std::move(batches_.front());
            batches_.pop_front();
            return batch;
        }
        if (failure_) {
            std::rethrow_exception(std::exchange(failure_, nullptr));
        }
        return std::nullopt;
    }

private:
    void readAll() {
        try {
            for (bool more = true; more;) {
                Batch batch;
                more = read_(batch) && !giveUp_;
                const std::scoped_lock held(lock_);
                if (!batch.empty()) {
                    batches_.push_back(std::move(batch));
                }
                ended_ = !more;
                ready_.notify_one();
            }
        } catch (...) {
            const std::scoped_lock held(lock_);
            failure_ = std::current_exception();
            ended_ = true;
            ready_.notify_one();
        }
    }

    bool aside_;
    std::function<bool(Batch&)> read_;
    bool atEnd_ = false;  // read on this thread: the last batch was read
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<Batch> batches_;
    bool ended_ = false;
    std::exception_ptr failure_;
    std::atomic<bool> giveUp_{false};
    std::jthread reader_;  // last: it ends before what it uses goes
};

}  // namespace minamori
