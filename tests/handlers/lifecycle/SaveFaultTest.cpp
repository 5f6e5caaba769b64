#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "handlers/lifecycle/Lifecycle.h"
#include "handlers/lists/ListFile.h"
#include "platform/Cp932.h"
#include "platform/FileNameCodec.h"
#include "support/FormTestBed.h"

namespace minamori::testing {
namespace {

// While it lives, no file of this process can grow past the given size, on any file system:
// a write that would pass it writes what fits and then fails (EFBIG), as a disk that fills up
// fails a write part of the way. With Excess::Kill the process is killed by SIGXFSZ at that
// write instead, as if it had crashed in the middle of writing.
class FileSizeLimit {
public:
    enum class Excess { Fails, Kill };

    FileSizeLimit(rlim_t bytes, Excess excess) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        savedHandler_ = std::signal(SIGXFSZ, excess == Excess::Fails ? SIG_IGN : SIG_DFL);
        const rlimit limit{bytes, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = SIG_DFL;
};

bool contains(const std::u16string& text, std::u16string_view part) {
    return text.find(part) != std::u16string::npos;
}

// 作業 in CP932, as the settings file holds it.
constexpr std::string_view kBaseCp932 = "\x8d\xec\x8b\xc6";

// A started window whose list 01 and settings file exist with old contents, and the save of
// new contents for either file.
class SaveFaultTest : public ::testing::Test {
protected:
    SaveFaultTest() {
        bed.baseDir.createFolder("a");
        bed.baseDir.createFile("sakujo01.txt", encodeCp932(u"古い題\r\n\r\n【A】\r\n[G]*\r\n"));
        bed.baseDir.createFile("tel-oru.ini", stored("\r\n"));
    }

    std::string stored(std::string_view rest) const {
        return bed.tmp.path() + "/" + std::string(kBaseCp932) + std::string(rest);
    }

    void start() {
        ASSERT_EQ(runStartup(bed.newForm()), StartupOutcome::ShowWindow);
        bed.messages.told.clear();
    }

    struct Save {
        const char* label;
        std::string fileName;
        std::function<void(Form1&)> prepare;  // what makes the save write new content
        std::function<void(Form1&)> save;     // as the program saves it, telling the user
        std::string newContent;
        FailedStep failedStep;  // what the user is told could not be done
    };

    std::vector<Save> saves() const {
        return {
            {"list file", "sakujo01.txt",
             [](Form1& form) {
                 form.Text4.setText(u"新しい題");
                 form.Text3.setText(u"R");
                 form.Text2.setText(u"【B】\r\n新しい*\r\n");
             },
             [](Form1& form) { saveListOrTellUser(form); },
             encodeCp932(u"新しい題\r\nR\r\n【B】\r\n新しい*\r\n\r\n"), FailedStep::SaveList},
            {"settings file", "tel-oru.ini",
             [this](Form1& form) { form.Dir1.setPath(bed.base() + u"/a"); },
             [](Form1& form) { runShutdown(form); }, stored("/a\r\n"),
             FailedStep::RememberShownFolder},
        };
    }

