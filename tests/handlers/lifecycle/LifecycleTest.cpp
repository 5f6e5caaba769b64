#include <filesystem>
#include <functional>
#include <variant>

#include <gtest/gtest.h>

#include "handlers/lifecycle/Lifecycle.h"
#include "platform/FileNameCodec.h"
#include "platform/HiddenName.h"
#include "platform/TextFile.h"
#include "platform/posix/PosixPlatform.h"
#include "support/FormTestBed.h"

namespace minamori::testing {
namespace {

// 作業 in CP932, as the settings file holds it.
constexpr std::string_view kBaseCp932 = "\x8d\xec\x8b\xc6";

bool contains(const std::u16string& text, std::u16string_view part) {
    return text.find(part) != std::u16string::npos;
}

// The working directory holds the folder a, and vol/sub lies on a second volume. Neither
// tel-oru.ini nor sakujo01.txt exists at first, so a test that creates no files sees a first
// start.
class LifecycleTest : public ::testing::Test {
protected:
    LifecycleTest() {
        bed.baseDir.createFolder("a");
        bed.tmp.createFolder("vol/sub");
    }

    // A path under the working directory as the settings file stores it.
    std::string storedInBase(std::string_view rest = {}) const {
        // Joins raw CP932 bytes, since the file is compared byte for byte; the UTF-16 path of the
        // bed would not show which encoding was written.
        return bed.tmp.path() + "/" + std::string(kBaseCp932) + std::string(rest);
    }
    std::string storedInTmp(std::string_view rest) const { return bed.tmp.path() + rest.data(); }

    std::u16string settingsPath() const { return bed.base() + u"/tel-oru.ini"; }
    std::u16string listPath() const { return bed.base() + u"/sakujo01.txt"; }

    // Builds a new form over the same folders, so calling it twice in a test stands for closing
    // the program and starting it again. bed.form() then gives the newer form.
    StartupOutcome start() { return runStartup(bed.newForm()); }

