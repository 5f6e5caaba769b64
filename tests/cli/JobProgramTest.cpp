// The real minamori-cli over several folders, as one who swaps links under it or stops it
// halfway would run it: what it renames, and that it never leaves the trees it was given.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "support/TempDir.h"

namespace minamori::cli {
namespace {

using minamori::testing::TempDir;
namespace fs = std::filesystem;

// Every file below folder (not through links), by its path from there, sorted.
std::vector<std::string> filesBelow(const std::string& folder) {
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && !entry.is_symlink()) {
            files.push_back(fs::relative(entry.path(), folder).string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A working directory "work" with the folders to rename in it, and a runtime folder of the
// test's own. A list file makes "work" the folder of the lists, where the journal goes.
class JobBed {
public:
    JobBed() {
        tmp.createFolder("work");
        tmp.createFile("work/sakujo01.txt", "t\r\n\r\n");
        tmp.createFolder("runtime");
        fs::permissions(tmp.pathOf("runtime"), fs::perms::owner_all);
    }

    std::string work(const std::string& relative = {}) const {
        return relative.empty() ? tmp.pathOf("work") : tmp.pathOf("work/" + relative);
    }

    testing::ProgramRun run(const std::vector<std::string>& arguments) const {
        return testing::runProgram(work(), arguments, tmp.pathOf("runtime"));
    }
    std::unique_ptr<testing::StartedProgram> start(
        const std::vector<std::string>& arguments) const {
        return std::make_unique<testing::StartedProgram>(work(), arguments, tmp.pathOf("runtime"));
    }

    // Files named x00000.txt ... in folder, each holding its own name.
    void createNumberedFiles(const std::string& folder, std::size_t count) const {
        tmp.createFolder("work/" + folder);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string name = numbered(i);
            tmp.createFile("work/" + folder + "/" + name, name);
        }
    }
    static std::string numbered(std::size_t i) {
        std::string digits = std::to_string(i);
        return "x" + std::string(5 - digits.size(), '0') + digits + ".txt";
    }

    // Waits until the journal of the working directory is there: the walk is over and the
    // renames have begun.
    void waitForJournal() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(work("minamori-journal.txt")) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    TempDir tmp;
};

// A link swapped in for a folder of the tree while another folder is being renamed leads
// nowhere: the folder is the one the walk found, or it is left.
TEST(JobProgramTest, ALinkSwappedInDuringTheRunDoesNotLeadOutOfTheTree) {
    JobBed bed;
    bed.createNumberedFiles("tree/a", 20000);
    bed.tmp.createFolder("work/tree/b");
    bed.tmp.createFolder("work/victim");
    bed.tmp.createFile("work/tree/b/x.txt", "b");
    bed.tmp.createFile("work/victim/xprecious.txt", "victim");
    auto program = bed.start({"rename", "--replace", "x", "y", "--recursive", "tree"});
    bed.waitForJournal();
    fs::rename(bed.work("tree/b"), bed.work("b.moved"));
    fs::create_directory_symlink(bed.work("victim"), bed.work("tree/b"));
    const testing::ProgramRun run = program->wait();

    EXPECT_EQ(filesBelow(bed.work("victim")), std::vector<std::string>{"xprecious.txt"})
        << run.out << run.err;
    EXPECT_EQ(run.out.find("precious"), std::string::npos) << run.out;
    EXPECT_EQ(filesBelow(bed.work("b.moved")), std::vector<std::string>{"x.txt"})
        << "moved away: its path no longer names it";
    EXPECT_EQ(bed.tmp.readFile("work/tree/a/y00000.txt"), "x00000.txt");
}

// A folder given twice, through a link or inside another tree given, is renamed once: each
// file gets the one new name the preview shows.
TEST(JobProgramTest, AFolderNamedSeveralTimesIsRenamedOnce) {
    JobBed bed;
    bed.tmp.createFolder("work/p/sub");
    bed.tmp.createFile("work/p/a.txt", "a");
    bed.tmp.createFile("work/p/sub/b.txt", "b");
    fs::create_directory_symlink(bed.work("p"), bed.work("plink"));
    const std::vector<std::string> folders{"--recursive", "p", "p/sub", "plink", "p"};
    std::vector<std::string> preview{"preview", "--replace", ".txt", "x.txt"};
    preview.insert(preview.end(), folders.begin(), folders.end());
    std::vector<std::string> rename{"rename", "--replace", ".txt", "x.txt"};
    rename.insert(rename.end(), folders.begin(), folders.end());

    const testing::ProgramRun shown = bed.run(preview);
    EXPECT_EQ(shown.status, 0) << shown.err;
    const testing::ProgramRun renamed = bed.run(rename);

    EXPECT_EQ(renamed.status, 0) << renamed.err;
    EXPECT_EQ(filesBelow(bed.work("p")), (std::vector<std::string>{"ax.txt", "sub/bx.txt"}));
    EXPECT_EQ(bed.tmp.readFile("work/p/sub/bx.txt"), "b");
    EXPECT_NE(shown.out.find("b.txt → bx.txt"), std::string::npos) << shown.out;
}

// A hang-up (the terminal closed) stops the run between two renames, as an interrupt does: the
// program ends by itself, and every file is there once, under its old or its new name.
TEST(JobProgramTest, AHangUpStopsTheRunBetweenTwoRenames) {
    JobBed bed;
    constexpr std::size_t kFiles = 20000;
    bed.createNumberedFiles("d", kFiles);
    auto program = bed.start({"rename", "--replace", "x", "y", "d"});
    bed.waitForJournal();
    program->signal(SIGHUP);
    const testing::ProgramRun run = program->wait();

    EXPECT_NE(run.status, -1) << "ended by itself, not by the signal";
    EXPECT_NE(run.status, 0);
    const std::vector<std::string> files = filesBelow(bed.work("d"));
    ASSERT_EQ(files.size(), kFiles);
    for (std::size_t i = 0; i < kFiles; ++i) {
        const std::string old = JobBed::numbered(i);
        const std::string renamed = "y" + old.substr(1);
        const bool underOld = fs::exists(bed.work("d/" + old));
        ASSERT_NE(underOld, fs::exists(bed.work("d/" + renamed))) << old;
        ASSERT_EQ(bed.tmp.readFile("work/d/" + (underOld ? old : renamed)), old);
    }
}

}  // namespace
}  // namespace minamori::cli
