#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/PlatformError.h"
#include "platform/posix/StateFolder.h"
#include "support/PlatformExpectations.h"
#include "support/TempDir.h"

namespace minamori {
namespace {

using testing::expectPlatformError;
using testing::TempDir;

// Sets an environment variable (or unsets it, for nothing) for as long as it lives.
class ScopedVariable {
public:
    // The old value is copied into a string before the new one is set, as setenv may change or
    // release the memory that getenv points to.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        set(value);
    }
    // With no old value this unsets the variable again, so unset and empty are kept apart.
    ~ScopedVariable() { set(old_); }
    // A copy would put the old value back a second time, at a moment of its own.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Nothing and an empty string differ: the first removes the variable, the second leaves it set
    // to "". The cases below use both.
    void set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

    // Just the pointer is kept, and the destructor still uses it, so the name must outlive this
    // object. String literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(StateFolderTest, TheStateFolderFollowsTheXdgRules) {
    const struct {
        const char* name;
        std::optional<std::string> stateHome;
        std::optional<std::string> home;
        // Empty when neither variable gives a place for the folder.
        std::string folder;
    } kCases[] = {
        {"XDG_STATE_HOME", "/s", "/h", "/s/minamori"},
        {"no XDG_STATE_HOME", std::nullopt, "/h", "/h/.local/state/minamori"},
        {"a relative XDG_STATE_HOME is ignored", "state", "/h", "/h/.local/state/minamori"},
        {"an empty one too", "", "/h", "/h/.local/state/minamori"},
        {"neither", std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Both variables are restored at the end of each pass, so no row sees the values of the
        // one before or the settings of the user running the tests.
        const ScopedVariable stateHome("XDG_STATE_HOME", c.stateHome);
        const ScopedVariable home("HOME", c.home);
        EXPECT_EQ(stateFolderFromEnvironment(), c.folder);
    }
}

mode_t modeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    // Drops the file type but keeps the setuid, setgid and sticky bits, so equality with 0700 also
    // demands that those are clear.
    return status.st_mode & 07777;
}

// Made with its parents, each closed to others; a folder that others may write to is refused,
// as a journal kept there could be replaced by anyone.
TEST(StateFolderTest, TheFolderIsMadePrivateAndAFolderOthersMayWriteToIsRefused) {
    TempDir dir;
    makePrivateFolder(dir.pathOf("home/.local/state/minamori"));
    EXPECT_EQ(modeOf(dir.pathOf("home/.local/state")), 0700U);
    EXPECT_EQ(modeOf(dir.pathOf("home/.local/state/minamori")), 0700U);
    makePrivateFolder(dir.pathOf("home/.local/state/minamori"));  // already there: nothing to do

    dir.createFolder("shared");
    ASSERT_EQ(::chmod(dir.pathOf("shared").c_str(), 0777), 0);
    expectPlatformError(ErrorCode::FolderOpenToOthers,
                        [&] { makePrivateFolder(dir.pathOf("shared")); });
    if (::geteuid() == 0) {  // only root can give a folder away
        dir.createFolder("foreign");
        ASSERT_EQ(::chown(dir.pathOf("foreign").c_str(), 65534, static_cast<gid_t>(-1)), 0);
        expectPlatformError(ErrorCode::FolderNotOwn,
                            [&] { makePrivateFolder(dir.pathOf("foreign")); });
    }
    dir.createFile("file", "");
    expectPlatformError(ErrorCode::PathNotFound,
                        [&] { makePrivateFolder(dir.pathOf("file/minamori")); });
}

}  // namespace
}  // namespace minamori
