// The window's figures with a folder of many files (100,000 unless a count is given): the
// start-up until the window is shown, each action from the click to the window drawn again,
// and the process's peak memory with the folder open and the provisional names shown. Every
// action is timed twice: in the real window (offscreen platform, real widgets) and on a
// windowless twin of the same state, which gives the core's own time; the difference is what
// the window adds. Then the window with list files of the longest lines (LongLineBench).
// Prints one line per figure: name, value, unit.
//
// With --no-twin the twin is never made: the figures are the window's alone, and the peak
// memory of the whole run (the commit included) is the program's own, as a million files
// need it measured (the long lines are then left out).
//
// With --whole-renaming the benchmark times the whole job instead, side by side in one
// process: a folder of "【A】file000000.txt"… and the full list, the clicks on Command1 and
// Command2 in the real window until the last file bears its new name, and a bare loop of
// renameat2(RENAME_NOREPLACE) calls doing the same renames in the same order on a fresh
// folder of the same names. Prints whole.window and whole.bare_loop.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <stdio.h>  // renameat2
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include "controls/NameOrder.h"
#include "form/Form1.h"
#include "handlers/lifecycle/Lifecycle.h"
#include "platform/FileNameCodec.h"
#include "platform/TextFile.h"
#include "platform/posix/PosixPlatform.h"
#include "support/BenchNames.h"
#include "support/FaultPlatform.h"
#include "support/RecordingMessages.h"
#include "support/TempDir.h"
#include "window/FolderListModel.h"
#include "window/FolderListView.h"
#include "window/MainWindow.h"
#include "window/MessageBoxes.h"
#include "window/WindowFonts.h"
#include "wiring/Handlers.h"

namespace minamori::bench {
namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void print(const char* name, double value, const char* unit) {
    std::printf("%s\t%.1f\t%s\n", name, value, unit);
    std::fflush(stdout);
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "window benchmark: %s\n", what);
    std::exit(1);
}

// A working directory of the program: the settings file remembers its folder "files", which
// holds the names, and list 01 is a full list.
struct WorkingDirectory {
    WorkingDirectory(const testing::TempDir& base, const std::string& name,
                     const std::vector<std::u16string>& names)
        : folder(base), path(base.pathOf(name)) {
        files = decodeFileName(base.createFolderOfFiles(name + "/files", names));
        base.createFile(name + "/tel-oru.ini", cp932Lines({files}));
        base.createFile(name + "/sakujo01.txt", cp932Lines(fullListLines()));
    }

    const testing::TempDir& folder;
    std::string path;
    std::u16string files;
};

// The program as main() runs it, without the window.
struct Program {
    explicit Program(const WorkingDirectory& directory, UserMessages& messages)
        : posix(lockIn(directory)),
          platform(posix),
          form(withWorkingDirectory(directory), messages) {
        connectHandlers(form);
    }

    // The real platform with a single-instance lock of its own and a working directory of the
    // benchmark's own (a new Form1 reads its working directory, which must not be whatever
    // folder the benchmark was started in).
    static PosixPlatform::Options lockIn(const WorkingDirectory& directory) {
        PosixPlatform::Options options = directory.folder.platformOptions();
        options.lockPath = directory.path + "/instance.lock";
        return options;
    }
    Platform& withWorkingDirectory(const WorkingDirectory& directory) {
        platform.keepCalls = false;
        platform.cores = posix.usableCores();  // the program's threads on this machine
        platform.setWorkingDirectory(decodeFileName(directory.path));
        return platform;
    }

    PosixPlatform posix;
    testing::FaultPlatform platform;
    Form1 form;
};

// The program exactly as main() runs it: the real platform, started in its working directory.
// The whole renaming is timed on it, so that no test double stands between the engine and the
// disk.
struct ProgramAsStarted {
    explicit ProgramAsStarted(const WorkingDirectory& directory, UserMessages& messages)
        : platform(startedIn(directory)), form(platform, messages) {
        connectHandlers(form);
    }

    static PosixPlatform::Options startedIn(const WorkingDirectory& directory) {
        if (::chdir(directory.path.c_str()) != 0) {
            fail("cannot enter the working directory");
        }
        return Program::lockIn(directory);
    }

    PosixPlatform platform;
    Form1 form;
};

