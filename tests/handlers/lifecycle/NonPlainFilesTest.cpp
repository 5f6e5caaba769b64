#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <variant>

#include <gtest/gtest.h>

#include "handlers/lifecycle/Lifecycle.h"
#include "platform/FileNameCodec.h"
#include "support/FormTestBed.h"

namespace minamori::testing {
namespace {

// A list file or the settings file that is no plain file: a named pipe no program writes to
// (reading it would wait for ever) or a link to an endless device (reading it would never
// end). The start-up ends and tells the user why it cannot go on.
TEST(NonPlainFiles, AListOrSettingsFileThatIsNoPlainFileEndsTheStartWithAMessage) {
    const struct {
        const char* label;
        const char* fileName;
        bool pipe;        // else a link to /dev/zero
        FailedStep step;  // the start-up step that fails
    } kCases[] = {
        {"settings file is a named pipe", "tel-oru.ini", true, FailedStep::StartReadSettings},
        {"list file is a named pipe", "sakujo01.txt", true, FailedStep::StartLoadList},
        {"settings file links to an endless device", "tel-oru.ini", false,
         FailedStep::StartReadSettings},
        {"list file links to an endless device", "sakujo01.txt", false, FailedStep::StartLoadList},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        FormTestBed bed;
        const std::string path = bed.baseDir.pathOf(row.fileName);
        if (row.pipe) {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else {
            std::filesystem::create_symlink("/dev/zero", path);
        }

        EXPECT_EQ(runStartup(bed.newForm()), StartupOutcome::CannotStart);

        ASSERT_EQ(bed.messages.told.size(), 1U);
        const auto* failure = std::get_if<StepFailed>(&bed.messages.told.front());
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(failure->step, row.step);
        EXPECT_TRUE(failure->path.ends_with(fromUtf8(row.fileName)));
    }
}

// The instance lock lies in a folder others may write to (/tmp when there is no runtime
// folder); a named pipe planted under its name must not hold the start-up for ever.
TEST(NonPlainFiles, AnInstanceLockThatIsANamedPipeDoesNotHoldTheStartUp) {
    FormTestBed bed;
    ASSERT_EQ(::mkfifo(bed.tmp.pathOf("instance.lock").c_str(), 0600), 0);

    EXPECT_EQ(runStartup(bed.newForm()), StartupOutcome::ShowWindow);
    EXPECT_TRUE(bed.messages.told.empty());
}

}  // namespace
}  // namespace minamori::testing
