// The real minamori-cli over several folders, as one who swaps links under it or stops it
// halfway would run it: what it renames, and that it never leaves the trees it was given.
#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "handlers/rename/Undo.h"
#include "support/FormTestBed.h"
#include "support/ScriptedQuestions.h"
#include "support/TempDir.h"

namespace minamori::cli {
namespace {

using minamori::testing::TempDir;
namespace fs = std::filesystem;
using testing::filesBelow;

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
            tmp.createFile(std::string("work/").append(folder).append("/").append(name), name);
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

    // Waits until the first file of one of the folders bears its new name.
    void waitForARename(const std::vector<std::string>& folders) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const std::string& folder : folders) {
                if (fs::exists(work(folder + "/y00000.txt"))) {
                    return;
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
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
    EXPECT_EQ(filesBelow(bed.work("b.moved")), std::vector<std::string>{"y.txt"})
        << "renamed in the very folder the walk found, wherever it went";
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

// Each file of the folders: under its old name (x...) or its new one (y...), exactly once,
// with its own content. Gives how many bear their new names.
std::size_t renamedOnce(const JobBed& bed, const std::vector<std::string>& folders,
                        std::size_t filesEach) {
    std::size_t renamed = 0;
    for (const std::string& folder : folders) {
        EXPECT_EQ(filesBelow(bed.work(folder)).size(), filesEach) << folder;
        for (std::size_t i = 0; i < filesEach; ++i) {
            const std::string old = JobBed::numbered(i);
            const std::string renamedName = "y" + old.substr(1);
            const std::string in = folder + "/";
            const bool underOld = fs::exists(bed.work(in + old));
            const bool underNew = fs::exists(bed.work(in + renamedName));
            EXPECT_NE(underOld, underNew) << folder << "/" << old;
            EXPECT_EQ(bed.tmp.readFile("work/" + folder + "/" + (underOld ? old : renamedName)),
                      old);
            renamed += underNew ? 1 : 0;
        }
    }
    return renamed;
}

const std::vector<std::string> kTree{"tree/a", "tree/b", "tree/c"};

// The number written after mark in text (its digits, any separators left out).
std::size_t countAfter(const std::string& text, const std::string& mark) {
    std::size_t at = text.find(mark);
    if (at == std::string::npos) {
        return static_cast<std::size_t>(-1);
    }
    std::string digits;
    for (at += mark.size();
         at < text.size() &&
         (std::isdigit(static_cast<unsigned char>(text[at])) != 0 || text[at] == ',');
         ++at) {
        if (text[at] != ',') {
            digits += text[at];
        }
    }
    return digits.empty() ? static_cast<std::size_t>(-1) : std::stoul(digits);
}

// A rename of several folders is one job: the undo of any one of its folders takes it back in
// all of them, and says so.
TEST(JobProgramTest, AJobIsUndoneFromAnyOfItsFolders) {
    const std::vector<std::vector<std::string>> kRenames{
        {"rename", "--replace", "x", "y", "--recursive", "tree"},
        {"rename", "--replace", "x", "y", "--jobs", "1", "tree/a", "tree/b", "tree/c"},
    };
    for (const std::vector<std::string>& rename : kRenames) {
        for (const std::string& undoFrom : kTree) {
            SCOPED_TRACE(rename.back() + ", undone from " + undoFrom);
            JobBed bed;
            for (const std::string& folder : kTree) {
                bed.createNumberedFiles(folder, 50);
            }
            const testing::ProgramRun renamed = bed.run(rename);
            ASSERT_EQ(renamed.status, 0) << renamed.err;
            ASSERT_EQ(renamedOnce(bed, kTree, 50), 150U);

            const testing::ProgramRun undone = bed.run({"undo", "--yes", undoFrom});

            EXPECT_EQ(undone.status, 0) << undone.err;
            EXPECT_EQ(renamedOnce(bed, kTree, 50), 0U);
            EXPECT_NE(undone.out.find("150 個のファイルを元の名前に戻しました"), std::string::npos)
                << undone.out;
            for (const std::string& folder : kTree) {
                EXPECT_NE(undone.out.find(bed.work(folder) + ":\n"), std::string::npos)
                    << folder << " is reported:\n"
                    << undone.out;
            }
            const testing::ProgramRun again = bed.run({"undo", "--yes", undoFrom});
            EXPECT_NE(again.err.find("元に戻すものはありません"), std::string::npos)
                << "a second undo has nothing left: " << again.err;
        }
    }
}

// A job cut short (killed at once, or hung up, which stops it between two renames) over
// several folders on several threads: undo gives every file its old name back, resume gives
// every file its new one, a rename in the meantime renames nothing and says what to do, and
// the report agrees with the disk.
TEST(JobProgramTest, AJobCutShortIsUndoneOrResumed) {
    struct Case {
        int signal;
        const char* command;  // undo or resume
        // After it: all under their old names (0), all under their new ones (kAll), or as the
        // signal left them (-1: a hang-up leaves a finished journal, nothing to resume).
        long renamedAfter;
    };
    constexpr std::size_t kEach = 4000;
    constexpr long kAll = 3 * static_cast<long>(kEach);
    const Case kCases[] = {
        {SIGKILL, "undo", 0},
        {SIGKILL, "resume", kAll},
        {SIGHUP, "undo", 0},
        {SIGHUP, "resume", -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.signal == SIGKILL ? "SIGKILL, " : "SIGHUP, ") + c.command);
        JobBed bed;
        for (const std::string& folder : kTree) {
            bed.createNumberedFiles(folder, kEach);
        }
        bed.createNumberedFiles("other", 3);
        auto program =
            bed.start({"rename", "--replace", "x", "y", "--recursive", "--jobs", "3", "tree"});
        bed.waitForARename(kTree);
        program->signal(c.signal);
        const testing::ProgramRun stopped = program->wait();
        EXPECT_EQ(stopped.status == -1, c.signal == SIGKILL) << stopped.err;
        const std::size_t renamedBefore = renamedOnce(bed, kTree, kEach);
        EXPECT_GT(renamedBefore, 0U);
        EXPECT_LT(renamedBefore, 3 * kEach) << "stopped in the middle";

        if (c.signal == SIGKILL) {
            const testing::ProgramRun refused = bed.run({"rename", "--replace", "x", "y", "other"});
            EXPECT_EQ(refused.status, 2);
            EXPECT_NE(refused.err.find("minamori-cli undo " + bed.work("tree/a")),
                      std::string::npos)
                << refused.err;
            EXPECT_NE(refused.err.find("minamori-cli resume"), std::string::npos);
            EXPECT_EQ(renamedOnce(bed, {"other"}, 3), 0U);
        }

        const std::string& from = kTree[1];
        const testing::ProgramRun after = bed.run(
            c.command == std::string("undo") ? std::vector<std::string>{"undo", "--yes", from}
                                             : std::vector<std::string>{"resume", from});

        EXPECT_EQ(after.status, 0) << after.err;
        const std::size_t renamed = renamedOnce(bed, kTree, kEach);
        EXPECT_EQ(static_cast<long>(renamed),
                  c.renamedAfter < 0 ? static_cast<long>(renamedBefore) : c.renamedAfter);
        if (c.signal == SIGKILL) {
            // The report: the window's words, with the counts on disk.
            EXPECT_EQ(countAfter(after.out, "新しい名前のファイルは "), renamed) << after.out;
            EXPECT_EQ(countAfter(after.out, "元の名前のファイルは "), 3 * kEach - renamed)
                << after.out;
            // Nothing waits any more.
            EXPECT_EQ(bed.run({"rename", "--replace", "x", "y", "other"}).status, 0);
        }
    }
}

// Files given beside folders: only they are renamed, numbered against their whole folder (the
// name another file of the folder would take first stays taken); a folder given whole as well
// is renamed whole.
TEST(JobProgramTest, FilesGivenAloneAreRenamedNumberedAgainstTheirFolder) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::string> filesAfter;  // below "files"
        std::string outHolds;
    };
    const Case kCases[] = {
        {"one file of the folder",
         {"rename", "files/【B】x.txt"},
         {"sub/【A】y.txt", "x(2).txt", "x.txt", "【A】x.txt"},
         "【B】x.txt → x(2).txt"},
        {"the preview of it",
         {"preview", "files/【B】x.txt"},
         {"sub/【A】y.txt", "x.txt", "【A】x.txt", "【B】x.txt"},
         "【B】x.txt → x(2).txt"},
        {"a file beside a folder of its own",
         {"rename", "files/sub", "files/【A】x.txt"},
         {"sub/y.txt", "x(1).txt", "x.txt", "【B】x.txt"},
         "【A】x.txt → x(1).txt"},
        {"a file inside a folder given whole",
         {"rename", "files", "files/【A】x.txt"},
         {"sub/【A】y.txt", "x(1).txt", "x(2).txt", "x.txt"},
         "【B】x.txt → x(2).txt"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        JobBed bed;
        // List 01: title, replacement, then the heads 【A】 and 【B】, in CP932.
        bed.tmp.createFile("work/sakujo01.txt",
                           "t\r\n\r\n\x81\x79"
                           "A\x81\x7A\r\n\x81\x79"
                           "B\x81\x7A\r\n");
        bed.tmp.createFolder("work/files/sub");
        for (const char* name : {"x.txt", "【A】x.txt", "【B】x.txt", "sub/【A】y.txt"}) {
            bed.tmp.createFile(std::string("work/files/") + name, name);
        }

        const testing::ProgramRun run = bed.run(c.arguments);

        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(c.outHolds), std::string::npos) << run.out;
        EXPECT_EQ(filesBelow(bed.work("files")), c.filesAfter);
    }
}

