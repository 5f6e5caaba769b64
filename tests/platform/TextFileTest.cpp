#include <gtest/gtest.h>

#include "platform/PlatformError.h"
#include "platform/TextFile.h"
#include "platform/posix/PosixPlatform.h"
#include "support/ForwardingPlatform.h"
#include "support/PlatformExpectations.h"
#include "support/TempDir.h"

namespace minamori {
namespace {

using testing::expectPlatformError;
using testing::TempDir;

class TextFileTest : public ::testing::Test {
protected:
    TextFileTest() : platform_(optionsWithLockIn(dir_)) {}

    static PosixPlatform::Options optionsWithLockIn(const TempDir& dir) {
        PosixPlatform::Options options;
        options.lockPath = dir.pathOf(".lock");
        return options;
    }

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
class RecordingWrites : public testing::ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;
    void writeFileAtomically(const std::u16string& path, std::string_view bytes) override {
        writes.emplace_back(path, bytes);
    }
    std::vector<std::pair<std::u16string, std::string>> writes;
};

TEST_F(TextFileTest, WritesTheWholeFileInOneCrashSafeWrite) {
    RecordingWrites recording(platform_);
    writeTextLines(recording, u"/lists/sakujo03.txt", {u"a", u"b"});
    ASSERT_EQ(recording.writes.size(), 1u);
    EXPECT_EQ(recording.writes[0].first, u"/lists/sakujo03.txt");
    EXPECT_EQ(recording.writes[0].second, "a\r\nb\r\n");
}

}  // namespace
}  // namespace minamori