    FormTestBed bed;
};

TEST_F(LifecycleTest, FirstStartWritesTheSettingsFileAndStartsInTheWorkingDirectory) {
    ASSERT_EQ(start(), StartupOutcome::ShowWindow);
    const Form1& form = bed.form();

    // BaseDir is stored with its closing slash, while the paths of the folder and file lists carry
    // none.
    EXPECT_EQ(bed.baseDir.readFile("tel-oru.ini"), storedInBase("/\r\n"));
    // The new list file consists of an empty title, an empty replacement and one empty line.
    EXPECT_EQ(bed.baseDir.readFile("sakujo01.txt"), "\r\n\r\n\r\n");
    EXPECT_EQ(form.BaseDir, bed.base() + u"/");
    EXPECT_EQ(form.Dir1.path(), bed.base());
    EXPECT_EQ(form.File1.path(), bed.base());
    EXPECT_EQ(form.Drive1.drive(), bed.volumeAt(""));
    EXPECT_EQ(form.Label1.caption(), bed.base());
    EXPECT_EQ(form.ListNumber, 1);
    EXPECT_EQ(form.Label9.caption(), u"1");
    EXPECT_EQ(form.PendingRename, 0);
    EXPECT_EQ(form.AnywhereMode, 0);
    EXPECT_TRUE(bed.messages.told.empty());
}

TEST_F(LifecycleTest, TheRememberedFolderIsShownOrBaseDirTakesItsPlace) {
    const struct {
        const char* name;
        std::string settings;
        std::u16string folder;  // Dir1 and File1 after start-up
        std::string drive;      // mount point of Drive1, relative to the bed
        bool volumeUnready = false;
        bool folderDenied = false;  // the remembered folder cannot be read (70)
    } kCases[] = {
        {"an existing folder", storedInBase("/a\r\n"), bed.base() + u"/a", ""},
        {"a folder on another volume", storedInTmp("/vol/sub\r\n"), bed.path("vol/sub"), "vol"},
        {"the root of another volume", storedInTmp("/vol\r\n"), bed.path("vol"), "vol"},
        {"extra lines are ignored", storedInBase("/a\r\nline 2\r\nline 3\r\n"), bed.base() + u"/a",
         ""},
        {"a lone CR ends the line", storedInBase("/a\rrest"), bed.base() + u"/a", ""},
        {"a deleted folder on the drive of BaseDir", storedInBase("/gone\r\n"), bed.base(), ""},
        {"a deleted folder on another drive", storedInTmp("/vol/gone\r\n"), bed.base(), ""},
        {"a drive letter path of another system", "D:\\\x8e\xca\x90\x5e\r\n", bed.base(), ""},
        {"a path that no mounted volume holds", "/nowhere/x\r\n", bed.base(), ""},
        {"a drive without a medium", storedInTmp("/cdrom/x\r\n"), bed.base(), ""},
        {"a drive that exists but cannot be read", storedInTmp("/vol/sub\r\n"), bed.base(), "",
         true},
        {"an empty first line", "\r\n", bed.base(), ""},
        {"a folder that cannot be read", storedInBase("/a\r\n"), bed.base(), "", false, true},
        {"a folder on another drive that cannot be read", storedInTmp("/vol/sub\r\n"), bed.base(),
         "", false, true},
    };
    // The rows run in one working directory, each writing its own settings file and starting anew.
    // A row passes only if the folder, the file list and the drive agree: for a folder that cannot
    // be shown, that means BaseDir and the first volume, even if the stored path was on vol.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Takes back the unready volume or the denied folder of the row before.
        bed.clearFaults();
        bed.baseDir.createFile("tel-oru.ini", c.settings);
        if (c.volumeUnready) {
            bed.makeUnready(bed.path("vol"));
        }
        if (c.folderDenied) {
            // Chooses the folder to deny from the stored path: a row whose settings mention vol
            // means vol/sub, the others mean a.
            bed.makeDenied(c.settings.find("vol") != std::string::npos ? bed.path("vol/sub")
                                                                       : bed.base() + u"/a");
        }

        ASSERT_EQ(start(), StartupOutcome::ShowWindow);
        const Form1& form = bed.form();

        EXPECT_EQ(form.Dir1.path(), c.folder);
        EXPECT_EQ(form.File1.path(), c.folder);
        EXPECT_EQ(form.Drive1.drive(), bed.volumeAt(c.drive));
        EXPECT_EQ(bed.baseDir.readFile("tel-oru.ini"), c.settings);  // start-up does not rewrite it
        EXPECT_TRUE(bed.messages.told.empty());
    }
}

TEST_F(LifecycleTest, AnEmptySettingsFileIsWrittenAnewLikeAMissingOne) {
    // The file exists but has no bytes. A file holding just a line end is a different case: it
    // also leads to BaseDir but is left as it is.
    bed.baseDir.createFile("tel-oru.ini", "");

    ASSERT_EQ(start(), StartupOutcome::ShowWindow);

    EXPECT_EQ(bed.baseDir.readFile("tel-oru.ini"), storedInBase("/\r\n"));
    EXPECT_EQ(bed.form().Dir1.path(), bed.base());
}

TEST_F(LifecycleTest, ShutdownRemembersTheFolderShownInOneLine) {
    bed.baseDir.createFile("tel-oru.ini", storedInBase("/a\r\nline 2\r\n"));
    ASSERT_EQ(start(), StartupOutcome::ShowWindow);

    runShutdown(bed.form());

    // The whole file is replaced, so the second line, which the start ignored, is gone.
    EXPECT_EQ(bed.baseDir.readFile("tel-oru.ini"), storedInBase("/a\r\n"));
}

TEST_F(LifecycleTest, ClosingOnADriveRootRemembersTheRootAndTheNextStartShowsIt) {
    ASSERT_EQ(start(), StartupOutcome::ShowWindow);
    bed.form().Drive1.setDrive(bed.volumeAt("vol"));
    ASSERT_EQ(bed.form().File1.path(), bed.path("vol"));

    runShutdown(bed.form());
    // The root of a volume is stored with a closing slash, unlike the folder a in the test above.
    // The next start has to bring it back without the slash, or the paths compared below would
    // differ.
    EXPECT_EQ(bed.baseDir.readFile("tel-oru.ini"), storedInTmp("/vol/\r\n"));

    ASSERT_EQ(start(), StartupOutcome::ShowWindow);
    EXPECT_EQ(bed.form().Dir1.path(), bed.path("vol"));
    EXPECT_EQ(bed.form().File1.path(), bed.path("vol"));
    EXPECT_EQ(bed.form().Drive1.drive(), bed.volumeAt("vol"));
}

// A path that CP932 cannot hold would be stored with substitutes ("?" for 한) or come back as
// another character (U+301C as U+FF5E), and could name another folder next time: the nearest
// ancestor that CP932 holds is remembered instead.
TEST_F(LifecycleTest, AFolderThatCP932CannotHoldIsRememberedByItsNearestAncestorThatItCan) {
    const struct {
        const char* name;
        std::string created;  // under the working directory, UTF-8
        std::string stored;   // the settings file after the shutdown, under the working dir
    } kCases[] = {
        {"a Hangul name", "/a/\xED\x95\x9C/x", "/a"},                               // a/한/x
        {"a wave dash comes back as a full-width tilde", "/a/\xE3\x80\x9C", "/a"},  // 〜
        {"a name that is not UTF-8", "/a/b/\xFF", "/a/b"},
        {"CP932 holds the whole path", "/a/\xEF\xBD\x9E", "/a/\x81\x60"},  // ～
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        bed.tmp.createFolder(std::string(FormTestBed::kBase) + c.created);
        // Puts back a plain line, so that the start does not open the folder stored by the row
        // before.
        bed.baseDir.createFile("tel-oru.ini", storedInBase("/\r\n"));
        ASSERT_EQ(start(), StartupOutcome::ShowWindow);
        // The name is decoded from the raw bytes, so that even the byte FF, which is not UTF-8,
        // gives a path that opens the folder just created.
        bed.form().Dir1.setPath(bed.base() + decodeFileName(c.created));

        runShutdown(bed.form());
        // For a/한/x the last two parts are dropped, because x lies below a name that cannot be
        // stored, and a remains. In the last row nothing is dropped and the full-width tilde is
        // stored as the two bytes 81 60.
        EXPECT_EQ(bed.baseDir.readFile("tel-oru.ini"), storedInBase(c.stored + "\r\n"));
    }
    // A folder of the same name with "?" is not where the next start goes.
    bed.baseDir.createFolder("a/?");
    // This folder was made by the first row. If the shutdown stored it with a substitute, the next
    // start would find the folder "?" and open it without any failure.
    bed.form().Dir1.setPath(bed.base() + u"/a/\uD55C");
    runShutdown(bed.form());
    ASSERT_EQ(start(), StartupOutcome::ShowWindow);
    EXPECT_EQ(bed.form().Dir1.path(), bed.base() + u"/a");
    EXPECT_TRUE(bed.messages.told.empty());
}

// Every failure to open the remembered folder recovers as a folder that no longer exists
// does: the start goes on in BaseDir, silently, and the settings file keeps its line until the
// next shutdown writes the folder then shown.
TEST_F(LifecycleTest, ARememberedFolderThatCannotBeOpenedForAnyReasonGivesWayToBaseDir) {
    const std::string base = bed.baseDir.path();
    // The first argument is the target and the second the link, so each link leads to the other
    // and neither ever resolves.
    std::filesystem::create_symlink(base + "/loop-b", base + "/loop-a");
    std::filesystem::create_symlink(base + "/loop-a", base + "/loop-b");
    bed.baseDir.createFile("a/file.txt");
    // One byte more than the 255 that a file name may have on Linux.
    const std::string longName(256, 'n');
    const struct {
        const char* name;
        std::string settings;
    } kCases[] = {
        {"a name part over 255 bytes", storedInBase("/" + longName + "\r\n")},
        {"a symbolic-link loop", storedInBase("/loop-a\r\n")},
        {"inside a symbolic-link loop", storedInBase("/loop-a/x\r\n")},
        {"a file, not a folder", storedInBase("/a/file.txt\r\n")},
        {"a path longer than the system takes",
         storedInBase("/" + std::string(5000, 'p') + "\r\n")},
        {"a first line of 60 KiB", "/" + std::string(std::size_t{60} * 1024, 'p') + "\r\n"},
    };
    // The rows fail in different ways when the path is opened, but must look the same to the user.
    // The line of 60 KiB stays under the 64 KiB at which a first line is given up, so it is still
    // taken as a path and fails only as a folder.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        bed.baseDir.createFile("tel-oru.ini", c.settings);

        ASSERT_EQ(start(), StartupOutcome::ShowWindow);

        EXPECT_EQ(bed.form().Dir1.path(), bed.base());
        EXPECT_EQ(bed.form().File1.path(), bed.base());
        // The stored line survives the failed opening, so a folder that comes back later is found
        // again if no shutdown has replaced the line.
        EXPECT_EQ(bed.baseDir.readFile("tel-oru.ini"), c.settings);
        EXPECT_TRUE(bed.messages.told.empty());
    }
}

