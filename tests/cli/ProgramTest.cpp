// The real minamori-cli on small folders, as a user's script runs it: what it prints, its exit
// status, and the names on disk afterwards.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "cli/CommandLine.h"
#include "handlers/rename/Commit.h"
#include "handlers/rename/ProvisionalRename.h"
#include "handlers/rename/Undo.h"
#include "platform/FileNameCodec.h"
#include "platform/posix/PosixPlatform.h"
#include "support/FormTestBed.h"
#include "support/ScriptedQuestions.h"

namespace minamori::cli {
namespace {

using minamori::testing::FormTestBed;
namespace fs = std::filesystem;
using testing::filesBelow;

// 【A】, 【B】 and the ideographic blank in CP932, as a list file holds them.
constexpr char kA[] =
    "\x81\x79"
    "A"
    "\x81\x7A";
// Split for the same reason as kA: B is a hex digit, so "\x79B" in one literal would be read as a
// single escape.
constexpr char kB[] =
    "\x81\x79"
    "B"
    "\x81\x7A";

// A list file: title, replacement, then the pattern lines, each ended by CR LF.
std::string listFile(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line + "\r\n";
    }
    return bytes;
}

// Replaces every occurrence of mark. The search goes on behind the inserted text, so a mark inside
// by is not expanded again. mark must not be empty: it would be found at every position and the
// loop would not end.
std::string replaced(std::string text, const std::string& mark, const std::string& by) {
    for (std::size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + by.size())) {
        text.replace(at, mark.size(), by);
    }
    return text;
}

// A bed for one run: the working directory (BaseDir) with its folder "files", and a runtime
// folder of its own, so that no instance running elsewhere counts. HOME and the XDG folders
// are the bed's own: <tmp>/home, and the bed's state folder (<tmp>/state/minamori).
class ProgramBed {
public:
    ProgramBed() {
        runtime_.createFolder("runtime");
        fs::permissions(runtime_.pathOf("runtime"), fs::perms::owner_all);
        bed.baseDir.createFolder("files");
        bed.tmp.createFolder("home");
    }

    // Runs the program in BaseDir (or in workDir); "@F" in an argument stands for the absolute
    // path of "files"; environment comes after the bed's own variables.
    testing::ProgramRun run(const std::vector<std::string>& arguments, std::string_view input = {},
                            const std::vector<std::string>& environment = {},
                            const std::string& workDir = {}) const {
        std::vector<std::string> expanded;
        expanded.reserve(arguments.size());
        for (const std::string& argument : arguments) {
            expanded.push_back(replaced(argument, "@F", folder()));
        }
        std::vector<std::string> variables = this->environment();
        variables.insert(variables.end(), environment.begin(), environment.end());
        return testing::runProgram(workDir.empty() ? bed.baseDir.path() : workDir, expanded,
                                   runtime(), input, variables);
    }

    std::vector<std::string> environment() const {
        return {"HOME=" + bed.tmp.pathOf("home"), "XDG_STATE_HOME=" + bed.tmp.pathOf("state")};
    }
    std::string runtime() const { return runtime_.pathOf("runtime"); }

    std::string folder() const { return bed.baseDir.pathOf("files"); }
    // "@F" for the folder, "BASE" for BaseDir as the program writes them.
    std::string expanded(const std::string& text) const {
        return replaced(replaced(text, "@F", folder()), "BASE", bed.baseDir.path());
    }

    // Public because tests also work on the same BaseDir from inside this process, through the
    // bed's form.
    FormTestBed bed;

private:
    minamori::testing::TempDir runtime_;
};

// One run of the program: setup prepares a fresh bed, the program is started once with the
// arguments, and the remaining fields are compared with what it gave.
struct Case {
    const char* name;
    std::function<void(FormTestBed&)> setup;  // lists and files; "files" exists already
    std::vector<std::string> arguments;
    int status;
    std::string out;  // exactly; "@F" stands for the folder's path
    // Parts that standard error must contain, in any order. With no parts given, standard error
    // must be empty.
    std::vector<std::string> errHolds;
    // As empty means unchanged, a row cannot ask for a folder that is left without files.
    std::vector<std::string> filesAfter;  // below "files"; empty: as before the run
};

// `lists` on lists 03 to 20 that have no file.
std::string missingListsFrom3() {
    std::string lines;
    for (int number = 3; number <= 20; ++number) {
        // Numbers below ten get a leading zero: 3 gives "03", 10 stays "10".
        lines += (number < 10 ? "0" : "") + std::to_string(number) + "  （ファイルがありません）\n";
    }
    return lines;
}

