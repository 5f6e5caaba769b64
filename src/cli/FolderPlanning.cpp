#include "cli/FolderPlanning.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>

namespace minamori::cli {
namespace {

// Work that nobody watches, stopped when asked.
class StoppableWork : public WorkProgress {
public:
    explicit StoppableWork(const std::function<bool()>& stop) : stop_(stop) {}
    void begin(WorkKind, std::size_t) override {}
    bool advance(std::size_t) override { return stop_ && stop_(); }
    void end() override {}

private:
    const std::function<bool()>& stop_;
};

PlannedFolder planOne(Platform& platform, const NamingRule& rule, const WalkedFolder& folder,
                      const std::u16string& workDir, WorkProgress& progress) {
    PlannedFolder planned;
    try {
        planned.plan =
            planFolder(platform, rule, folder.path, folder.folder->identity(), workDir, progress);
    } catch (const PlatformError& error) {
        planned.error = error;
    }
    return planned;
}

}  // namespace

std::vector<PlannedFolder> planFolders(Platform& platform, const NamingRule& rule,
                                       const std::vector<WalkedFolder>& folders,
                                       const std::u16string& workDir, TerminalProgress& progress,
                                       const std::function<bool()>& stop, unsigned threads) {
    std::vector<PlannedFolder> planned(folders.size());
    const std::size_t workers = std::min<std::size_t>(threads, folders.size());
    const auto cancel = [&](std::size_t k) {
        planned[k].plan.folder = folders[k].path;
        planned[k].plan.cancelled = true;
    };
    if (workers <= 1) {
        for (std::size_t k = 0; k < folders.size(); ++k) {
            if (stop && stop()) {
                cancel(k);
                continue;
            }
            progress.setFolder(k + 1, folders.size());
            planned[k] = planOne(platform, rule, folders[k], workDir, progress);
            if (planned[k].plan.cancelled) {
                for (std::size_t later = k + 1; later < folders.size(); ++later) {
                    cancel(later);
                }
                break;
            }
        }
        return planned;
    }

    // Each worker takes the next folder not taken yet; the calling thread draws the progress
    // meanwhile, and rethrows what no plan can hold (a failed allocation).
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::condition_variable changed;
    std::size_t finished = 0;
    std::exception_ptr failure;
    StoppableWork stoppable(stop);
    const auto work = [&] {
        for (std::size_t k = next++; k < folders.size(); k = next++) {
            if (stop && stop()) {
                cancel(k);
            } else {
                try {
                    planned[k] = planOne(platform, rule, folders[k], workDir, stoppable);
                } catch (...) {
                    const std::scoped_lock held(lock);
                    failure = std::current_exception();
                    next = folders.size();
                }
            }
            const std::scoped_lock held(lock);
            ++finished;
            changed.notify_one();
        }
    };
    {
        std::vector<std::jthread> pool;
        pool.reserve(workers);
        for (std::size_t t = 0; t < workers; ++t) {
            pool.emplace_back(work);
        }
        std::unique_lock held(lock);
        while (finished < folders.size() && !failure) {
            progress.setFolder(finished, folders.size());
            changed.wait_for(held, std::chrono::milliseconds(100));
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return planned;
}

}  // namespace minamori::cli
