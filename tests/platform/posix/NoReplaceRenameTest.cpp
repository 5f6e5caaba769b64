#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/FileNameCodec.h"
#include "platform/PlatformError.h"
#include "platform/posix/PosixPlatform.h"
#include "support/PlatformExpectations.h"
#include "support/RenameByPath.h"
#include "support/TempDir.h"

namespace minamori {
namespace {

using testing::expectPlatformError;
using testing::TempDir;

class NoReplaceRenameTest : public ::testing::Test {
protected:
    NoReplaceRenameTest() : platform_(optionsWithLockIn(lockDir_)) {}

    static PosixPlatform::Options optionsWithLockIn(const TempDir& dir) {
        PosixPlatform::Options options;
        options.lockPath = dir.pathOf("lock");
        return options;
    }

    void rename(const std::u16string& from, const std::u16string& to) {
        testing::renameByPath(platform_, dir_.path16(), from, to);
    }

    // Must stay ahead of platform_, whose options are made from this folder's path during
    // construction.
    TempDir lockDir_;
    TempDir dir_;
    PosixPlatform platform_;
};

TEST_F(NoReplaceRenameTest, RenamesWithinTheFolder) {
    dir_.createFile("old.txt", "content");
    rename(u"old.txt", u"新しい.txt");
    // The three characters take three bytes each in UTF-8, written out here so that the bytes on
    // disk are compared and not a decoded form.
    EXPECT_EQ(dir_.entries(), std::vector<std::string>{"\xE6\x96\xB0\xE3\x81\x97\xE3\x81\x84.txt"});
    EXPECT_EQ(dir_.readFile("\xE6\x96\xB0\xE3\x81\x97\xE3\x81\x84.txt"), "content");

    // 255 bytes is the usual limit of a name on Linux file systems. In ASCII one unit is one byte,
    // so this name just fits; the refusal of 256 is tested further down.
    const std::u16string longest(255, u'x');
    rename(u"新しい.txt", longest);
    EXPECT_EQ(dir_.entries(), std::vector<std::string>{std::string(255, 'x')});
}

TEST_F(NoReplaceRenameTest, NonUtf8NamesKeepTheirBytes) {
    // A lone E9 byte is Latin-1 and not valid UTF-8. The name must survive the way to UTF-16 and
    // back, or the rename would look for a file that is not there.
    dir_.createFile("caf\xE9", "content");
    const auto names = platform_.listFiles(dir_.path16());
    ASSERT_EQ(names.size(), 1u);
    rename(names[0], decodeFileName("\xFF\xFE.txt"));
    EXPECT_EQ(dir_.entries(), std::vector<std::string>{"\xFF\xFE.txt"});
    EXPECT_EQ(dir_.readFile("\xFF\xFE.txt"), "content");
}

TEST_F(NoReplaceRenameTest, NeverReplacesAnExistingFileOrFolder) {
    dir_.createFile("a", "first");
    dir_.createFile("b", "second");
    dir_.createFolder("sub");
    expectPlatformError(ErrorCode::FileAlreadyExists, [&] { rename(u"a", u"b"); });
    // A folder under the target name is reported with the same code as a file.
    expectPlatformError(ErrorCode::FileAlreadyExists, [&] { rename(u"a", u"sub"); });
    EXPECT_EQ(dir_.readFile("a"), "first");
    EXPECT_EQ(dir_.readFile("b"), "second");
    EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"a", "b", "sub"}));
}

TEST_F(NoReplaceRenameTest, AHardLinkUnderTheTargetNameCountsAsAnExistingFile) {
    // The same file under both names, as a case-insensitive volume would show a name that
    // differs only in case; here the target has an entry of its own and must stay.
    dir_.createFile("a", "shared");
    ASSERT_EQ(::link(dir_.pathOf("a").c_str(), dir_.pathOf("b").c_str()), 0);
    expectPlatformError(ErrorCode::FileAlreadyExists, [&] { rename(u"a", u"b"); });
    EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(NoReplaceRenameTest, RenamingOntoItselfSucceedsWithoutTouchingTheDisk) {
    dir_.createFile("a", "first");
    rename(u"a", u"a");
    EXPECT_EQ(dir_.readFile("a"), "first");
    // Not even the folder is looked at.
    EXPECT_NO_THROW(testing::renameByPath(platform_, dir_.path16Of("missing"), u"x", u"x"));
}

TEST_F(NoReplaceRenameTest, AVanishedSourceIsAFileNotFound) {
    // The folder exists and just the source is missing, hence FileNotFound and not PathNotFound.
    expectPlatformError(ErrorCode::FileNotFound, [&] { rename(u"gone", u"new"); });
    EXPECT_TRUE(dir_.entries().empty());
}

TEST_F(NoReplaceRenameTest, NamesThatCouldLeaveTheFolderAreRefused) {
    dir_.createFile("a", "first");
    dir_.createFolder("sub");
    // Lengths are counted in bytes of the encoded name: 86 characters of three bytes make 258,
    // over the limit of 255 although there are just 86 units. The name with a NUL is given its
    // length of 3, since a string built from the bare literal would end after the "a".
    const struct {
        const char* name;
        std::u16string bad;
    } kCases[] = {
        {"intoSubfolder", u"sub/a"},
        {"intoParent", u"../a"},
        {"dotDot", u".."},
        {"dot", u"."},
        {"empty", u""},
        {"nul", std::u16string(u"a\0b", 3)},
        {"tooLong", std::u16string(256, u'x')},
        {"tooLongInBytes", std::u16string(86, u'あ')},  // 258 bytes in UTF-8
        {"unencodable", std::u16string{u'a', char16_t(0xD800)}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        expectPlatformError(ErrorCode::PathFileAccessError, [&] { rename(u"a", c.bad); });
        expectPlatformError(ErrorCode::PathFileAccessError, [&] { rename(c.bad, u"b"); });
        // Equal names would otherwise succeed without any work, so this holds only while the names
        // are checked before they are compared.
        expectPlatformError(ErrorCode::PathFileAccessError, [&] { rename(c.bad, c.bad); });
    }
    EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"a", "sub"}));
    // The source "a" must not have been moved into the subfolder by the name "sub/a".
    EXPECT_TRUE(dir_.entries("sub").empty());
}

}  // namespace
}  // namespace minamori