// The hashed state-folder name that earlier versions gave a working directory too long to be
// escaped: its last part, "-" and the FNV-1a hash of its path.
std::string earlierHashedName(const std::string& workDir) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char byte : workDir) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return workDir.substr(workDir.rfind('/') + 1) + "-" + digits;
}

std::string escapedPath(const std::string& path) {
    return replaced(replaced(path, "%", "%25"), "/", "%2F");
}

// Enough files for a rename to run a while: x0 ... x19999.
std::vector<std::u16string> manyNames() {
    std::vector<std::u16string> names;
    names.reserve(20000);
    for (int i = 0; i < 20000; ++i) {
        names.push_back(u"x" + decodeFileName(std::to_string(i)));
    }
    return names;
}

// A working directory of its own below the bed's tree: list 1 strips 【A】, its folder "files"
// holds file, and a link under the journal's name sends every journal to the state folder.
void makeWorkingDirectory(const fs::path& workDir, const std::string& file) {
    fs::create_directories((workDir / "files" / file).parent_path());
    std::ofstream(workDir / "sakujo01.txt", std::ios::binary) << listFile({"t", "", kA});
    std::ofstream(workDir / "files" / file, std::ios::binary) << file;
    fs::create_symlink("/nonexistent", workDir / "minamori-journal.txt");
}

