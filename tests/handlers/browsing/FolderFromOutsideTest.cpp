#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "handlers/browsing/FolderFromOutside.h"
#include "support/FormTestBed.h"

namespace minamori {
namespace {

using testing::FormTestBed;

// What a path handed in from outside names: a folder stands for itself, anything else that is
// there (a file, a link, a pipe) for its folder; a relative path is taken from the working
// directory; a path where nothing is stays as it is, so that opening it fails.
TEST(FolderFromOutside, APathNamesItsFolderOrTheFolderOfWhatItNames) {
    FormTestBed bed;
    bed.baseDir.createFolder("files");
    bed.baseDir.createFile("files/a.txt");
    ASSERT_EQ(::mkfifo(bed.baseDir.pathOf("files/pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("a.txt", bed.baseDir.pathOf("files/link").c_str()), 0);
    Form1& form = bed.newFormInBase();
    bed.platform.setWorkingDirectory(bed.base());
    const std::u16string files = bed.folder();
    const struct {
        const char* label;
        std::u16string path;
        std::u16string folder;
    } kCases[] = {
        {"a folder", files, files},
        {"a folder with a trailing slash", files + u"/", files},
        {"a file", files + u"/a.txt", files},
        {"a pipe", files + u"/pipe", files},
        {"a link to a file", files + u"/link", files},
        {"relative to the working directory", u"files/a.txt", files},
        {"nothing there", files + u"/gone/b.txt", files + u"/gone/b.txt"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(folderNamedBy(form.platform, c.path), c.folder);
    }
}

// An unreadable or missing folder is not opened and changes nothing; a readable one is shown
// with its files, and the provisional names go as at any change of folder.
TEST(FolderFromOutside, OpensOnlyAFolderThatCanBeRead) {
    FormTestBed bed;
    bed.tmp.createFolder("other");
    bed.tmp.createFile("other/b.txt");
    Form1& form = bed.open({u"a.txt"});
    form.Text1.setText(u"a.txt\r\n");
    form.PendingRename = 1;

    EXPECT_FALSE(openFolderFromOutside(form, bed.path("missing")));
    EXPECT_EQ(form.File1.path(), bed.folder());
    EXPECT_EQ(form.PendingRename, 1);

    EXPECT_TRUE(openFolderFromOutside(form, bed.path("other")));
    EXPECT_EQ(form.Dir1.path(), bed.path("other"));
    EXPECT_EQ(form.File1.items(), std::vector<std::u16string>{u"b.txt"});
    EXPECT_EQ(form.LastGoodPath, bed.path("other"));
    EXPECT_EQ(form.PendingRename, 0);
    EXPECT_TRUE(form.Text1.text().empty());
}

}  // namespace
}  // namespace minamori
