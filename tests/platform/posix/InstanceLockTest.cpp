#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/PlatformError.h"
#include "platform/posix/InstanceLockPlace.h"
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
    EXPECT_EQ(PosixPlatform::socketPathFor("/tmp/minamori-1000/instance.lock"),
              "/tmp/minamori-1000/instance.socket");
    EXPECT_EQ(PosixPlatform::socketPathFor("/tmp/lockfile"), "/tmp/lockfile.socket");
}

TEST(InstanceLockTest, ALockFileThatCannotBeMadeIsReported) {
    TempDir dir;
    PosixPlatform platform(lockAt(dir.pathOf("missing/minamori.lock")));
    expectPlatformError(ErrorCode::FileNotFound, [&] { platform.anotherInstanceRunning(); });
}

// The places of the lock inside a TempDir: "run" (a runtime folder), "tmp" (the shared
// temporary folder, open to everyone) and "home".
class LockPlaceTest : public ::testing::Test {
public:  // the table's set-ups reach the places
    LockPlaceTest() {
        dir_.createFolder("run");
        dir_.createFolder("tmp");
        dir_.createFolder("home");
        ::chmod(dir_.pathOf("run").c_str(), 0700);
        ::chmod(dir_.pathOf("tmp").c_str(), 01777);
        ::chmod(dir_.pathOf("home").c_str(), 0755);
        places_.runtimeFolder = dir_.pathOf("run");
        places_.sharedTemp = dir_.pathOf("tmp");
        places_.home = dir_.pathOf("home");
    }

    std::string ownFolder() const { return dir_.pathOf("tmp/minamori-" + uid_); }

    TempDir dir_;
    LockPlaces places_;
    const std::string uid_ = std::to_string(::getuid());
};

TEST_F(LockPlaceTest, TheLockLivesOnlyWhereNoOtherUserCanWrite) {
    const struct {
        const char* name;
        std::function<void(LockPlaceTest&)> prepare;
        std::string expected;  // relative to the TempDir
    } kCases[] = {
        {"a private runtime folder", [](LockPlaceTest&) {}, "run/minamori-" + uid_ + ".lock"},
        {"no runtime folder: a private folder made in the temporary folder",
         [](LockPlaceTest& t) { t.places_.runtimeFolder.clear(); },
         "tmp/minamori-" + uid_ + "/instance.lock"},
        {"a runtime folder that others may enter",
         [](LockPlaceTest& t) { ::chmod(t.places_.runtimeFolder.c_str(), 0755); },
         "tmp/minamori-" + uid_ + "/instance.lock"},
        {"the private folder left from an earlier start",
         [](LockPlaceTest& t) {
             t.places_.runtimeFolder.clear();
             ::mkdir(t.ownFolder().c_str(), 0700);
         },
         "tmp/minamori-" + uid_ + "/instance.lock"},
        {"a folder planted under its name, open to all",
         [](LockPlaceTest& t) {
             t.places_.runtimeFolder.clear();
             ::mkdir(t.ownFolder().c_str(), 0700);
             ::chmod(t.ownFolder().c_str(), 0777);
         },
         "home/.minamori-" + uid_ + ".lock"},
        {"a link planted under its name",
         [](LockPlaceTest& t) {
             t.places_.runtimeFolder.clear();
             ::symlink(t.dir_.pathOf("run").c_str(), t.ownFolder().c_str());
         },
         "home/.minamori-" + uid_ + ".lock"},
        {"a file planted under its name",
         [](LockPlaceTest& t) {
             t.places_.runtimeFolder.clear();
             t.dir_.createFile("tmp/minamori-" + t.uid_);
         },
         "home/.minamori-" + uid_ + ".lock"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(ownFolder());
        places_.runtimeFolder = dir_.pathOf("run");
        ::chmod(places_.runtimeFolder.c_str(), 0700);
        c.prepare(*this);

        EXPECT_EQ(privateLockPath(places_, ::getuid()), dir_.pathOf(c.expected));
    }
}

// Only a test run as root can hand a folder to another user; elsewhere the planted folders
// above stand for it.
TEST_F(LockPlaceTest, AFolderOfAnotherUserUnderItsNameIsNotUsed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to plant a folder owned by another user";
    }
    places_.runtimeFolder.clear();
    ASSERT_EQ(::mkdir(ownFolder().c_str(), 0700), 0);
    ASSERT_EQ(::chown(ownFolder().c_str(), 65534, 65534), 0);
    EXPECT_EQ(privateLockPath(places_, ::getuid()),
              dir_.pathOf("home/.minamori-" + uid_ + ".lock"));

    // Nor a runtime folder or a home of another user.
    places_.home = ownFolder();
    expectPlatformError(ErrorCode::PermissionDenied, [&] { privateLockPath(places_, ::getuid()); });
    places_.runtimeFolder = ownFolder();
    expectPlatformError(ErrorCode::PermissionDenied, [&] { privateLockPath(places_, ::getuid()); });
}

// Makes the file and holds an exclusive lock on it until the object goes: as another user
// (nobody, 65534) in a child process when the test runs as root, else in this process.
class PlantedLock {
public:
    explicit PlantedLock(const std::string& path) {
        int ready[2];
        if (::geteuid() != 0 || ::pipe(ready) != 0) {
            fd_ = ::open(path.c_str(), O_RDONLY | O_CREAT, 0600);
            held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            const bool done = ::setgid(65534) == 0 && ::setuid(65534) == 0;
            const int fd = done ? ::open(path.c_str(), O_RDONLY | O_CREAT, 0600) : -1;
            const char answer = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            [[maybe_unused]] const auto written = ::write(ready[1], &answer, 1);
            ::pause();  // holds the lock until killed
            ::_exit(0);
        }
        ::close(ready[1]);
        char answer = 'n';
        held_ = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~PlantedLock() {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    PlantedLock(const PlantedLock&) = delete;
    PlantedLock& operator=(const PlantedLock&) = delete;

    bool held() const { return held_; }

private:
    pid_t child_ = -1;
    int fd_ = -1;
    bool held_ = false;
};

// Another user who holds a lock on the old, predictable name in the shared temporary folder
// no longer keeps the user's instances from starting; two instances of the user still find
// each other, whatever their working directories.
TEST_F(LockPlaceTest, ALockPlantedInTheSharedTemporaryFolderHoldsNoInstanceBack) {
    places_.runtimeFolder.clear();
    ::chmod(dir_.path().c_str(), 0755);  // the other user reaches the temporary folder
    const PlantedLock planted(dir_.pathOf("tmp/minamori-" + uid_ + ".lock"));
    ASSERT_TRUE(planted.held());

    PosixPlatform::Options options;
    options.lockPlaces = places_;
    PosixPlatform first(options);
    PosixPlatform second(options);
    EXPECT_FALSE(first.anotherInstanceRunning());
    EXPECT_TRUE(second.anotherInstanceRunning());
}

TEST_F(LockPlaceTest, WithoutAPrivatePlaceTheTestFailsWithPermissionDenied) {
    places_.runtimeFolder.clear();
    places_.home.clear();
    dir_.createFile("tmp/minamori-" + uid_);
    PosixPlatform::Options options;
    options.lockPlaces = places_;
    PosixPlatform platform(options);
    expectPlatformError(ErrorCode::PermissionDenied, [&] { platform.anotherInstanceRunning(); });
}

}  // namespace
}  // namespace minamori