// The settings file is read no further than its first line end. A first line beyond 64 KiB
// (10 MB of path, a sparse file of 40 GB) names no folder: the start goes on in BaseDir
// without reading the rest, and the file is left as it is.
TEST_F(LifecycleTest, AHugeSettingsFileIsNotReadWhole) {
    const std::string settings = bed.baseDir.pathOf("tel-oru.ini");
    const struct {
        const char* name;
        std::string bytes;
        std::uintmax_t sparseSize = 0;
    } kCases[] = {
        {"a path of 10 MB", "/" + std::string(std::size_t{10} * 1024 * 1024, 'p') + "\r\n"},
        {"a sparse file of 40 GB", {}, std::uintmax_t{40} * 1024 * 1024 * 1024},
        {"a short first line before 40 GB", storedInBase("/a\r\n"),
         std::uintmax_t{40} * 1024 * 1024 * 1024},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        bed.baseDir.createFile("tel-oru.ini", c.bytes);
        if (c.sparseSize != 0) {
            // Growing the file leaves a hole that reads as zero bytes, so 40 GB need hardly any
            // disk space where sparse files are supported.
            std::filesystem::resize_file(settings, c.sparseSize);
        }
        const std::uintmax_t size = std::filesystem::file_size(settings);

        ASSERT_EQ(start(), StartupOutcome::ShowWindow);

        // True for the last row alone: the 10 MB path is too long and the second row has no text
        // before its hole. There the start must find the line end and open a, although 40 GB
        // follow.
        const bool firstLineUsable = !c.bytes.empty() && c.bytes.size() < 1024;
        EXPECT_EQ(bed.form().Dir1.path(), firstLineUsable ? bed.base() + u"/a" : bed.base());
        // Compares sizes because reading the contents back would mean reading 40 GB.
        EXPECT_EQ(std::filesystem::file_size(settings), size);
        EXPECT_TRUE(bed.messages.told.empty());
    }
}