TEST(ProgramTest, RunsAsTheInterfaceSays) {
    const std::string a = "【A】";
    const Case kCases[] = {
        {"lists: each list's title and pattern lines; one that cannot be read: 2",
         [&](FormTestBed& bed) {
             // "サンプル" in CP932; the empty line is no pattern line.
             bed.writeListFile(1, listFile({"\x83\x54\x83\x93\x83\x76\x83\x8B", "", kA, "",
                                            kB + std::string("*")}));
             bed.baseDir.createFolder("sakujo02.txt");
         },
         {"lists"},
         2,
         "BASE:\n01  サンプル（削除内容 2 行）\n" + missingListsFrom3(),
         {"削除リストを読み込めませんでした: BASE/sakujo02.txt"},
         {}},
        {"rename by a list with a line no list takes: told, and nothing renamed: 2",
         [&](FormTestBed& bed) {
             bed.writeListFile(1,
                               listFile({"t", "", kA, std::string(std::size_t{70} * 1024, 'x')}));
             bed.baseDir.createFiles({"files/【A】a.txt"});
         },
         {"rename", "files"},
         2,
         "",
         {"削除リストを読み込めませんでした: BASE/sakujo01.txt"},
         {}},
        {"head mode: the star rule, in the list's order",
         [&](FormTestBed& bed) {
             bed.writeListFile(1, listFile({"t", "", kA + std::string("*"), kB}));
             bed.baseDir.createFiles({"files/【A】\u3000x.txt", "files/【A】【B】y.txt",
                                      "files/【B】【A】z.txt", "files/keep.txt"});
         },
         {"preview", "files"},
         0,
         "@F:\n【A】\u3000x.txt → x.txt\n【A】【B】y.txt → y.txt\n【B】【A】z.txt → 【A】z.txt\n\n"
         "1 個のフォルダーで 3 個のファイルの名前を変更します。\n",
         {},
         {}},
        {"rename: a clash is numbered in file-list order",
         [&](FormTestBed& bed) {
             bed.writeListFile(2, listFile({"t", "", kA, kB}));
             bed.baseDir.createFiles({"files/x.txt", "files/【A】x.txt", "files/【B】x.txt"});
         },
         {"rename", "--list", "2", "@F"},
         0,
         "@F:\n【A】x.txt → x(1).txt\n【B】x.txt → x(2).txt\n\n"
         "1 個のフォルダーで 2 個のファイルの名前を変更しました。\n",
         {},
         {"x(1).txt", "x(2).txt", "x.txt"}},
        {"anywhere mode: the first occurrence only",
         [&](FormTestBed& bed) {
             bed.baseDir.createFiles({"files/abab.txt", "files/xaby.txt", "files/a.txt"});
         },
         {"rename", "--replace", "ab", "X", "files"},
         0,
         "@F:\nabab.txt → Xab.txt\nxaby.txt → xXy.txt\n\n"
         "1 個のフォルダーで 2 個のファイルの名前を変更しました。\n",
         {},
         {"Xab.txt", "a.txt", "xXy.txt"}},
        {"recursion: depth first, no hidden folder, no link followed",
         [&](FormTestBed& bed) {
             bed.writeListFile(1, listFile({"t", "", kA}));
             bed.baseDir.createFiles({"files/【A】a.txt", "files/sub/【A】b.txt",
                                      "files/sub/deep/【A】c.txt", "files/.hid/【A】d.txt",
                                      "outside/【A】e.txt"});
             fs::create_directory_symlink(bed.baseDir.pathOf("outside"),
                                          bed.baseDir.pathOf("files/link"));
         },
         {"rename", "--recursive", "--format", "tsv", "files"},
         0,
         "@F\t【A】a.txt\ta.txt\n@F/sub\t【A】b.txt\tb.txt\n@F/sub/deep\t【A】c.txt\tc.txt\n",
         {},
         {".hid/【A】d.txt", "a.txt", "sub/b.txt", "sub/deep/c.txt"}},
        {"tsv: a tab, a line feed and a backslash in names",
         [&](FormTestBed& bed) {
             bed.writeListFile(1, listFile({"t", "", kA}));
             bed.baseDir.createFiles(
                 {"files/【A】a\tb.txt", "files/【A】c\\d.txt", "files/【A】e\nf.txt"});
         },
         {"preview", "--format=tsv", "files"},
         0,
         "@F\t【A】a\\tb.txt\ta\\tb.txt\n@F\t【A】c\\\\d.txt\tc\\\\d.txt\n"
         "@F\t【A】e\\nf.txt\te\\nf.txt\n",
         {},
         {}},
        {"text: a line feed in a name shows as its picture",
         [&](FormTestBed& bed) {
             bed.writeListFile(1, listFile({"t", "", kA}));
             bed.baseDir.createFiles({"files/【A】e\nf.txt"});
         },
         {"preview", "files"},
         0,
         "@F:\n【A】e␊f.txt → e␊f.txt\n\n1 個のフォルダーで 1 個のファイルの名前を変更します。\n",
         {},
         {}},
        {"nothing to do: a missing list is an empty one, and is not created",
         [&](FormTestBed& bed) { bed.baseDir.createFiles({"files/【A】a.txt"}); },
         {"rename", "--list", "7", "files"},
         0,
         "1 個のフォルダーで 0 個のファイルの名前を変更しました。\n",
         {},
         {}},
        {"a name that would be empty keeps its own: 1",
         [&](FormTestBed& bed) {
             bed.writeListFile(1, listFile({"t", "", kB}));
             bed.baseDir.createFiles({"files/【B】", "files/【B】b.txt"});
         },
         {"rename", "files"},
         1,
         "@F:\n【B】b.txt → b.txt\n\n"
         "1 個のフォルダーで 1 個のファイルの名前を変更しました。1 個のファイルは変更しません"
         "でした。\n",
         {"minamori-cli: @F: 【B】（新しい名前が空になる）\n"},
         {"b.txt", "【B】"}},
        {"a name that would hide the file keeps its own: 1",
         [&](FormTestBed& bed) { bed.baseDir.createFiles({"files/【A】x"}); },
         {"preview", "--replace", a, ".", "files"},
         1,
         "1 個のフォルダーで 0 個のファイルの名前を変更します。1 個のファイルは変更しません。\n",
         {"【A】x（新しい名前が「.」で始まり、隠しファイルになって見えなくなる）"},
         {}},
        {"a target no file can bear leaves its folder as it is: 1",
         [&](FormTestBed& bed) {
             bed.baseDir.createFiles({"files/q.dat", "files/r.dat"});
         },
         {"rename", "--replace", "q", "a/b", "files"},
         1,
         "1 個のフォルダーで 0 個のファイルの名前を変更しました。1 個のファイルは変更しません"
         "でした。\n",
         {"q.dat → a/b.dat（「/」は名前に使えません）",
          "このフォルダーのファイルはどれも名前を変更しません: @F"},
         {}},
        {"in the working directory the program's own files keep their names: 1",
         [&](FormTestBed& bed) {
             bed.writeListFile(1, listFile({"t", ""}));
             bed.baseDir.createFiles({"notes.txt"});
         },
         {"preview", "--replace", "s", "S", "."},
         1,
         "BASE:\nnotes.txt → noteS.txt\n\n"
         "1 個のフォルダーで 1 個のファイルの名前を変更します。1 個のファイルは変更しません。\n",
         {"sakujo01.txt（このプログラムが作業フォルダーで使うファイル"},
         {}},
        {"a list that cannot be read: 2",
         [&](FormTestBed& bed) {
             bed.baseDir.createFolder("sakujo03.txt");
             bed.baseDir.createFiles({"files/【A】a.txt"});
         },
         {"rename", "--list", "3", "files"},
         2,
         "",
         {"削除リストを読み込めませんでした"},
         {}},
        {"a folder that cannot be read: 2, and no other folder is touched",
         [&](FormTestBed& bed) { bed.baseDir.createFiles({"files/ab.txt"}); },
         {"rename", "--replace", "a", "b", "files", "missing"},
         2,
         "",
         {"フォルダーを読み込めません: missing（フォルダーが見つかりません）"},
         {}},
        {"an unknown option: 2",
         [](FormTestBed&) {},
         {"preview", "--force", "files"},
         2,
         "",
         {"不明なオプションです: --force", "minamori-cli --help"},
         {}},
        {"an unknown command: 2", [](FormTestBed&) {}, {"move", "files"}, 2, "", {"move"}, {}},
        {"undo with nothing to undo: 0",
         [](FormTestBed&) {},
         {"undo", "--yes", "files"},
         0,
         "",
         {"元に戻すものはありません: @F"},
         {}},
        {"undo without a terminal to ask and without --yes: 2",
         [](FormTestBed&) {},
         {"undo", "files"},
         2,
         "",
         {"--yes を付けてください"},
         {}},
        {"a list number out of range: 2",
         [](FormTestBed&) {},
         {"preview", "--list", "21", "files"},
         2,
         "",
         {"リスト番号は 1 から 20 までです: 21"},
         {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ProgramBed program;
        c.setup(program.bed);
        const std::vector<std::string> before = filesBelow(program.folder());

        const testing::ProgramRun run = program.run(c.arguments);

        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, program.expanded(c.out));
        for (const std::string& part : c.errHolds) {
            EXPECT_NE(run.err.find(program.expanded(part)), std::string::npos)
                << "standard error lacks " << program.expanded(part) << ":\n"
                << run.err;
        }
        if (c.errHolds.empty()) {
            EXPECT_EQ(run.err, "");
        }
        EXPECT_EQ(filesBelow(program.folder()), c.filesAfter.empty() ? before : c.filesAfter);
    }
}

// The two front ends share the journal in the working directory: each undoes what the other
// renamed.
TEST(ProgramTest, TheWindowsUndoTakesBackARenameOfTheCommandLine) {
    ProgramBed program;
    program.bed.writeListFile(1, listFile({"t", "", kA}));
    program.bed.baseDir.createFiles({"files/【A】a.txt", "files/【A】b.txt", "files/c.txt"});
    // The run must have renamed the files, or the undo below would have nothing to take back and
    // the final check would prove nothing.
    ASSERT_EQ(program.run({"rename", "files"}).status, 0);
    ASSERT_EQ(filesBelow(program.folder()), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));

    // The form comes from a restart after the program has ended, so it can know of the renames
    // only through what that other process left on disk.
    Form1& form = program.bed.restart();
    minamori::testing::ScriptedQuestions questions;
    undoLastCommit(form, questions);

    // The question was put once and spoke of two files: "c.txt" carries no mark, was not renamed
    // and is not counted.
    EXPECT_EQ(questions.undoCounts, std::vector<std::size_t>{2});
    EXPECT_EQ(filesBelow(program.folder()),
              (std::vector<std::string>{"c.txt", "【A】a.txt", "【A】b.txt"}));
}

