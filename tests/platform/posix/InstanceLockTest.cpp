#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/PlatformError.h"
#include "platform/posix/PosixPlatform.h"
#include "support/PlatformExpectations.h"
#include "support/TempDir.h"

namespace minamori {
namespace {

using testing::expectPlatformError;
using testing::TempDir;

PosixPlatform::Options lockAt(const std::string& path) {
    PosixPlatform::Options options;
    options.lockPath = path;
    return options;
}

TEST(InstanceLockTest, TheLockLastsAsLongAsItsHolder) {
    TempDir dir;
    auto first = std::make_unique<PosixPlatform>(lockAt(dir.pathOf("minamori.lock")));
    EXPECT_FALSE(first->anotherInstanceRunning());
    EXPECT_FALSE(first->anotherInstanceRunning());  // the holder is no other instance

    PosixPlatform second(lockAt(dir.pathOf("minamori.lock")));
    EXPECT_TRUE(second.anotherInstanceRunning());

    first.reset();
    PosixPlatform third(lockAt(dir.pathOf("minamori.lock")));
    EXPECT_FALSE(third.anotherInstanceRunning());

    PosixPlatform apart(lockAt(dir.pathOf("other.lock")));
    EXPECT_FALSE(apart.anotherInstanceRunning());
}

// Whether a request waits on the descriptor, without waiting for one.
bool requestWaits(int descriptor) {
    pollfd watched{.fd = descriptor, .events = POLLIN, .revents = 0};
    return ::poll(&watched, 1, 0) == 1 && (watched.revents & POLLIN) != 0;
}

TEST(InstanceLockTest, ALaterInstanceAsksTheHolderToComeForward) {
    TempDir dir;
    const std::string lock = dir.pathOf("minamori.lock");
    auto first = std::make_unique<PosixPlatform>(lockAt(lock));
    PosixPlatform second(lockAt(lock));
    EXPECT_EQ(first->comeForwardRequestDescriptor(), -1);  // not the holder yet
    ASSERT_FALSE(first->anotherInstanceRunning());
    ASSERT_TRUE(second.anotherInstanceRunning());
    const int requests = first->comeForwardRequestDescriptor();
    ASSERT_GE(requests, 0);
    EXPECT_EQ(second.comeForwardRequestDescriptor(), -1);
    EXPECT_FALSE(requestWaits(requests));
    EXPECT_FALSE(first->takeComeForwardRequests());

    second.askRunningInstanceToComeForward();
    second.askRunningInstanceToComeForward();
    EXPECT_TRUE(requestWaits(requests));
    EXPECT_TRUE(first->takeComeForwardRequests());  // both at once
    EXPECT_FALSE(requestWaits(requests));
    EXPECT_FALSE(first->takeComeForwardRequests());

    // The holder gone, its socket goes too; asking nobody does nothing.
    first.reset();
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"minamori.lock"});
    second.askRunningInstanceToComeForward();
}

// An instance that ended without removing its socket (killed) leaves it behind; the next
// holder listens there all the same.
TEST(InstanceLockTest, TheNextHolderReplacesASocketLeftBehind) {
    TempDir dir;
    const std::string lock = dir.pathOf("minamori.lock");
    {
        const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = PosixPlatform::socketPathFor(lock);
        std::copy(path.begin(), path.end(), address.sun_path);
        ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(stale);
    }
    PosixPlatform first(lockAt(lock));
    PosixPlatform second(lockAt(lock));
    ASSERT_FALSE(first.anotherInstanceRunning());
    ASSERT_TRUE(second.anotherInstanceRunning());
    second.askRunningInstanceToComeForward();
    EXPECT_TRUE(first.takeComeForwardRequests());
}

// A file planted under the socket's name in a shared folder is neither removed nor used; the
// lock works as ever, only nobody can ask this instance to come forward.
TEST(InstanceLockTest, AFileInThePlaceOfTheSocketIsLeftAlone) {
    TempDir dir;
    dir.createFile("minamori.socket", "planted");
    PosixPlatform first(lockAt(dir.pathOf("minamori.lock")));
    EXPECT_FALSE(first.anotherInstanceRunning());
    EXPECT_EQ(first.comeForwardRequestDescriptor(), -1);
    EXPECT_FALSE(first.takeComeForwardRequests());
    EXPECT_EQ(dir.readFile("minamori.socket"), "planted");
}

TEST(InstanceLockTest, TheSocketLiesBesideTheLock) {
    EXPECT_EQ(PosixPlatform::socketPathFor("/run/user/1000/minamori-1000.lock"),
              "/run/user/1000/minamori-1000.socket");
    EXPECT_EQ(PosixPlatform::socketPathFor("/tmp/lockfile"), "/tmp/lockfile.socket");
}

TEST(InstanceLockTest, ALockFileThatCannotBeMadeIsReported) {
    TempDir dir;
    PosixPlatform platform(lockAt(dir.pathOf("missing/minamori.lock")));
    expectPlatformError(ErrorCode::FileNotFound, [&] { platform.anotherInstanceRunning(); });
}

// Sets an environment variable for as long as it lives.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            previous_ = old;
        }
        if (value == nullptr) {
            ::unsetenv(name);
            return;
        }
        ::setenv(name, value, 1);
    }
    ~ScopedEnvironment() {
        if (previous_) {
            ::setenv(name_, previous_->c_str(), 1);
            return;
        }
        ::unsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(InstanceLockTest, TheDefaultLockLivesInTheRuntimeFolderWhenThereIsOne) {
    TempDir dir;
    const std::string name = "/minamori-" + std::to_string(::getuid()) + ".lock";
    {
        const ScopedEnvironment runtime("XDG_RUNTIME_DIR", dir.path().c_str());
        EXPECT_EQ(PosixPlatform::defaultLockPath(), dir.path() + name);
    }
    {
        const ScopedEnvironment runtime("XDG_RUNTIME_DIR", dir.pathOf("missing").c_str());
        EXPECT_EQ(PosixPlatform::defaultLockPath(), "/tmp" + name);
    }
    {
        const ScopedEnvironment runtime("XDG_RUNTIME_DIR", nullptr);
        EXPECT_EQ(PosixPlatform::defaultLockPath(), "/tmp" + name);
    }
}

}  // namespace
}  // namespace minamori