class WindowBench {
public:
    WindowBench(std::size_t count, bool withTwin)
        : count_(count),
          withTwin_(withTwin),
          windowDirectory_(base_, "window", realisticNames(count)),
          twinDirectory_(base_, withTwin ? "twin" : "unused",
                         withTwin ? realisticNames(count) : std::vector<std::u16string>{}) {}

    void run() {
        const std::size_t count = count_;
        startUp();
        provisionalRenaming(count);
        print("window.peak_memory", peakMemoryMegabytes(), "MB");

        timePair(
            "window.text1_scroll_to_end", [this] { scrollText1ToEnd(); }, [] {});
        timePair(
            "window.text1_type_character", [this] { typeIntoText1(); }, [] {});
        timePair(
            "window.click_command1_again", [this] { click("Command1"); },
            [this] { twin_->form.Command1.click(); });
        timePair(
            "window.next_list", [this] { click("Command6"); },
            [this] { twin_->form.Command6.click(); });
        timePair(
            "window.previous_list", [this] { click("Command5"); },
            [this] { twin_->form.Command5.click(); });
        timePair(
            "window.history_mode_on", [this] { click("Check1"); }, [this] { toggleTwinCheck1(); });
        timePair(
            "window.history_mode_off", [this] { click("Check1"); }, [this] { toggleTwinCheck1(); });
        reopenFolder();
        // The commit renames every file; the twin renames its own copy of the folder.
        click("Command1");
        if (twin_) {
            twin_->form.Command1.click();
        }
        timePair(
            "window.commit", [this] { click("Command2"); },
            [this] { twin_->form.Command2.click(); });
        if (window_->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->blockCount() != 1 ||
            windowProgram_->form.File1.list(0).starts_with(u"【")) {
            fail("the commit did not rename the files");
        }
        if (!windowMessages_.heldBack().empty() || !twinMessages_.told.empty()) {
            fail("the program told the user something");
        }
        if (!withTwin_) {
            print("window.peak_memory_whole_run", peakMemoryMegabytes(), "MB");
        }
    }

private:
    void startUp() {
        const auto start = Clock::now();
        windowProgram_ = std::make_unique<Program>(windowDirectory_, windowMessages_);
        if (runStartup(windowProgram_->form) != StartupOutcome::ShowWindow) {
            fail("the window's start-up failed");
        }
        window_ = std::make_unique<MainWindow>(windowProgram_->form, windowMessages_);
        window_->show();
        settle();
        print("window.startup", millisecondsSince(start), "ms");
        if (windowProgram_->form.File1.listCount() != static_cast<int>(count_)) {
            fail("the window did not open the remembered folder");
        }
    }

    void provisionalRenaming(std::size_t count) {
        auto* text1 = window_->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
        const auto start = Clock::now();
        click("Command1");
        print("window.click_command1", millisecondsSince(start), "ms");
        // One line per name, and the empty one after the last line end.
        if (static_cast<std::size_t>(text1->document()->lineCount()) != count + 1) {
            fail("Text1 does not show every name");
        }

        // The windowless twin, made after the peak memory of the window alone is read.
        if (!withTwin_) {
            return;
        }
        twinStart_ = [this] {
            const auto twinStart = Clock::now();
            twin_ = std::make_unique<Program>(twinDirectory_, twinMessages_);
            if (runStartup(twin_->form) != StartupOutcome::ShowWindow) {
                fail("the twin's start-up failed");
            }
            print("core.startup", millisecondsSince(twinStart), "ms");
            const auto clickStart = Clock::now();
            twin_->form.Command1.click();
            print("core.click_command1", millisecondsSince(clickStart), "ms");
        };
    }

    // Times one action in the window and on the twin.
    void timePair(const char* name, const std::function<void()>& inWindow,
                  const std::function<void()>& onTwin) {
        if (twinStart_) {
            std::exchange(twinStart_, nullptr)();
        }
        const auto windowStart = Clock::now();
        inWindow();
        const double windowTime = millisecondsSince(windowStart);
        if (!twin_) {
            print(name, windowTime, "ms");
            return;
        }
        const auto twinStart = Clock::now();
        onTwin();
        const double twinTime = millisecondsSince(twinStart);
        print(name, windowTime, "ms");
        print((std::string(name) + ".core").c_str(), twinTime, "ms");
    }

    void click(const char* name) {
        auto* button = window_->findChild<QAbstractButton*>(QString::fromLatin1(name));
        if (button == nullptr) {
            fail("no such button");
        }
        button->click();
        settle();
    }