TEST(ProgramTest, TheCommandLinesUndoTakesBackACommitOfTheWindow) {
    ProgramBed program;
    program.bed.writeListFile(1, listFile({"t", "", kA}));  // the window's lists are there
    Form1& form = program.bed.open({u"【A】a.txt", u"【A】b.txt", u"c.txt"});
    minamori::testing::useHeadMode(form, {u"【A】"}, u"");
    onCommand1Click(form);
    onCommand2Click(form);
    ASSERT_EQ(filesBelow(program.folder()), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));

    const testing::ProgramRun run = program.run({"undo", "--yes", "files"});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, program.expanded("@F:\nb.txt → 【A】b.txt\na.txt → 【A】a.txt\n\n"
                                        "2 個のファイルを元の名前に戻しました。\n"));
    EXPECT_EQ(filesBelow(program.folder()),
              (std::vector<std::string>{"c.txt", "【A】a.txt", "【A】b.txt"}));
    EXPECT_EQ(program.bed.contentOf(u"【A】a.txt"), "【A】a.txt") << "each file its own name";
}

// While a window works in the same working directory, renames and undos refuse (and touch
// nothing); the preview still works.
TEST(ProgramTest, RenameAndUndoRefuseWhileTheWindowRunsInTheWorkingDirectory) {
    ProgramBed program;
    program.bed.writeListFile(1, listFile({"t", "", kA}));
    program.bed.baseDir.createFiles({"files/【A】a.txt"});
    // Plays the part of the running window. It has to live to the end of the test, because the
    // preview at the end must also run while the folder is in use.
    PosixPlatform window(program.bed.tmp.platformOptions());
    // The question also claims the folder: the answer false says that nobody else held it, and
    // from then on the program finds it in use.
    ASSERT_FALSE(window.anotherInstanceUsesFolder(program.bed.base())) << "the lock is free";

    // The undo has nothing to take back here, which alone would give status 0 as in the table
    // above. The expected 2 therefore shows that the refusal comes before the look for something
    // to undo.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"rename", "files"},
          std::vector<std::string>{"undo", "--yes", "files"}}) {
        const testing::ProgramRun run = program.run(arguments);
        EXPECT_EQ(run.status, 2) << arguments.front();
        EXPECT_NE(run.err.find("ウィンドウが起動しているため"), std::string::npos) << run.err;
    }
    // Checked after both refusals: neither command may have renamed anything.
    EXPECT_EQ(filesBelow(program.folder()), std::vector<std::string>{"【A】a.txt"});
    EXPECT_EQ(program.run({"preview", "files"}).status, 0);
}

