// Arbitrary bytes as tel-oru.ini at start-up, on a machine with a second volume, a volume
// that is not ready, a folder that cannot be read and folders with names CP932 can and cannot
// hold. The start must always succeed here (BaseDir is usable), end in the remembered folder
// when it can be read and in BaseDir otherwise, with the file list showing that folder, and
// never hang (libFuzzer's time-out). A shutdown and a second start then come back to the
// same folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "controls/NameOrder.h"
#include "form/Form1.h"
#include "handlers/lifecycle/Lifecycle.h"
#include "platform/Cp932.h"
#include "platform/LineSplitting.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"
#include "support/MemoryPlatform.h"
#include "support/RecordingMessages.h"
#include "wiring/Handlers.h"

namespace {

using minamori::Form1;
using minamori::testing::MemoryPlatform;

constexpr char16_t kBaseFolder[] = u"/home/user";

void buildMachine(MemoryPlatform& platform) {
    platform.addVolume(u"/");
    platform.addVolume(u"/mnt/data");
    platform.addVolume(u"/media/usb", u"", false);
    platform.addFolder(u"/home/user/写真");
    platform.addFolder(u"/home/user/café");
    platform.addFolder(u"/mnt/data/files");
    platform.addFolder(u"/media/usb/photos");
    platform.addFolder(u"/srv/locked", MemoryPlatform::Access::Unreadable);
    platform.putFile(u"/home/user/写真", u"a.jpg", "a");
    platform.putFile(u"/mnt/data/files", u"b.txt", "b");
    platform.putFile(kBaseFolder, u"sakujo01.txt", "\r\n\r\n\r\n");
    platform.setWorkingDirectory(kBaseFolder);
}

// The folder's files as the file list shows them. The settings file is left out: the start-up
// may create it after the file list read the folder, and the list shows it from the next read.
std::vector<std::u16string> filesShown(std::vector<std::u16string> files) {
    std::erase(files, u"tel-oru.ini");
    return minamori::shownNames(std::move(files));
}

bool isReadableFolder(MemoryPlatform& platform, const std::u16string& folder) {
    try {
        platform.checkFolder(folder);
        platform.listFiles(folder);
        return true;
    } catch (const minamori::PlatformError&) {
        return false;
    }
}

// The folder a start-up with this settings file content must show.
std::u16string expectedFolder(MemoryPlatform& platform, const std::string& settings) {
    const std::u16string text = minamori::decodeCp932(settings);
    const auto lines = minamori::splitLines(text);
    if (lines.empty()) {
        return kBaseFolder;
    }
    const std::u16string remembered(lines.front());
    // A path the system would refuse as too long names no folder, even where a ".." later in
    // it would take the over-long name away again.
    if (!minamori::isAbsolutePath(remembered) || minamori::exceedsPathLimits(remembered)) {
        return kBaseFolder;
    }
    const std::u16string folder = minamori::normalizeFolderPath(remembered);
    return isReadableFolder(platform, folder) ? folder : kBaseFolder;
}

// Starts a window over the platform and checks where it ended.
void startAndCheck(MemoryPlatform& platform, const std::u16string& expected,
                   std::u16string* shownFolder) {
    minamori::testing::RecordingMessages messages;
    Form1 form(platform, messages);
    minamori::connectHandlers(form);
    FUZZ_CHECK(minamori::runStartup(form) == minamori::StartupOutcome::ShowWindow);
    FUZZ_CHECK(messages.told.empty());
    FUZZ_CHECK(form.BaseDir == u"/home/user/");
    FUZZ_CHECK(form.Dir1.path() == expected);
    FUZZ_CHECK(form.File1.path() == form.Dir1.path());
    FUZZ_CHECK(filesShown(form.File1.items()) == filesShown(platform.listFiles(form.File1.path())));
    FUZZ_CHECK(form.LastGoodPath.empty() || form.LastGoodPath == form.Dir1.path());
    FUZZ_CHECK(form.ListNumber == 1 && form.Label9.caption() == u"1");
    FUZZ_CHECK(form.PendingRename == 0);
    minamori::runShutdown(form);
    FUZZ_CHECK(messages.told.empty());
    *shownFolder = form.File1.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string settings(minamori::fuzzing::bytesOf(data, size));
    MemoryPlatform platform;
    buildMachine(platform);
    platform.putFile(kBaseFolder, u"tel-oru.ini", settings);

    std::u16string shown;
    startAndCheck(platform, expectedFolder(platform, settings), &shown);
    // The shutdown wrote the folder shown; a folder that CP932 cannot hold comes back with "?"
    // in place of those characters, names no folder, and the next start is in BaseDir.
    const bool survives = minamori::decodeCp932(minamori::encodeCp932(shown)) == shown;
    std::u16string shownAgain;
    startAndCheck(platform, survives ? shown : kBaseFolder, &shownAgain);
    return 0;
}
