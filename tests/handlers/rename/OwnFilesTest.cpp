#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "handlers/lifecycle/Lifecycle.h"
#include "handlers/lists/ListFile.h"
#include "rules/OwnFileNames.h"
#include "support/FormTestBed.h"

namespace minamori::testing {
namespace {

// The working directory is the folder shown on a first start. There the program's own files
// (lists, settings) keep their names, and no file takes one of theirs; the user is told which.
// In any other folder the same names are ordinary files.
TEST(OwnFilesTest, TheProgramsOwnFilesInTheWorkingDirectoryAreNeverRenamed) {
    FormTestBed bed;
    const std::string base(FormTestBed::kBase);
    // List 01 deletes "sakujo" and "【A】" from the heads; list 02 holds a title of its own.
    bed.baseDir.createFile("sakujo01.txt",
                           "\r\n\r\nsakujo\r\n\x81y"
                           "A\x81z\r\n");  // 【A】
    bed.baseDir.createFile("sakujo02.txt", "two\r\n\r\n\r\n");
    bed.tmp.createFolder(base + "/sub");
    bed.tmp.createFiles({base + "/sakujo-notes.txt",
                         base + "/\xE3\x80\x90"
                                "A\xE3\x80\x91"
                                "sakujo05.txt",  // 【A】sakujo05.txt
                         base + "/sub/sakujo01.txt"});
    Form1& form = bed.newForm();
    ASSERT_EQ(runStartup(form), StartupOutcome::ShowWindow);
    ASSERT_EQ(form.File1.path(), bed.base());

    form.Command1.click();

    // sakujo01.txt and sakujo02.txt are lists; 【A】sakujo05.txt would become list 5.
    const Notices expected = {NamesKept{{{u"sakujo01.txt", KeptReason::OwnFile},
                                         {u"sakujo02.txt", KeptReason::OwnFile},
                                         {u"【A】sakujo05.txt", KeptReason::OwnFile}}}};
    EXPECT_EQ(bed.messages.told, expected);
    EXPECT_EQ(form.Text1.text(),
              u"-notes.txt\r\nsakujo01.txt\r\nsakujo02.txt\r\n"
              u"【A】sakujo05.txt\r\n");
    form.Command2.click();
    EXPECT_EQ(bed.baseDir.entries(),
              (std::vector<std::string>{"-notes.txt", "minamori-journal.txt", "sakujo01.txt",
                                        "sakujo02.txt", "sub", "tel-oru.ini",
                                        "\xE3\x80\x90\x41\xE3\x80\x91sakujo05.txt"}));
    form.ListNumber = 2;
    LoadList(form);
    EXPECT_EQ(form.ListTitle, u"two");

    // A folder other than the working directory: the same names are ordinary files.
    form.ListNumber = 1;
    LoadList(form);
    bed.messages.told.clear();
    form.Dir1.setPath(bed.base() + u"/sub");
    form.Command1.click();
    EXPECT_EQ(form.Text1.text(), u"01.txt\r\n");
    EXPECT_TRUE(bed.messages.told.empty());
}

TEST(OwnFilesTest, OwnFileNamesAreTheListsAndTheSettingsFile) {
    const struct {
        std::u16string_view name;
        bool own;
    } kCases[] = {
        {u"sakujo00.txt", true},          {u"sakujo01.txt", true},
        {u"sakujo20.txt", true},          {u"sakujo21.txt", false},
        {u"sakujo1.txt", false},          {u"Sakujo01.txt", false},
        {u"sakujo01.TXT", false},         {u"sakujo0a.txt", false},
        {u"tel-oru.ini", true},           {u"tel-oru.ini.bak", false},
        {u"minamori-journal.txt", true},  {u"minamori-undo-journal.txt", true},
        {u"Minamori-journal.txt", false},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(isOwnFileName(c.name), c.own) << std::string(c.name.begin(), c.name.end());
    }
}

}  // namespace
}  // namespace minamori::testing