    void toggleTwinCheck1() {
        CheckBox& check1 = twin_->form.Check1;
        check1.setValue(check1.value() == 1 ? 0 : 1);
    }

    void scrollText1ToEnd() {
        auto* text1 = window_->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
        text1->verticalScrollBar()->setValue(text1->verticalScrollBar()->maximum());
        settle();
    }

    void typeIntoText1() {
        auto* text1 = window_->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
        text1->moveCursor(QTextCursor::End);
        text1->insertPlainText(QStringLiteral("x"));
        settle();
    }

    // Opens the parent folder in Dir1 and then the folder of the names again, as a
    // double-click does; only the second open is timed.
    void reopenFolder() {
        auto* dir1 = window_->findChild<FolderListView*>(QStringLiteral("Dir1"));
        auto* rows = qobject_cast<FolderListModel*>(dir1->model());
        Q_EMIT dir1->openRequested(rows->currentFolderRow() - 1);
        settle();
        if (twin_) {
            twin_->form.Dir1.setPath(decodeFileName(twinDirectory_.path));
        }
        const std::u16string files = windowDirectory_.files;
        timePair(
            "window.open_folder",
            [&] {
                for (int row = 0; row < rows->rowCount(); ++row) {
                    if (rows->pathOfRow(row) == files) {
                        Q_EMIT dir1->openRequested(row);
                        break;
                    }
                }
                settle();
            },
            [this] { twin_->form.Dir1.setPath(twinDirectory_.files); });
        if (windowProgram_->form.File1.path() != files) {
            fail("Dir1 did not open the folder");
        }
    }

    // Runs what the action posted and draws the whole window, as the screen would show it.
    void settle() {
        QCoreApplication::processEvents();
        window_->repaint();
        QCoreApplication::processEvents();
    }

    static double peakMemoryMegabytes() {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    }

    testing::TempDir base_;
    std::size_t count_;
    bool withTwin_;
    WorkingDirectory windowDirectory_;
    WorkingDirectory twinDirectory_;
    MessageBoxes windowMessages_;
    testing::RecordingMessages twinMessages_;
    std::unique_ptr<Program> windowProgram_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<Program> twin_;
    std::function<void()> twinStart_;
};

// List files of the longest lines a list file may hold (64 KiB, kLongestLine), without blanks:
// list 01 of one such line, then of 990 of them (the entry limit: 65 MB), list 02 of one. The
// start-up until the window is shown, → onto list 02, and a character typed into the middle
// of the line, each from the action to the window drawn again.
class LongLineBench {
public:
    void run() {
        const struct {
            const char* name;
            std::size_t lines;
        } kLists[] = {{"window.startup_long_line_64kb", 1}, {"window.startup_longest_list", 990}};
        for (const auto& list : kLists) {
            Session session(base_, list.name, list.lines);
            print(list.name, session.startUp(), "ms");
            if (list.lines != 1) {
                continue;
            }
            print("window.next_list_long_line_64kb", session.nextList(), "ms");
            print("window.text2_type_character_long_line", session.typeIntoText2(), "ms");
        }
    }

private:
    class Session {
    public:
        Session(const testing::TempDir& base, const std::string& name, std::size_t lines)
            : directory_(base, name, realisticNames(10)) {
            base.createFile(name + "/sakujo01.txt", listOfLongLines(lines, 'x'));
            base.createFile(name + "/sakujo02.txt", listOfLongLines(1, 'y'));
        }

        double startUp() {
            const auto start = Clock::now();
            program_ = std::make_unique<Program>(directory_, messages_);
            if (runStartup(program_->form) != StartupOutcome::ShowWindow) {
                fail("the window's start-up failed");
            }
            window_ = std::make_unique<MainWindow>(program_->form, messages_);
            window_->show();
            settle();
            const double time = millisecondsSince(start);
            if (program_->form.Text2.text().size() < kLongestLine) {
                fail("Text2 does not show the long line");
            }
            return time;
        }

        double nextList() {
            auto* command6 = window_->findChild<QAbstractButton*>(QStringLiteral("Command6"));
            const auto start = Clock::now();
            command6->click();
            settle();
            const double time = millisecondsSince(start);
            if (program_->form.ListNumber != 2 ||
                program_->form.Text2.text().size() < kLongestLine) {
                fail("→ did not show list 02");
            }
            return time;
        }