// Only a missing settings file is written at start-up. With no mount table to read (/proc not
// mounted) the start cannot go on, and the settings file keeps the folder it remembers.
TEST_F(LifecycleTest, AStartThatFailsLeavesAnExistingSettingsFileAlone) {
    bed.baseDir.createFile("tel-oru.ini", storedInBase("/a\r\n"));
    // The bed's platform takes its volumes from this file, so without it the drive of a folder
    // cannot be determined.
    std::filesystem::remove(bed.tmp.pathOf("mounts"));
    // Drops the calls recorded so far, so that a write found below can only come from this start.
    bed.platform.clearCalls();

    EXPECT_EQ(start(), StartupOutcome::CannotStart);

    EXPECT_EQ(bed.baseDir.readFile("tel-oru.ini"), storedInBase("/a\r\n"));
    EXPECT_TRUE(bed.platform.pathsOf(Operation::WriteFile).empty());
    EXPECT_EQ(bed.messages.told,
              (Notices{StepFailed{FailedStep::StartChooseDrive, ErrorCode::FileNotFound,
                                  bed.path("mounts")}}));
}

// The start-up removes what a save killed half-way left in BaseDir; a second instance, which
// may find the first one's write under way, leaves it.
TEST_F(LifecycleTest, TheStartRemovesStaleTemporaryFilesOfItsOwnWrites) {
    // Built with the program's own naming function, so that the sweep recognises the name as one
    // of its temporary files.
    const std::string stale = hiddenNameFor("write", "sakujo01.txt");
    bed.baseDir.createFile(stale, "half a list");
    // Another hidden name of the program, but one from a renaming: its content may be a file of
    // the user's, so the sweep must leave it.
    bed.baseDir.createFile(".minamori-rename-0123456789abcdef", "a file in flight");
    {
        // The first instance lives in this block alone. At the closing brace it is destroyed, and
        // the start after it runs as the only instance.
        PosixPlatform::Options firstOptions;
        firstOptions.lockPath = bed.tmp.pathOf("instance.lock");
        PosixPlatform firstInstance(firstOptions);
        ASSERT_FALSE(firstInstance.anotherInstanceRunning());
        EXPECT_EQ(start(), StartupOutcome::AnotherInstance);
        EXPECT_TRUE(bed.baseDir.exists(stale));
    }

    ASSERT_EQ(start(), StartupOutcome::ShowWindow);

    EXPECT_FALSE(bed.baseDir.exists(stale));
    EXPECT_TRUE(bed.baseDir.exists(".minamori-rename-0123456789abcdef"));
}

