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
#include "platform/posix/InstanceSocket.h"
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
    EXPECT_FALSE(first->takeComeForwardRequests().asked);

    second.askRunningInstanceToComeForward(u"");
    second.askRunningInstanceToComeForward(u"");
    EXPECT_TRUE(requestWaits(requests));
    EXPECT_TRUE(first->takeComeForwardRequests().asked);  // both at once
    EXPECT_FALSE(requestWaits(requests));
    EXPECT_FALSE(first->takeComeForwardRequests().asked);

    // The holder gone, its socket goes too; asking nobody does nothing.
    first.reset();
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"minamori.lock"});
    second.askRunningInstanceToComeForward(u"");
}

// A later start hands over the folder it was given: any bytes of a name, the last of several
// requests winning; a request without one only asks to come forward.
TEST(InstanceLockTest, ALaterInstanceHandsOverTheFolderToOpen) {
    TempDir dir;
    const std::string lock = dir.pathOf("minamori.lock");
    PosixPlatform first(lockAt(lock));
    PosixPlatform second(lockAt(lock));
    ASSERT_FALSE(first.anotherInstanceRunning());
    ASSERT_TRUE(second.anotherInstanceRunning());

    const std::u16string folder = u"/home/u/ダウンロード/a b\n" + std::u16string{char16_t(0xDCE9)};
    second.askRunningInstanceToComeForward(folder);
    Platform::ComeForwardRequests taken = first.takeComeForwardRequests();
    EXPECT_TRUE(taken.asked);
    EXPECT_EQ(taken.folderToOpen, folder);

    second.askRunningInstanceToComeForward(u"/first");
    second.askRunningInstanceToComeForward(u"/second");
    taken = first.takeComeForwardRequests();
    EXPECT_TRUE(taken.asked);
    EXPECT_EQ(taken.folderToOpen, u"/second");

    second.askRunningInstanceToComeForward(u"");
    taken = first.takeComeForwardRequests();
    EXPECT_TRUE(taken.asked);
    EXPECT_EQ(taken.folderToOpen, u"");
}