// A long working directory whose last part spells the escaped path of a short one: each keeps
// its own journal in the state folder, and each undo takes back its own rename.
TEST(ProgramTest, TwoWorkingDirectoriesNeverShareAJournalInTheStateFolder) {
    ProgramBed program;
    const std::string shortStem = program.bed.tmp.pathOf("s");
    const std::string longDir =
        program.bed.tmp.pathOf(std::string(190, 'x')) + "/" + escapedPath(shortStem);
    // The earlier hashed name of longDir is the escaped name of shortDir.
    const std::string shortDir =
        shortStem + "-" + earlierHashedName(longDir).substr(escapedPath(shortStem).size() + 1);
    ASSERT_EQ(escapedPath(shortDir), earlierHashedName(longDir));
    makeWorkingDirectory(longDir, "【A】long.txt");
    makeWorkingDirectory(shortDir, "【A】short.txt");

    ASSERT_EQ(program.run({"rename", "files"}, {}, {}, longDir).status, 0);
    ASSERT_EQ(program.run({"rename", "files"}, {}, {}, shortDir).status, 0);
    const testing::ProgramRun undo = program.run({"undo", "--yes", "files"}, {}, {}, longDir);

    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(filesBelow(longDir + "/files"), std::vector<std::string>{"【A】long.txt"});
    EXPECT_EQ(filesBelow(shortDir + "/files"), std::vector<std::string>{"short.txt"});
}

// A journal that an earlier version left under the hashed name without its mark is still
// undone.
TEST(ProgramTest, AJournalUnderTheEarlierHashedNameIsStillFound) {
    ProgramBed program;
    const std::string workDir = program.bed.tmp.pathOf(std::string(190, 'x')) + "/work";
    makeWorkingDirectory(workDir, "【A】a.txt");
    ASSERT_EQ(program.run({"rename", "files"}, {}, {}, workDir).status, 0);
    const fs::path state = program.bed.tmp.pathOf("state/minamori");
    const std::string earlier = earlierHashedName(workDir) + "-minamori-journal.txt";
    ASSERT_EQ(std::distance(fs::directory_iterator(state), fs::directory_iterator()), 1);
    fs::rename(fs::directory_iterator(state)->path(), state / earlier);

    const testing::ProgramRun undo = program.run({"undo", "--yes", "files"}, {}, {}, workDir);

    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(filesBelow(workDir + "/files"), std::vector<std::string>{"【A】a.txt"});
}