// A second instance finds the running one before it looks at anything where it was started:
// it reads no settings file and writes none (a folder it cannot write to starts it all the
// same), loads no list, and hands the folder given over as given, made absolute.
TEST_F(LifecycleTest, ASecondInstanceReadsAndWritesNothingAndHandsTheFolderOver) {
    PosixPlatform::Options firstOptions;
    firstOptions.lockPath = bed.tmp.pathOf("instance.lock");
    PosixPlatform firstInstance(firstOptions);
    ASSERT_FALSE(firstInstance.anotherInstanceRunning());
    // Writing here would fail, as in a folder the user cannot write to.
    bed.platform.failWithin(Operation::WriteFile, bed.base(), ErrorCode::PermissionDenied);
    Form1& form = bed.newForm();
    bed.platform.clearCalls();

    EXPECT_EQ(runStartup(form, {.pathToOpen = u"a/x.txt"}), StartupOutcome::AnotherInstance);

    EXPECT_EQ(bed.baseDir.entries(), std::vector<std::string>{"a"});
    for (const auto& call : bed.platform.calls()) {
        const bool allowed = call.operation == Operation::WorkingDirectory ||
                             call.operation == Operation::InstanceLock ||
                             call.operation == Operation::ComeForward;
        EXPECT_TRUE(allowed) << "operation " << static_cast<int>(call.operation) << " on "
                             << encodeFileName(call.path);
    }
    EXPECT_EQ(form.ListNumber, 0);
    EXPECT_TRUE(bed.messages.told.empty());
    const Platform::ComeForwardRequests handedOver = firstInstance.takeComeForwardRequests();
    EXPECT_TRUE(handedOver.asked);
    EXPECT_EQ(handedOver.folderToOpen, bed.base() + u"/a/x.txt");
}

