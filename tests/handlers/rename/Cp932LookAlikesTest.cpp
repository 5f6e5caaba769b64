#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "handlers/lifecycle/Lifecycle.h"
#include "support/FormTestBed.h"

namespace minamori::testing {
namespace {

// 〜 (U+301C), − (U+2212) and ‖ (U+2016), as input methods type them, are stored in the list
// file as CP932's ～, － and ∥ and come back so after the save and reload of 仮変更. The head
// still matches the names that hold the typed characters; the list file keeps the CP932 bytes,
// and the rest of each name keeps its own characters.
TEST(Cp932LookAlikesTest, AHeadTypedWithAWaveDashStillMatchesAfterTheListIsSaved) {
    FormTestBed bed;
    const std::string base(FormTestBed::kBase);
    const std::string files = base + "/files";
    bed.tmp.createFolder(files);
    bed.tmp.createFiles({files + "/\xE3\x80\x9C"
                                 "a\xE3\x80\x9C.txt",  // 〜a〜.txt
                         files + "/\xEF\xBD\x9E"
                                 "b.txt",  // ～b.txt
                         files + "/\xE2\x88\x92\xE2\x80\x96"
                                 "c.txt",  // −‖c.txt
                         files + "/~d.txt"});
    Form1& form = bed.newForm();
    ASSERT_EQ(runStartup(form), StartupOutcome::ShowWindow);
    form.Dir1.setPath(bed.base() + u"/files");

    form.Text2.setText(u"\u301C\r\n\u2212\u2016\r\n");
    form.Command1.click();

    EXPECT_EQ(bed.baseDir.readFile("sakujo01.txt"), "\r\n\r\n\x81\x60\r\n\x81\x7C\x81\x61\r\n\r\n");
    EXPECT_EQ(form.DeleteEntries[0], u"\uFF5E");
    // In the file list's order: ~d.txt, −‖c.txt, 〜a〜.txt, ～b.txt.
    EXPECT_EQ(form.Text1.text(), u"~d.txt\r\nc.txt\r\na\u301C.txt\r\nb.txt\r\n");
    form.Command2.click();
    EXPECT_EQ(bed.tmp.entries(files),
              (std::vector<std::string>{"a\xE3\x80\x9C.txt", "b.txt", "c.txt", "~d.txt"}));
}

}  // namespace
}  // namespace minamori::testing
