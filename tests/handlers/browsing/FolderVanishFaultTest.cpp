#include <exception>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "handlers/lifecycle/Lifecycle.h"
#include "handlers/rename/Commit.h"
#include "handlers/rename/ProvisionalRename.h"
#include "platform/Cp932.h"
#include "platform/FileNameCodec.h"
#include "support/FaultPlatform.h"
#include "support/FormTestBed.h"
#include "wiring/Handlers.h"

namespace minamori::testing {
namespace {

// The folder reads of a handler, before any of which the folders can change.
const std::set<Operation> kFolderReads = {Operation::CheckFolder, Operation::ListFiles,
                                          Operation::ListSubfolders};

// A bed with files to rename in 作業/a and on the second volume in vol/sub, and list 01
// stripping 【A】; the window starts in the folder given.
struct Scene {
    explicit Scene(std::string_view startFolder) : platform(static_cast<Platform&>(bed.platform)) {
        bed.baseDir.createFolder("a");
        bed.baseDir.createFile("a/【A】x.txt");
        bed.tmp.createFolder("vol/sub/deep");
        bed.tmp.createFiles({"vol/sub/【A】v.txt", "vol/w.txt"});
        bed.baseDir.createFile("sakujo01.txt", encodeCp932(u"\r\n\r\n【A】\r\n"));
        bed.baseDir.createFile("tel-oru.ini",
                               encodeCp932(bed.path(startFolder)) + std::string("\r\n"));
        connectHandlers(form);
    }

    void removeFolder(std::string_view relative) const {
        std::filesystem::remove_all(bed.tmp.pathOf(relative));
    }
    void makeVolumeUnready() { bed.makeUnready(bed.path("vol")); }

    // As the window runs a user action: a failure that escapes the handlers is told.
    void runAsTheWindowDoes(const std::function<void()>& action) {
        try {
            action();
        } catch (const std::exception& error) {
            bed.messages.told.push_back(noticeOfEscapedException(error));
        }
    }

    FormTestBed bed;
    // Just before the folder read numbered `at` of the handler, something happens to the
    // folders, as another program or a pulled cable would do in the middle of it.
    FaultPlatform platform;
    Form1 form{platform, bed.messages};
};

const std::string kA = std::string(FormTestBed::kBase) + "/a";

TEST(FolderVanishFault, AFolderOrDriveLostAtAnyPointOfAHandlerLeavesTheListsOnAReadableFolder) {
    using Step = std::function<void(Scene&)>;
    const Step removeA = [](Scene& scene) { scene.removeFolder(kA); };
    const Step volumeUnready = [](Scene& scene) { scene.makeVolumeUnready(); };
    const Step renameAndCommit = [](Scene& scene) {
        onCommand1Click(scene.form);
        onCommand2Click(scene.form);
    };
    const struct {
        const char* label;
        std::string startFolder;  // relative to the bed
        Step happen;
        Step action;  // nothing: the start-up itself
    } kCases[] = {
        {"opening a folder that is deleted meanwhile", std::string(FormTestBed::kBase), removeA,
         [](Scene& scene) { scene.form.Dir1.setPath(scene.bed.path(kA)); }},
        {"opening a folder whose drive goes unready meanwhile", std::string(FormTestBed::kBase),
         volumeUnready, [](Scene& scene) { scene.form.Dir1.setPath(scene.bed.path("vol/sub")); }},
        {"picking a drive that goes unready meanwhile", std::string(FormTestBed::kBase),
         volumeUnready,
         [](Scene& scene) { scene.form.Drive1.setDrive(scene.bed.volumeAt("vol")); }},
        {"leaving a folder of a drive that goes unready meanwhile", "vol/sub", volumeUnready,
         [](Scene& scene) { scene.form.Dir1.setPath(scene.bed.base()); }},
        {"committing in a folder that is deleted meanwhile", kA, removeA, renameAndCommit},
        {"committing on a drive that goes unready meanwhile", "vol/sub", volumeUnready,
         renameAndCommit},
        {"starting in a folder whose drive goes unready meanwhile", "vol/sub/deep", volumeUnready,
         nullptr},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        // The loss comes before the first folder read of the handler, before the second, ...,
        // up to a run that ends before the point is reached.
        for (int at = 1;; ++at) {
            SCOPED_TRACE("lost before read " + std::to_string(at));
            Scene scene(row.startFolder);
            const auto happen = [&] { row.happen(scene); };
            if (!row.action) {
                scene.platform.beforeCall(kFolderReads, at, happen);
            }
            StartupOutcome outcome = StartupOutcome::CannotStart;
            scene.runAsTheWindowDoes([&] { outcome = runStartup(scene.form); });
            if (row.action) {
                ASSERT_EQ(outcome, StartupOutcome::ShowWindow);
                scene.platform.beforeCall(kFolderReads, at, happen);
                scene.runAsTheWindowDoes([&] { row.action(scene); });
            }

            const Form1& form = scene.form;
            EXPECT_EQ(form.File1.path(), form.Dir1.path());
            EXPECT_NO_THROW(scene.bed.platform.checkFolder(form.Dir1.path()))
                << toUtf8(form.Dir1.path());
            if (!row.action) {
                EXPECT_EQ(outcome, StartupOutcome::ShowWindow);
            }
            if (!scene.platform.happened()) {
                break;
            }
        }
    }
}

}  // namespace
}  // namespace minamori::testing