// The state folder changed between two renames: the journal the working directory took later
// wins over the older one left in the first state folder.
TEST(ProgramTest, TheJournalWrittenLastIsTheOneUndone) {
    ProgramBed program;
    const std::string workDir = program.bed.tmp.pathOf("w");
    makeWorkingDirectory(workDir, "one/【A】a.txt");
    fs::create_directories(workDir + "/files/two");
    std::ofstream(workDir + "/files/two/【A】b.txt") << "b";
    const std::string firstState = "XDG_STATE_HOME=" + program.bed.tmp.pathOf("state1");
    ASSERT_EQ(program.run({"rename", "files/one"}, {}, {firstState}, workDir).status, 0);
    fs::remove(workDir + "/minamori-journal.txt");
    ASSERT_EQ(program
                  .run({"rename", "files/two"}, {},
                       {"XDG_STATE_HOME=" + program.bed.tmp.pathOf("state2")}, workDir)
                  .status,
              0);
    ASSERT_TRUE(fs::exists(workDir + "/minamori-journal.txt"));

    const testing::ProgramRun undo =
        program.run({"undo", "--yes", "files/two"}, {}, {firstState}, workDir);

    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(filesBelow(workDir + "/files"),
              (std::vector<std::string>{"one/a.txt", "two/【A】b.txt"}));
}

// Which folder's lists are read: --lists, else the working directory when it holds a list or
// the settings file, else the window's folder of the desktop entry.
TEST(ProgramTest, TheListsComeFromTheFolderThatHoldsThem) {
    struct ListsCase {
        const char* name;
        std::vector<std::string> files;  // below <tmp>
        std::vector<std::string> environment;
        std::string workDir;  // below <tmp>
        std::vector<std::string> arguments;
        int status;
        std::string firstLine;  // of standard output; "<tmp>" stands for the bed's tree
        std::string errHolds;
        bool readsList2 = true;  // the folder read holds list 2
    };
    const std::string list2 = listFile({"t", "", kA});
    const ListsCase kCases[] = {
        {"the home holds no list: the window's folder",
         {"home/.local/share/minamori/sakujo02.txt"},
         {},
         "home",
         {"lists"},
         0,
         "<tmp>/home/.local/share/minamori:",
         ""},
        {"XDG_DATA_HOME names the window's folder",
         {"xdg/minamori/sakujo02.txt", "home/.local/share/minamori/sakujo02.txt"},
         {"XDG_DATA_HOME=<tmp>/xdg"},
         "home",
         {"lists"},
         0,
         "<tmp>/xdg/minamori:",
         ""},
        {"a settings file makes the working directory the lists' folder",
         {"work/tel-oru.ini", "home/.local/share/minamori/sakujo02.txt"},
         {},
         "work",
         {"lists"},
         0,
         "<tmp>/work:",
         "",
         false},
        {"--lists, relative to the working directory",
         {"work/sakujo01.txt", "other/sakujo02.txt"},
         {},
         "work",
         {"lists", "--lists", "../other"},
         0,
         "<tmp>/other:",
         ""},
        {"--lists of a folder that is not there: 2",
         {"work/sakujo01.txt"},
         {},
         "work",
         {"lists", "--lists=missing"},
         2,
         "",
         "フォルダーを読み込めません: missing（フォルダーが見つかりません）",
         false},
    };
    for (const ListsCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ProgramBed program;
        const std::string tmp = program.bed.tmp.path();
        for (const std::string& file : c.files) {
            const fs::path path = fs::path(tmp) / file;
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << list2;
        }
        std::vector<std::string> environment;
        for (const std::string& variable : c.environment) {
            environment.push_back(replaced(variable, "<tmp>", tmp));
        }

        const testing::ProgramRun run =
            program.run(c.arguments, {}, environment, tmp + "/" + c.workDir);

        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')), replaced(c.firstLine, "<tmp>", tmp));
        if (c.readsList2) {
            EXPECT_NE(run.out.find("02  t（削除内容 1 行）"), std::string::npos) << run.out;
        }
        EXPECT_NE(run.err.find(c.errHolds), std::string::npos) << run.err;
    }
}

// Run in a home that holds no list, a rename takes the lists of the window's folder and leaves
// its journal there, writes nothing where it ran, and is undone from anywhere.
TEST(ProgramTest, ARenameInAFolderWithoutListsUsesAndJournalsInTheWindowsFolder) {
    ProgramBed program;
    const std::string home = program.bed.tmp.pathOf("home");
    const std::string windows = home + "/.local/share/minamori";
    fs::create_directories(windows);
    std::ofstream(windows + "/sakujo02.txt", std::ios::binary) << listFile({"t", "", kA});
    program.bed.baseDir.createFiles({"files/【A】a.txt"});
    const std::vector<std::string> homeBefore = program.bed.tmp.entries("home");

    const testing::ProgramRun rename = program.run({"rename", "--list", "2", "@F"}, {}, {}, home);

    EXPECT_EQ(rename.status, 0) << rename.err;
    EXPECT_EQ(filesBelow(program.folder()), std::vector<std::string>{"a.txt"});
    EXPECT_TRUE(fs::exists(windows + "/minamori-journal.txt"));
    EXPECT_EQ(program.bed.tmp.entries("home"), homeBefore) << "nothing written where it ran";

    const testing::ProgramRun undo =
        program.run({"undo", "--yes", "@F"}, {}, {}, program.bed.tmp.path());
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(filesBelow(program.folder()), std::vector<std::string>{"【A】a.txt"});
}