// The two front ends share the job's journal: a job of the command line over several folders
// is undone by the window from any of them, and the window's question says how many folders.
TEST(JobProgramTest, TheWindowUndoesAJobOfTheCommandLine) {
    minamori::testing::FormTestBed bed;
    bed.baseDir.createFiles({"files/xa.txt", "files/sub/xb.txt", "files/sub/xc.txt"});
    minamori::testing::TempDir runtime;
    runtime.createFolder("r");
    fs::permissions(runtime.pathOf("r"), fs::perms::owner_all);
    const testing::ProgramRun run = testing::runProgram(
        bed.baseDir.path(),
        {"rename", "--replace", "x", "y", "--recursive", "--lists", ".", "files"},
        runtime.pathOf("r"));
    ASSERT_EQ(run.status, 0) << run.err;

    Form1& form = bed.restart();
    form.File1.setPath(bed.folder() + u"/sub");
    minamori::testing::ScriptedQuestions questions;
    undoLastCommit(form, questions);

    EXPECT_EQ(questions.undoCounts, std::vector<std::size_t>{3});
    EXPECT_EQ(questions.undoFolderCounts, std::vector<std::size_t>{2});
    EXPECT_EQ(filesBelow(bed.baseDir.pathOf("files")),
              (std::vector<std::string>{"sub/xb.txt", "sub/xc.txt", "xa.txt"}));
}

}  // namespace
}  // namespace minamori::cli