// A copy started with another runtime folder (an SSH login beside the desktop) holds another
// per-user lock, but meets the first at the working directory: it ends as a second instance
// does, loading, sweeping and saving nothing.
TEST_F(LifecycleTest, ACopyWithAnotherRuntimeFolderInTheSameWorkingDirectoryEnds) {
    const std::string stale = hiddenNameFor("write", "sakujo01.txt");
    bed.baseDir.createFile(stale, "the other copy's save under way");
    PosixPlatform::Options firstOptions;
    firstOptions.lockPath = bed.tmp.pathOf("other-runtime-folder.lock");
    PosixPlatform firstInstance(firstOptions);
    ASSERT_FALSE(firstInstance.anotherInstanceRunning());
    ASSERT_FALSE(firstInstance.anotherInstanceUsesFolder(bed.base()));

    EXPECT_EQ(start(), StartupOutcome::AnotherInstance);

    EXPECT_EQ(bed.baseDir.entries(), (std::vector<std::string>{stale, "a"}));
    EXPECT_EQ(bed.form().ListNumber, 0);
    EXPECT_TRUE(bed.messages.told.empty());
}

// List 01 made elsewhere with a line no list takes does not stop the start: it shows empty,
// the user is told which file and line, and the shutdown leaves the file as it is.
TEST_F(LifecycleTest, AListWithALineTooLongStillStartsAndIsLeftAlone) {
    const std::string list = "title\r\n" + std::string(kLongestLine + 1, 'x') + "\r\n";
    bed.baseDir.createFile("sakujo01.txt", list);

    ASSERT_EQ(start(), StartupOutcome::ShowWindow);
    EXPECT_EQ(bed.form().ListNumber, 1);
    EXPECT_EQ(bed.form().Text4.text(), u"");
    EXPECT_EQ(bed.messages.told, (Notices{ListLineTooLong{.path = listPath(), .line = 2}}));
    runShutdown(bed.form());

    EXPECT_EQ(bed.baseDir.readFile("sakujo01.txt"), list);
}

TEST_F(LifecycleTest, OnlyAnEditedPatternTextIsSavedAtClose) {
    const struct {
        const char* name;
        std::function<void(Form1&)> edit;
        bool listSaved;
    } kCases[] = {
        {"nothing edited", [](Form1&) {}, false},
        {"title only", [](Form1& f) { f.Text4.setText(u"new title"); }, false},
        {"replacement only", [](Form1& f) { f.Text3.setText(u"new"); }, false},
        {"pattern text changed and changed back",
         [](Form1& f) {
             const std::u16string loaded = f.Text2.text();
             f.Text2.setText(u"x\r\n");
             f.Text2.setText(loaded);
         },
         false},
        {"pattern text", [](Form1& f) { f.Text2.setText(u"abc*\r\nxyz\r\n"); }, true},
    };
    // Whether the list is saved depends on the pattern text at close compared with the text
    // loaded. A text that was changed and put back is therefore not saved, and edits of the title
    // or the replacement alone are not either.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        bed.baseDir.createFile("sakujo01.txt", "title\r\nrepl\r\nabc*\r\n");
        ASSERT_EQ(start(), StartupOutcome::ShowWindow);
        c.edit(bed.form());
        // Leaves out the writes of the start, which creates the settings file in the first row.
        bed.platform.clearCalls();

        runShutdown(bed.form());

        if (c.listSaved) {
            // The order is part of the check: the list is written first, then the settings file.
            EXPECT_EQ(bed.platform.pathsOf(Operation::WriteFile),
                      (std::vector<std::u16string>{listPath(), settingsPath()}));
            // The text box ends in a line end of its own and saving adds another, hence the empty
            // line at the end of the file.
            EXPECT_EQ(bed.baseDir.readFile("sakujo01.txt"), "title\r\nrepl\r\nabc*\r\nxyz\r\n\r\n");
        } else {
            EXPECT_EQ(bed.platform.pathsOf(Operation::WriteFile),
                      std::vector<std::u16string>{settingsPath()});
            EXPECT_EQ(bed.baseDir.readFile("sakujo01.txt"), "title\r\nrepl\r\nabc*\r\n");
        }
        EXPECT_TRUE(bed.messages.told.empty());
    }
}