// What a script relies on: the spellings of preview, the quiet and NUL-ended outputs, and a
// doubled option named as such.
TEST(ProgramTest, KeepsWhatAScriptWriterExpects) {
    using namespace std::string_literals;
    const std::string preview =
        "@F:\n【A】a.txt → a.txt\n【A】b.txt → b.txt\n\n"
        "1 個のフォルダーで 2 個のファイルの名前を変更します。\n";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string out;
        std::string errHolds;
        std::vector<std::string> filesAfter;  // empty: as before
    } kCases[] = {
        {"rename --dry-run is preview", {"rename", "--dry-run", "files"}, 0, preview, "", {}},
        {"and so is rename -n", {"rename", "files", "-n"}, 0, preview, "", {}},
        {"--quiet writes nothing on standard output",
         {"rename", "--quiet", "files"},
         0,
         "",
         "",
         {"a.txt", "b.txt"}},
        {"--null ends each tsv record with NUL",
         {"preview", "--format=tsv", "--null", "files"},
         0,
         "@F\t【A】a.txt\ta.txt\0@F\t【A】b.txt\tb.txt\0"s,
         "",
         {}},
        {"--null ends each line of the text with NUL, without blank lines",
         {"rename", "--null", "files"},
         0,
         "@F:\0【A】a.txt → a.txt\0【A】b.txt → b.txt\0"
         "1 個のフォルダーで 2 個のファイルの名前を変更しました。\0"s,
         "",
         {"a.txt", "b.txt"}},
        {"a doubled list is named as such: 2",
         {"preview", "--list", "1", "--list", "2", "files"},
         2,
         "",
         "--list が 2 回以上指定されています",
         {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ProgramBed program;
        program.bed.writeListFile(1, listFile({"t", "", kA}));
        program.bed.baseDir.createFiles({"files/【A】a.txt", "files/【A】b.txt"});

        const testing::ProgramRun run = program.run(c.arguments);

        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, program.expanded(c.out));
        EXPECT_NE(run.err.find(c.errHolds), std::string::npos) << run.err;
        const std::vector<std::string> untouched{"【A】a.txt", "【A】b.txt"};
        EXPECT_EQ(filesBelow(program.folder()), c.filesAfter.empty() ? untouched : c.filesAfter);
    }
}

// A signal stops a rename between two renames, and the exit status says which one, as the
// shell reports a program the signal ended: apart from the 1 of refused files.
TEST(ProgramTest, AStopBySignalEndsWith128AndTheSignalsNumber) {
    const struct {
        int signal;
        int status;
    } kCases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.signal);
        ProgramBed program;
        program.bed.writeListFile(1, listFile({"t", ""}));
        const std::vector<std::u16string> names = manyNames();
        program.bed.tmp.createFolderOfFiles(std::string(FormTestBed::kBase) + "/files", names);
        const std::string journal = program.bed.baseDir.pathOf("minamori-journal.txt");

        testing::StartedProgram started(program.bed.baseDir.path(),
                                        {"rename", "--replace", "x", "y", "files"},
                                        program.runtime(), {}, program.environment());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(journal) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        started.signal(c.signal);
        const testing::ProgramRun run = started.wait();

        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(filesBelow(program.folder()).size(), names.size());
    }
}

