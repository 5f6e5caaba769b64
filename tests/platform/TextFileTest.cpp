#include <gtest/gtest.h>

#include "platform/Cp932.h"
#include "platform/LineSplitting.h"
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

// Line by line, the lines come out as splitting the whole decoded text gives them, also where a
// character is cut off by a CR, and the reader can stop early.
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
        std::vector<std::u16string> whole;
        const std::u16string text = decodeCp932(c.bytes);
        for (const std::u16string_view line : splitLines(text)) {
            whole.emplace_back(line);
        }
        EXPECT_EQ(taken, whole) << c.name;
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

// A CR LF or a CP932 character cut between two pieces reads as in one piece.
TEST_F(TextFileTest, LinesCutBetweenPiecesReadAsWhole) {
    const std::string bytes = "a\r\nb\rc\nd\r\n\r\n\x83^\r\x83\r\ne\r";
    dir_.createFile("lines.txt", bytes);
    const std::vector<std::u16string> expected = {u"a", u"b", u"c\nd", u"", u"タ", u"\uFFFD", u"e"};
    for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
        // The real platform, handing files over in pieces of pieceSize bytes, as a slow or a huge
        // file comes, and counting the bytes handed over.
        testing::FaultPlatform pieces(platform_);
        pieces.pieceSize = pieceSize;
        EXPECT_EQ(readTextLines(pieces, dir_.path16Of("lines.txt")), expected) << pieceSize;
    }
}

TEST_F(TextFileTest, TheFirstLineIsReadNoFurtherThanItsEnd) {
    dir_.createFile("settings.ini", "/home/a\r\n" + std::string(std::size_t{1024} * 1024, 'x'));
    // In pieces of 16 bytes, counting the bytes handed over.
    testing::FaultPlatform pieces(platform_);
    pieces.pieceSize = 16;
    EXPECT_EQ(readFirstTextLine(pieces, dir_.path16Of("settings.ini")), u"/home/a");
    EXPECT_EQ(pieces.bytesHandedOver, 16U);
    dir_.createFile("empty.ini", "");
    EXPECT_EQ(readFirstTextLine(platform_, dir_.path16Of("empty.ini")), std::nullopt);
}

// A line longer than kLongestLine stops the read with 59, having read no more than it.
TEST_F(TextFileTest, ALineBeyondTheLongestIsRefusedAsSoonAsItIsTooLong) {
    const struct {
        const char* name;
        std::string bytes;
        bool refused;
    } kCases[] = {
        {"exactly the longest", std::string(kLongestLine, 'x') + "\r\n", false},
        {"the longest without a line end", std::string(kLongestLine, 'x'), false},
        {"one byte more", std::string(kLongestLine + 1, 'x'), true},
        {"a later line", "a\r\n" + std::string(4 * kLongestLine, 'x') + "\r\nb", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        dir_.createFile("long.txt", c.bytes);
        // In pieces of 1024 bytes, counting the bytes handed over.
        testing::FaultPlatform pieces(platform_);
        pieces.pieceSize = 1024;
        if (!c.refused) {
            EXPECT_EQ(readTextLines(pieces, dir_.path16Of("long.txt")).size(), 1U);
            continue;
        }
        expectPlatformError(ErrorCode::LineTooLong,
                            [&] { readTextLines(pieces, dir_.path16Of("long.txt")); });
        EXPECT_LE(pieces.bytesHandedOver, kLongestLine + 1024 + 3);
    }
}

// What is written reads back: a line the reader would refuse is refused at the write, with
// the same 59, and the file keeps what it held. Lines are measured as the reader splits them,
// in bytes of the file: a lone CR ends a line, a lone LF does not.
TEST_F(TextFileTest, ALineTheReaderWouldRefuseIsNotWritten) {
    const std::u16string twoByteLongest(kLongestLine / 2, u'ア');  // 0x83 0x41 each
    const std::u16string x40k(40000, u'x');
    const struct {
        const char* name;
        std::u16string text;
        bool refused;
    } kCases[] = {
        {"exactly the longest, in two-byte characters", twoByteLongest, false},
        {"one two-byte character more", twoByteLongest + u'ア', true},
        {"one byte more after the text's own CR LF",
         u"a\r\n" + std::u16string(kLongestLine + 1, u'x'), true},
        {"two long lines parted by a lone CR", x40k + u'\r' + x40k, false},
        {"a lone LF parts nothing", x40k + u'\n' + x40k, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        dir_.createFile("sakujo01.txt", "old\r\n");
        const std::u16string path = dir_.path16Of("sakujo01.txt");
        if (!c.refused) {
            writeTextLines(platform_, path, {u"t", c.text});
            EXPECT_TRUE(readTextLines(platform_, path).at(1) == splitLines(c.text).front());
            continue;
        }
        expectPlatformError(ErrorCode::LineTooLong, [&] {
            writeTextLines(platform_, path, {u"t", c.text});
        });
        EXPECT_TRUE(dir_.readFile("sakujo01.txt") == "old\r\n");  // not printed: 64 KiB
    }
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