// A connection that is made and never sends (eight of them, as many as the queue takes) holds
// nothing up: taking the requests reads only what has arrived, a real request among them is
// served at once, and a silent one whose message arrives later is a request then.
TEST(InstanceLockTest, ConnectionsThatNeverSendHoldNothingUp) {
    TempDir dir;
    const std::string lock = dir.pathOf("minamori.lock");
    PosixPlatform first(lockAt(lock));
    PosixPlatform second(lockAt(lock));
    ASSERT_FALSE(first.anotherInstanceRunning());
    ASSERT_TRUE(second.anotherInstanceRunning());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = PosixPlatform::socketPathFor(lock);
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    std::vector<int> silent;
    for (int i = 0; i < 8; ++i) {
        const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(
            ::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        silent.push_back(connection);
    }

    const int requests = first.comeForwardRequestDescriptor();
    ASSERT_TRUE(requestWaits(requests));
    Platform::ComeForwardRequests taken = first.takeComeForwardRequests();
    EXPECT_FALSE(taken.asked);  // none of them has said anything yet
    EXPECT_FALSE(requestWaits(requests));

    second.askRunningInstanceToComeForward(u"/real");
    taken = first.takeComeForwardRequests();
    EXPECT_TRUE(taken.asked);
    EXPECT_EQ(taken.folderToOpen, u"/real");

    // The first silent one speaks at last and closes: the descriptor tells, and it is taken.
    ASSERT_EQ(::write(silent[0], "/late", 5), 5);
    ::close(silent[0]);
    EXPECT_TRUE(requestWaits(requests));
    taken = first.takeComeForwardRequests();
    EXPECT_TRUE(taken.asked);
    EXPECT_EQ(taken.folderToOpen, u"/late");
    for (std::size_t i = 1; i < silent.size(); ++i) {
        ::close(silent[i]);
    }
}

mode_t modeOf(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

// The socket is made only in a folder private to the user, with mode 0600: beside the lock
// when the lock's folder is private, else in the next private place; where the path would be
// too long for a socket address (a runtime folder of 95 characters), the next place too.
TEST(InstanceLockTest, TheSocketIsMadeOnlyInAPrivateFolderWhereItsPathFits) {
    TempDir dir;
    const std::string uid = std::to_string(::getuid());
    dir.createFolder("shared");
    dir.createFolder("tmp");
    // A runtime folder whose path is 95 characters long.
    std::string longRuntime = dir.pathOf("run");
    longRuntime += std::string(95 - longRuntime.size(), 'r');
    ASSERT_EQ(longRuntime.size(), 95U);
    ASSERT_EQ(::mkdir(longRuntime.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(dir.pathOf("run2").c_str(), 0700), 0);
    ::chmod(dir.pathOf("shared").c_str(), 0755);

    const struct {
        const char* name;
        std::string lockPath;  // "" for the user's private place
        std::string runtime;
        std::string socket;  // where it lies
    } kCases[] = {
        {"beside the lock in a private folder", dir.pathOf("minamori.lock"), dir.pathOf("run2"),
         dir.pathOf("minamori.socket")},
        {"a lock in a folder others may enter: the runtime folder", dir.pathOf("shared/m.lock"),
         dir.pathOf("run2"), dir.pathOf("run2") + "/minamori-" + uid + ".socket"},
        {"a runtime folder of 95 characters: the user's folder in the temporary folder", "",
         longRuntime, dir.pathOf("tmp") + "/minamori-" + uid + "/instance.socket"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        PosixPlatform::Options options;
        options.lockPath = c.lockPath;
        options.lockPlaces.runtimeFolder = c.runtime;
        options.lockPlaces.sharedTemp = dir.pathOf("tmp");
        options.lockPlaces.home = dir.pathOf("shared");
        PosixPlatform first(options);
        PosixPlatform second(options);
        ASSERT_FALSE(first.anotherInstanceRunning());
        ASSERT_TRUE(second.anotherInstanceRunning());
        EXPECT_TRUE(S_ISSOCK(modeOf(c.socket)));
        EXPECT_EQ(modeOf(c.socket) & 07777, 0600U);
        second.askRunningInstanceToComeForward(u"/folder");
        const Platform::ComeForwardRequests taken = first.takeComeForwardRequests();
        EXPECT_TRUE(taken.asked);
        EXPECT_EQ(taken.folderToOpen, u"/folder");
    }
    // No socket was made in the folder others may enter.
    EXPECT_EQ(dir.entries("shared"), std::vector<std::string>{"m.lock"});
}

// A connection of another user is closed before anything is read from it: no request, no
// folder. Run as root only (the test takes another user's identity in a child process).
TEST(InstanceLockTest, ConnectionsFromOtherUsersAreClosedUnread) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to connect as another user";
    }
    TempDir dir;
    const std::string lock = dir.pathOf("minamori.lock");
    PosixPlatform first(lockAt(lock));
    ASSERT_FALSE(first.anotherInstanceRunning());
    const std::string socketPath = PosixPlatform::socketPathFor(lock);
    // Opened up on purpose, as a careless umask and folder would leave it.
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(socketPath.c_str(), 0777);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(2);
        }
        callInstanceSocket(socketPath, "/home/victim/thesis");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(requestWaits(first.comeForwardRequestDescriptor()));
    const Platform::ComeForwardRequests taken = first.takeComeForwardRequests();
    EXPECT_FALSE(taken.asked);
    EXPECT_EQ(taken.folderToOpen, u"");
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
    second.askRunningInstanceToComeForward(u"");
    EXPECT_TRUE(first.takeComeForwardRequests().asked);
}

// A file planted under the socket's name in a shared folder is neither removed nor used; the
// lock works as ever, only nobody can ask this instance to come forward.
TEST(InstanceLockTest, AFileInThePlaceOfTheSocketIsLeftAlone) {
    TempDir dir;
    dir.createFile("minamori.socket", "planted");
    PosixPlatform first(lockAt(dir.pathOf("minamori.lock")));
    EXPECT_FALSE(first.anotherInstanceRunning());
    EXPECT_EQ(first.comeForwardRequestDescriptor(), -1);
    EXPECT_FALSE(first.takeComeForwardRequests().asked);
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