        double typeIntoText2() {
            auto* text2 = window_->findChild<QPlainTextEdit*>(QStringLiteral("Text2"));
            QTextCursor cursor = text2->textCursor();
            cursor.setPosition(text2->document()->characterCount() / 2);
            text2->setTextCursor(cursor);
            settle();
            const auto start = Clock::now();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(text2, &press);
            settle();
            const double time = millisecondsSince(start);
            if (!program_->form.listIsEdited()) {
                fail("the typed character did not reach Text2's model");
            }
            return time;
        }

    private:
        static std::string listOfLongLines(std::size_t lines, char filler) {
            std::string list = "t\r\n\r\n";
            for (std::size_t i = 0; i < lines; ++i) {
                list += std::string(kLongestLine - 1, filler) + static_cast<char>('a' + i % 26);
                list += "\r\n";
            }
            return list;
        }

        void settle() {
            QCoreApplication::processEvents();
            window_->repaint();
            QCoreApplication::processEvents();
        }

        WorkingDirectory directory_;
        MessageBoxes messages_;
        std::unique_ptr<Program> program_;
        std::unique_ptr<MainWindow> window_;
    };

    testing::TempDir base_;
};

// The whole renaming through the window beside the bare loop.
class WholeRenaming {
public:
    explicit WholeRenaming(std::size_t count)
        : names_(plainHeadedNames(count)), directory_(base_, "window", names_) {}

    void run() {
        ProgramAsStarted program(directory_, messages_);
        if (runStartup(program.form) != StartupOutcome::ShowWindow) {
            fail("the window's start-up failed");
        }
        MainWindow window(program.form, messages_);
        window.show();
        settle(window);
        const auto start = Clock::now();
        click(window, "Command1");
        click(window, "Command2");
        print("whole.window", millisecondsSince(start), "ms");
        const std::u16string last = plainHeadedNames(names_.size())
                                        .back()
                                        .substr(std::u16string_view(kStrippedHead).size());
        if (program.form.File1.listCount() != static_cast<int>(names_.size()) ||
            program.form.File1.list(program.form.File1.listCount() - 1) != last ||
            !messages_.heldBack().empty()) {
            fail("the window did not rename every file");
        }
        print("whole.bare_loop", bareLoop(), "ms");
    }

private:
    static void settle(MainWindow& window) {
        QCoreApplication::processEvents();
        window.repaint();
        QCoreApplication::processEvents();
    }

    static void click(MainWindow& window, const char* name) {
        auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
        if (button == nullptr) {
            fail("no such button");
        }
        button->click();
        settle(window);
    }

    // The same renames in the file list's order, on names encoded before the clock starts,
    // relative to an open handle of the folder: the least work the kernel can be given.
    double bareLoop() {
        std::vector<std::u16string> sorted = names_;
        sortFileNames(sorted);
        const std::string folder = base_.createFolderOfFiles("bare", sorted);
        std::vector<std::pair<std::string, std::string>> renames;
        renames.reserve(sorted.size());
        const std::size_t head = std::u16string_view(kStrippedHead).size();
        for (const auto& name : sorted) {
            renames.emplace_back(encodeFileName(name), encodeFileName(name.substr(head)));
        }
        const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const auto start = Clock::now();
        for (const auto& [from, to] : renames) {
            if (::renameat2(folderFd, from.c_str(), folderFd, to.c_str(), RENAME_NOREPLACE) != 0) {
                fail("a bare rename failed");
            }
        }
        const double elapsed = millisecondsSince(start);
        ::close(folderFd);
        return elapsed;
    }

    testing::TempDir base_;
    std::vector<std::u16string> names_;
    WorkingDirectory directory_;
    MessageBoxes messages_;
};

}  // namespace
}  // namespace minamori::bench

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    std::size_t count = 100000;
    bool withTwin = true;
    bool wholeRenaming = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--no-twin") {
            withTwin = false;
        } else if (std::string_view(argv[i]) == "--whole-renaming") {
            wholeRenaming = true;
        } else {
            count = std::strtoul(argv[i], nullptr, 10);
        }
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    minamori::fonts::registerSubstitutes();
    QApplication::setFont(minamori::fonts::standardFont());
    if (wholeRenaming) {
        minamori::bench::WholeRenaming(count).run();
    } else {
        minamori::bench::WindowBench(count, withTwin).run();
        if (withTwin) {
            minamori::bench::LongLineBench().run();
        }
    }
    return 0;
}