// Each message names what stands in the way: the other minamori-cli that holds the lists'
// folder (not the window), and the state folder that was refused, and why (not the access to
// the working directory's journal).
TEST(ProgramTest, AMessageNamesWhatReallyStandsInTheWay) {
    {
        SCOPED_TRACE("another minamori-cli renames with the same lists");
        ProgramBed program;
        program.bed.writeListFile(1, listFile({"t", ""}));
        const std::vector<std::u16string> names = manyNames();
        program.bed.tmp.createFolderOfFiles(std::string(FormTestBed::kBase) + "/files", names);
        program.bed.baseDir.createFiles({"other/a.txt"});
        testing::StartedProgram first(program.bed.baseDir.path(),
                                      {"rename", "--replace", "x", "y", "files"}, program.runtime(),
                                      {}, program.environment());
        const std::string journal = program.bed.baseDir.pathOf("minamori-journal.txt");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(journal) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }

        const testing::ProgramRun second = program.run({"rename", "--replace", "a", "b", "other"});
        first.signal(SIGINT);
        first.wait();

        EXPECT_EQ(second.status, 2);
        EXPECT_NE(second.err.find("別の minamori-cli が同じ削除リストのフォルダーで動いている"),
                  std::string::npos)
            << second.err;
        EXPECT_EQ(second.err.find("ウィンドウ"), std::string::npos) << second.err;
        EXPECT_EQ(filesBelow(program.bed.baseDir.pathOf("other")),
                  std::vector<std::string>{"a.txt"});
    }
    const struct {
        const char* name;
        std::function<bool(const std::string& folder)> spoil;  // false: not on this machine
        std::string why;
    } kStateFolders[] = {
        {"a state folder that others may write to",
         [](const std::string& folder) {
             fs::permissions(folder, fs::perms::all);
             return true;
         },
         "ほかのユーザーも書き込めるフォルダーのため使いません"},
        {"a state folder of another user",
         [](const std::string& folder) {
             // Only root can give a folder away.
             return ::geteuid() == 0 && ::chown(folder.c_str(), 65534, static_cast<gid_t>(-1)) == 0;
         },
         "ほかのユーザーのフォルダーのため使いません"},
    };
    for (const auto& c : kStateFolders) {
        SCOPED_TRACE(c.name);
        ProgramBed program;
        const std::string workDir = program.bed.tmp.pathOf("w");
        makeWorkingDirectory(workDir, "【A】a.txt");  // the working directory refuses the journal
        const std::string state = program.bed.tmp.pathOf("st/minamori");
        fs::create_directories(state);
        if (!c.spoil(state)) {
            continue;
        }

        const testing::ProgramRun run = program.run(
            {"rename", "files"}, {}, {"XDG_STATE_HOME=" + program.bed.tmp.pathOf("st")}, workDir);

        EXPECT_EQ(run.status, 2) << "no file was refused: the work could not be done";
        EXPECT_NE(run.err.find(state + "（" + c.why + "）"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("アクセスが拒否されました"), std::string::npos) << run.err;
        EXPECT_EQ(filesBelow(workDir + "/files"), std::vector<std::string>{"【A】a.txt"});
    }
}

// A full state folder, when the working directory cannot take the journal either: the message
// names the state folder's journal and the full disk.
TEST(ProgramTest, AFullStateFolderIsToldAsSuch) {
    FormTestBed bed;
    bed.writeListFile(1, listFile({"t", "", kA}));
    bed.baseDir.createFiles({"files/【A】a.txt"});
    fs::create_symlink("/nonexistent", bed.baseDir.pathOf("minamori-journal.txt"));
    bed.platform.failWithin(minamori::testing::Operation::WriteFile, bed.path("state"),
                            ErrorCode::DiskFull);
    const testing::ProgramRun run = testing::runInProcess(
        bed.platform, {"rename", "--lists", bed.baseDir.path(), bed.baseDir.pathOf("files")});

    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(bed.tmp.pathOf("state/minamori")), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("ディスクの空き容量が足りません"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("アクセスが拒否されました"), std::string::npos) << run.err;
    EXPECT_EQ(bed.namesOnDisk(), std::vector<std::u16string>{u"【A】a.txt"});
}

// A subfolder that cannot be read is told once, though the walk and its reading both meet it.
TEST(ProgramTest, AnUnreadableSubfolderIsToldOnce) {
    FormTestBed bed;
    bed.baseDir.createFiles({"files/a.txt", "files/sub/a.txt"});
    bed.makeDenied(bed.baseDir.path16Of("files/sub"));

    const testing::ProgramRun run = testing::runInProcess(
        bed.platform, {"preview", "--recursive", "--replace", "a", "b", "--lists",
                       bed.baseDir.path(), bed.baseDir.pathOf("files")});

    EXPECT_EQ(run.status, 2);
    const std::string told = "フォルダーを読み込めません: " + bed.baseDir.pathOf("files/sub");
    const std::string& all = run.err;
    ASSERT_NE(all.find(told), std::string::npos) << all;
    EXPECT_EQ(all.find(told, all.find(told) + told.size()), std::string::npos) << all;
}

}  // namespace
}  // namespace minamori::cli
