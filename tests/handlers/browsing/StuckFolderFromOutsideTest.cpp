#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "handlers/browsing/FolderFromOutside.h"
#include "platform/FileNameCodec.h"
#include "platform/posix/PosixPlatform.h"
#include "support/OtherVolume.h"
#include "support/TempDir.h"

namespace minamori::testing {
namespace {

// The processes below pid (its children, theirs...), from /proc.
std::vector<pid_t> descendantsOf(pid_t pid) {
    std::vector<pid_t> found{pid};
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
                continue;
            }
            // "pid (name) state ppid ...": the name may hold blanks, so read after its ")".
            std::istringstream rest(line.substr(line.rfind(')') + 2));
            char state = 0;
            pid_t parent = 0;
            rest >> state >> parent;
            if (parent == found[i]) {
                found.push_back(static_cast<pid_t>(std::stoi(entry.path().filename().string())));
            }
        }
    }
    found.erase(found.begin());
    return found;
}

// A folder handed in from outside (the command line, a later start, a drop) on an sshfs volume
// whose server was stopped (SIGSTOP): the first look at it, which would hang for ever, is
// asked to stop between its steps and gives up when told, instead of holding the window.
TEST(StuckFolderFromOutside, TheLookAtAFolderOfAStoppedServerCanBeGivenUp) {
    TempDir dir;
    dir.createFolder("mnt");
    OtherVolume volume(OtherVolume::Kind::Sshfs, dir.pathOf("mnt"));
    if (!volume.mounted()) {
        GTEST_SKIP() << volume.whyNot();
    }
    // Made on the server's side, never looked at through the mount: no cache can answer.
    std::filesystem::create_directory(volume.servedFolder() + "/dir");
    std::ifstream pidFile(std::filesystem::path(volume.servedFolder()).parent_path() /
                          "ssh/sshd.pid");
    pid_t server = 0;
    ASSERT_TRUE(pidFile >> server);
    const std::vector<pid_t> sessions = descendantsOf(server);
    ASSERT_FALSE(sessions.empty());
    for (const pid_t session : sessions) {
        ASSERT_EQ(::kill(session, SIGSTOP), 0);
    }

    PosixPlatform platform;
    int asked = 0;
    const std::optional<std::u16string> folder = folderNamedBy(
        platform, decodeFileName(dir.pathOf("mnt/dir")), [&asked] { return ++asked == 3; });

    EXPECT_EQ(folder, std::nullopt);
    EXPECT_EQ(asked, 3);
    for (const pid_t session : sessions) {
        ::kill(session, SIGCONT);
    }
}

}  // namespace
}  // namespace minamori::testing