TEST_F(LifecycleTest, TheExitButtonSavesAnEditedListAndClosesAndTheShutdownSavesItOnceMore) {
    ASSERT_EQ(start(), StartupOutcome::ShowWindow);
    Form1& form = bed.form();
    form.Text2.setText(u"abc\r\n");
    bed.platform.clearCalls();

    form.Command4.click();
    // The button only asks for the window to be closed. The bed counts the request and closes
    // nothing, so the test calls runShutdown itself.
    EXPECT_EQ(bed.closeRequests, 1);
    EXPECT_EQ(bed.baseDir.readFile("sakujo01.txt"), "\r\n\r\nabc\r\n\r\n");

    runShutdown(form);
    // The list appears twice, once for the button and once for the shutdown: saving through the
    // button does not make the shutdown take the text as unedited. Both writes give the same
    // bytes.
    EXPECT_EQ(bed.platform.pathsOf(Operation::WriteFile),
              (std::vector<std::u16string>{listPath(), listPath(), settingsPath()}));
    EXPECT_EQ(bed.baseDir.readFile("sakujo01.txt"), "\r\n\r\nabc\r\n\r\n");
}

TEST_F(LifecycleTest, TheExitButtonKeepsTheWindowOpenWhenTheListCannotBeSaved) {
    ASSERT_EQ(start(), StartupOutcome::ShowWindow);
    Form1& form = bed.form();
    form.Text2.setText(u"abc\r\n");
    // Set after the start, which has to create this same file first.
    bed.platform.failOn(Operation::WriteFile, listPath(), ErrorCode::DiskFull);

    form.Command4.click();

    // With no request to close, the user still has the window and the unsaved text, and can try
    // again.
    EXPECT_EQ(bed.closeRequests, 0);
    EXPECT_EQ(form.Text2.text(), u"abc\r\n");
    EXPECT_EQ(bed.baseDir.readFile("sakujo01.txt"), "\r\n\r\n\r\n");
    EXPECT_EQ(bed.messages.told,
              (Notices{StepFailed{FailedStep::SaveList, ErrorCode::DiskFull, listPath()}}));
}

