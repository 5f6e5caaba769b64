// Only the program's own journals are acted on. A file under a journal's name that another user
// could have put there or could write, that is no plain file, or that is no journal of this
// program (a relative folder, a hop name of another form, a huge or cut file) is left exactly
// as it is, nothing is renamed for it, and the user is told once at start-up, with its path.
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/JournalFiles.h"
#include "handlers/rename/StartupRecovery.h"
#include "handlers/rename/Undo.h"
#include "platform/FileNameCodec.h"
#include "rules/Journal.h"
#include "support/FormTestBed.h"
#include "support/ScriptedQuestions.h"

namespace minamori {
namespace {

using testing::FormTestBed;
using testing::ScriptedQuestions;
using Files = std::vector<std::string>;
namespace fs = std::filesystem;

// An unfinished commit of the victim's folder: thesis.tex was to become ".thesis.tex~", and
// the hop name is the victim's file.
JournalHead plantedHead(const FormTestBed& bed, const std::u16string& hop) {
    JournalHead head;
    head.id = "0123456789abcdef";
    head.folder = bed.folder();
    struct stat folder {};
    EXPECT_EQ(::stat(bed.baseDir.pathOf("files").c_str(), &folder), 0);
    head.folderIdentity = {folder.st_dev, folder.st_ino};
    head.hopName = hop;
    head.pairs = {{u"thesis.tex", u".thesis.tex~"}};
    return head;
}

constexpr std::u16string_view kOwnHop = u".minamori-hop-0123456789abcdef";

struct PlantedCase {
    const char* label;
    // Puts the file under the journal's name (path), given the journal's text.
    void (*plant)(const std::string& path, const std::string& text);
    std::u16string_view hop = kOwnHop;
    bool relativeFolder = false;
    bool needsRoot = false;  // another user's file can be made only by root
};

void writeWithMode(const std::string& path, const std::string& text, mode_t mode) {
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

const PlantedCase kPlanted[] = {
    {"another user's file",
     [](const std::string& path, const std::string& text) {
         writeWithMode(path, text, 0644);
         ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
     },
     kOwnHop, false, true},
    {"the user's own, world-writable",
     [](const std::string& path, const std::string& text) { writeWithMode(path, text, 0666); }},
    {"the user's own, group-writable",
     [](const std::string& path, const std::string& text) { writeWithMode(path, text, 0664); }},
    {"a link to a journal",
     [](const std::string& path, const std::string& text) {
         writeWithMode(path + ".real", text, 0644);
         fs::create_symlink(path + ".real", path);
     }},
    {"a named pipe", [](const std::string& path,
                        const std::string&) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
    {"a relative folder",
     [](const std::string& path, const std::string& text) { writeWithMode(path, text, 0644); },
     kOwnHop, true},
    {"a hop name of another form (the victim's file)",
     [](const std::string& path, const std::string& text) { writeWithMode(path, text, 0644); },
     u"thesis.tex"},
    {"a huge sparse file",
     [](const std::string& path, const std::string&) {
         writeWithMode(path, {}, 0644);
         ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 30), 0);
     }},
    {"a pair count far beyond the file",
     [](const std::string& path, const std::string& text) {
         std::string claimed = text;
         const std::size_t at = claimed.find("pairs\t1");
         claimed.replace(at, 7, "pairs\t4000000000");
         writeWithMode(path, claimed, 0644);
     }},
};

TEST(JournalTrust, AJournalThatIsNotTheProgramsOwnIsLeftAloneAndNamed) {
    for (const PlantedCase& row : kPlanted) {
        SCOPED_TRACE(row.label);
        if (row.needsRoot && ::geteuid() != 0) {
            std::cout << "not root: " << row.label << " skipped\n";
            continue;
        }
        FormTestBed bed;
        bed.baseDir.createFile("files/thesis.tex", "thesis");
        JournalHead head = plantedHead(bed, std::u16string(row.hop));
        if (row.relativeFolder) {
            head.folder = u"files";
        }
        const std::string path = bed.baseDir.pathOf(encodeFileName(kJournalFileName));
        row.plant(path, journalHeadText(head));
        struct stat before {};
        ASSERT_EQ(::lstat(path.c_str(), &before), 0);

        Form1& form = bed.restart();
        ScriptedQuestions questions;
        offerRecovery(form, questions);

        EXPECT_TRUE(questions.recoveries.empty());
        EXPECT_EQ(bed.baseDir.entries("files"), Files{"thesis.tex"});
        EXPECT_EQ(bed.messages.told,
                  (testing::Notices{JournalIgnored{journalPath(bed.base(), JournalKind::Commit)}}));
        struct stat after {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(undoableFileCount(form), std::nullopt);
    }
}

// The same journal as the user's own plain file is acted on: the table above fails for the
// file's standing, not for its content.
TEST(JournalTrust, TheUsersOwnJournalIsAskedAbout) {
    FormTestBed bed;
    bed.baseDir.createFile("files/thesis.tex", "thesis");
    const std::string path = bed.baseDir.pathOf(encodeFileName(kJournalFileName));
    writeWithMode(path, journalHeadText(plantedHead(bed, std::u16string(kOwnHop))), 0600);
    ScriptedQuestions questions;
    offerRecovery(bed.restart(), questions);
    EXPECT_EQ(questions.recoveries.size(), 1U);
    EXPECT_TRUE(bed.messages.told.size() == 1 &&
                std::holds_alternative<RecoveryDone>(bed.messages.told[0]));
}

// An ignored journal beside one that waits for a folder that cannot be read: one message says
// both.
TEST(JournalTrust, EverythingTheStartHasToSayIsOneMessage) {
    FormTestBed bed;
    bed.baseDir.createFile("files/thesis.tex", "thesis");
    writeWithMode(bed.baseDir.pathOf(encodeFileName(kJournalFileName)),
                  journalHeadText(plantedHead(bed, std::u16string(kOwnHop))), 0666);
    JournalHead undo = plantedHead(bed, std::u16string(kOwnHop));
    undo.kind = JournalKind::Undo;
    undo.folder = bed.path("gone");
    writeWithMode(bed.baseDir.pathOf(encodeFileName(kUndoJournalFileName)), journalHeadText(undo),
                  0600);
    ScriptedQuestions questions;
    offerRecovery(bed.restart(), questions);
    EXPECT_TRUE(questions.recoveries.empty());
    EXPECT_EQ(bed.messages.told,
              (testing::Notices{
                  WorkReport{{JournalIgnored{journalPath(bed.base(), JournalKind::Commit)},
                              RecoveryPostponed{bed.path("gone"), ErrorCode::PathNotFound}}}}));
}

}  // namespace
}  // namespace minamori
