#include <gtest/gtest.h>

#include "platform/PlatformError.h"
#include "platform/TextFile.h"
#include "platform/posix/PosixPlatform.h"
#include "support/FaultPlatform.h"
#include "support/MemoryPlatform.h"
#include "support/PlatformExpectations.h"
#include "support/TempDir.h"

namespace minamori {
namespace {

using testing::expectPlatformError;
using testing::TempDir;

class TextFileTest : public ::testing::Test {
protected:
    TextFileTest() : platform_(dir_.platformOptions()) {}

    TempDir dir_;
    PosixPlatform platform_;
};

TEST_F(TextFileTest, WritesEachTextInCp932FollowedByCrLf) {
    writeTextLines(platform_, dir_.path16Of("sakujo01.txt"),
                   {u"タイトル", u"", u"【Ａ】*", u"two\r\nlines", u"€"});
    EXPECT_EQ(dir_.readFile("sakujo01.txt"),
              "\x83^\x83"
              "C\x83g\x83\x8B\r\n"
              "\r\n"
              "\x81y\x82`\x81z*\r\n"
              "two\r\nlines\r\n"
              "?\r\n");
    writeTextLines(platform_, dir_.path16Of("empty.txt"), {});
    EXPECT_EQ(dir_.readFile("empty.txt"), "");
}

TEST_F(TextFileTest, ReadsLinesByTheLineRules) {
    dir_.createFile("list.txt",
                    "\x83^\x83"
                    "C\x83g\x83\x8B\r\nlone\rcr\r\nlf\nkept\r\n\x80\r\n");
    EXPECT_EQ(readTextLines(platform_, dir_.path16Of("list.txt")),
              (std::vector<std::u16string>{u"タイトル", u"lone", u"cr", u"lf\nkept", u"\uFFFD"}));
}

// Line by line, the lines come out as a whole read gives them, also where a character is cut
// off by a CR, and the reader can stop early.
TEST_F(TextFileTest, ReadsLineByLineAsTheWholeReadDoes) {
    const struct {
        const char* name;
        std::string bytes;
    } kCases[] = {
        {"mixed line ends", "a\r\nb\rc\nd\r\n\r\ne"},
        {"lead byte cut off by a CR", "\x83\r\n\x83^\r\x82"},
        {"no line end at all",
         "\x83^\x83"
         "C"},
        {"only line ends", "\r\r\n\n"},
        {"empty", ""},
    };
    for (const auto& c : kCases) {
        dir_.createFile("lines.txt", c.bytes);
        const std::u16string path = dir_.path16Of("lines.txt");
        std::vector<std::u16string> taken;
        readTextLinesWhile(platform_, path, [&](std::u16string line) {
            taken.push_back(std::move(line));
            return true;
        });
        EXPECT_EQ(taken, readTextLines(platform_, path)) << c.name;
    }

    dir_.createFile("lines.txt", "one\r\ntwo\r\nthree\r\n");
    std::vector<std::u16string> firstTwo;
    readTextLinesWhile(platform_, dir_.path16Of("lines.txt"), [&](std::u16string line) {
        firstTwo.push_back(std::move(line));
        return firstTwo.size() < 2;
    });
    EXPECT_EQ(firstTwo, (std::vector<std::u16string>{u"one", u"two"}));
    expectPlatformError(ErrorCode::FileNotFound, [&] {
        readTextLinesWhile(platform_, dir_.path16Of("missing.txt"),
                           [](const std::u16string&) { return true; });
    });
}

TEST_F(TextFileTest, ReadingAMissingFileIsAFileNotFound) {
    expectPlatformError(ErrorCode::FileNotFound,
                        [&] { readTextLines(platform_, dir_.path16Of("sakujo02.txt")); });
}

// Writing goes through the platform's crash-safe write, whole, in one call.
TEST_F(TextFileTest, WritesTheWholeFileInOneCrashSafeWrite) {
    testing::MemoryPlatform memory;
    memory.addFolder(u"/lists");
    testing::FaultPlatform recording(memory);
    writeTextLines(recording, u"/lists/sakujo03.txt", {u"a", u"b"});
    ASSERT_EQ(recording.countOf(testing::Operation::WriteFile), 1);
    for (const auto& call : recording.calls()) {
        if (call.operation == testing::Operation::WriteFile) {
            EXPECT_EQ(call.path, u"/lists/sakujo03.txt");
            EXPECT_EQ(call.bytes, "a\r\nb\r\n");
        }
    }
    EXPECT_EQ(memory.contentOf(u"/lists", u"sakujo03.txt"), "a\r\nb\r\n");
}

}  // namespace
}  // namespace minamori
