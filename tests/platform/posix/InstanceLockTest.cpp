#include <cstdlib>
#include <memory>
#include <optional>
#include <unistd.h>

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