    FormTestBed bed;
};

TEST_F(SaveFaultTest, AWriteFailingAtAnyByteLeavesTheOldFileWholeAndTellsTheUser) {
    for (const Save& save : saves()) {
        SCOPED_TRACE(save.label);
        const std::string old = bed.baseDir.readFile(save.fileName);
        start();
        Form1& form = bed.form();
        save.prepare(form);
        const std::vector<std::string> entriesBefore = bed.baseDir.entries();

        for (std::size_t written = 0; written < save.newContent.size(); ++written) {
            SCOPED_TRACE("failing after " + std::to_string(written) + " bytes");
            bed.messages.told.clear();
            {
                const FileSizeLimit limit(written, FileSizeLimit::Excess::Fails);
                save.save(form);
            }
            EXPECT_EQ(bed.baseDir.readFile(save.fileName), old);
            EXPECT_EQ(bed.baseDir.entries(), entriesBefore);  // nothing left over
            ASSERT_EQ(bed.messages.told.size(), 1U);
            const auto* failure = std::get_if<StepFailed>(&bed.messages.told.front());
            ASSERT_NE(failure, nullptr);
            EXPECT_EQ(failure->step, save.failedStep);
            EXPECT_EQ(failure->code, ErrorCode::PathFileAccessError);
            EXPECT_TRUE(contains(failure->path, fromUtf8(save.fileName)));
        }

        bed.messages.told.clear();
        {
            // Room for exactly the new content: the save goes through.
            const FileSizeLimit limit(save.newContent.size(), FileSizeLimit::Excess::Fails);
            save.save(form);
        }
        EXPECT_EQ(bed.baseDir.readFile(save.fileName), save.newContent);
        EXPECT_TRUE(bed.messages.told.empty());
        bed.baseDir.createFile(save.fileName, old);
    }
}

TEST_F(SaveFaultTest, ACrashInTheMiddleOfAWriteLeavesTheOldFileWhole) {
    for (const Save& save : saves()) {
        SCOPED_TRACE(save.label);
        const std::string old = bed.baseDir.readFile(save.fileName);
        for (const std::size_t written :
             {std::size_t{0}, save.newContent.size() / 2, save.newContent.size() - 1}) {
            SCOPED_TRACE("crashing after " + std::to_string(written) + " bytes");
            start();
            save.prepare(bed.form());

            EXPECT_EXIT(
                {
                    const FileSizeLimit limit(written, FileSizeLimit::Excess::Kill);
                    save.save(bed.form());
                    std::_Exit(0);
                },
                ::testing::KilledBySignal(SIGXFSZ), "");

            EXPECT_EQ(bed.baseDir.readFile(save.fileName), old);
            // What the crash left behind is hidden, so no file list ever shows it.
            for (const std::string& entry : bed.baseDir.entries()) {
                EXPECT_TRUE(entry == "a" || entry == "sakujo01.txt" || entry == "tel-oru.ini" ||
                            entry.front() == '.')
                    << entry;
            }
        }
        // The next start reads the old file and removes what the crashed writes left.
        start();
        EXPECT_EQ(bed.form().ListTitle, u"古い題");
        EXPECT_EQ(bed.form().EntryCount, 8);
        EXPECT_EQ(bed.form().Dir1.path(), bed.base());
        EXPECT_EQ(bed.baseDir.entries(),
                  (std::vector<std::string>{"a", "sakujo01.txt", "tel-oru.ini"}));
    }
}

// The list and the settings file kept elsewhere (a synced folder) and linked from the working
// directory: a save killed there leaves its temporary file beside the file the link leads to,
// and the next start removes it from there.
TEST_F(SaveFaultTest, ACrashInTheMiddleOfALinkedSaveIsClearedWhereTheLinkLeads) {
    bed.tmp.createFolder("sync");
    for (const char* name : {"sakujo01.txt", "tel-oru.ini"}) {
        std::filesystem::rename(bed.baseDir.pathOf(name),
                                bed.tmp.pathOf(std::string("sync/") + name));
        std::filesystem::create_symlink("../sync/" + std::string(name), bed.baseDir.pathOf(name));
    }
    for (const Save& save : saves()) {
        SCOPED_TRACE(save.label);
        start();
        save.prepare(bed.form());

        EXPECT_EXIT(
            {
                const FileSizeLimit limit(save.newContent.size() / 2, FileSizeLimit::Excess::Kill);
                save.save(bed.form());
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGXFSZ), "");

        EXPECT_EQ(bed.tmp.entries("sync").size(), 3U);  // the two files and what the crash left
        start();
        EXPECT_EQ(bed.tmp.entries("sync"),
                  (std::vector<std::string>{"sakujo01.txt", "tel-oru.ini"}));
        EXPECT_EQ(bed.baseDir.entries(),
                  (std::vector<std::string>{"a", "sakujo01.txt", "tel-oru.ini"}));
    }
}

}  // namespace
}  // namespace minamori::testing