TEST_F(LifecycleTest, AShutdownThatCannotSaveTellsTheUserAndGoesOn) {
    const struct {
        const char* name;
        bool listFails;
        bool settingsFail;
        std::string settingsAfter;  // "" when it cannot be written
    } kCases[] = {
        {"the list cannot be saved: the folder is still remembered", true, false,
         storedInBase("/a\r\n")},
        {"the settings file cannot be written", false, true, ""},
        {"neither can be written", true, true, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Both files are put back, because the shutdown of an earlier row may have changed them.
        bed.baseDir.createFile("tel-oru.ini", storedInBase("/\r\n"));
        bed.baseDir.createFile("sakujo01.txt", "\r\n\r\n\r\n");
        bed.messages.told.clear();
        bed.clearFaults();
        ASSERT_EQ(start(), StartupOutcome::ShowWindow);
        // Moves away from the stored folder, so that a settings file that was written can be told
        // from one that was not.
        bed.form().Dir1.setPath(bed.base() + u"/a");
        bed.form().Text2.setText(u"abc\r\n");
        if (c.listFails) {
            bed.platform.failOn(Operation::WriteFile, listPath(), ErrorCode::DiskFull);
        }
        if (c.settingsFail) {
            bed.platform.failOn(Operation::WriteFile, settingsPath(), ErrorCode::PermissionDenied);
        }

        runShutdown(bed.form());

        // Notices are expected in the order of the writes, the list before the settings. In the
        // last row both are told, so the first failure does not keep the second step from being
        // tried.
        Notices expected;
        if (c.listFails) {
            expected.emplace_back(
                StepFailed{FailedStep::SaveList, ErrorCode::DiskFull, listPath()});
        }
        if (c.settingsFail) {
            expected.emplace_back(StepFailed{FailedStep::RememberShownFolder,
                                             ErrorCode::PermissionDenied, settingsPath()});
        }
        EXPECT_EQ(bed.messages.told, expected);
        if (c.settingsFail) {
            // The line from before the session is still whole: a failed write neither empties nor
            // cuts the file.
            EXPECT_EQ(bed.baseDir.readFile("tel-oru.ini"), storedInBase("/\r\n"));
        } else {
            EXPECT_EQ(bed.baseDir.readFile("tel-oru.ini"), c.settingsAfter);
        }
    }
}

TEST_F(LifecycleTest, ABaseDirThatCannotBeUsedEndsTheStartWithAMessage) {
    const struct {
        const char* name;
        std::function<void()> prepare;
        FailedStep step;  // what could not be done
        ErrorCode code;   // why
    } kCases[] = {
        {"BaseDir cannot be read, after the remembered folder was not found",
         [this] {
             bed.baseDir.createFile("tel-oru.ini", storedInBase("/gone\r\n"));
             // Comes after the settings file is written. The remembered folder is missing and its
             // replacement is unready, so the start has nothing left to fall back on.
             bed.makeUnready(bed.base());
         },
         FailedStep::StartOpenFolder, ErrorCode::DeviceUnavailable},
        {"BaseDir cannot be read on a first start", [this] { bed.makeUnready(bed.base()); },
         FailedStep::StartOpenFolder, ErrorCode::DeviceUnavailable},
        {"the settings file cannot be created",
         [this] {
             bed.platform.failOn(Operation::WriteFile, settingsPath(), ErrorCode::PermissionDenied);
         },
         FailedStep::StartCreateSettings, ErrorCode::PermissionDenied},
        {"the first list file cannot be created",
         [this] {
             // With a settings file present the start has none to create, and its first failing
             // write is the one for the list.
             bed.baseDir.createFile("tel-oru.ini", storedInBase("/\r\n"));
             bed.platform.failOn(Operation::WriteFile, listPath(), ErrorCode::PermissionDenied);
         },
         FailedStep::StartLoadList, ErrorCode::PermissionDenied},
    };
    // Here the fallback itself fails, so the start ends and tells the step it stopped at: creating
    // the settings, opening the folder or loading the list.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Rows that make no settings file of their own need a first start. Removing a file that
        // does not exist is no error, so this also works in the first row.
        std::filesystem::remove(bed.baseDir.pathOf("tel-oru.ini"));
        bed.clearFaults();
        bed.messages.told.clear();
        c.prepare();

        EXPECT_EQ(start(), StartupOutcome::CannotStart);

        // Stops the test here unless exactly one notice was told, since the next line reads
        // element 0.
        ASSERT_EQ(bed.messages.told.size(), 1u);
        // Gives a null pointer if the notice is of another kind, which the check below turns into
        // a test failure.
        const auto* failure = std::get_if<StepFailed>(&bed.messages.told[0]);
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(failure->step, c.step);
        EXPECT_EQ(failure->code, c.code);
        EXPECT_TRUE(contains(failure->path, bed.base())) << "names the folder that cannot be used";
        // No row gets as far as a finished list file, not even the last one, whose write of the
        // list is the one that fails.
        EXPECT_FALSE(bed.baseDir.exists("sakujo01.txt"));
    }
}

}  // namespace
}  // namespace minamori::testing
