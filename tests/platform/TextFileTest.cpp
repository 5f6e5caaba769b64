#include <gtest/gtest.h>

#include "platform/Cp932.h"
#include "platform/LineSplitting.h"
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

// Hands the file over in pieces of a chosen size, as a slow or a huge file comes, and counts
// the bytes handed over.
class PiecewiseReads : public testing::ForwardingPlatform {
public:
    PiecewiseReads(Platform& inner, std::size_t pieceSize)
        : ForwardingPlatform(inner), pieceSize_(pieceSize) {}
    void readFileInPieces(const std::u16string& path,
                          const std::function<bool(std::string_view)>& take) override {
        inner_.readFileInPieces(path, [&](std::string_view piece) {
            while (!piece.empty()) {
                const std::string_view part = piece.substr(0, pieceSize_);
                piece.remove_prefix(part.size());
                bytesHandedOver += part.size();
                if (!take(part)) {
                    return false;
                }
            }
            return true;
        });
    }
    std::size_t bytesHandedOver = 0;

private:
    std::size_t pieceSize_;
};

// A CR LF or a CP932 character cut between two pieces reads as in one piece.
TEST_F(TextFileTest, LinesCutBetweenPiecesReadAsWhole) {
    const std::string bytes = "a\r\nb\rc\nd\r\n\r\n\x83^\r\x83\r\ne\r";
    dir_.createFile("lines.txt", bytes);
    const std::vector<std::u16string> expected = {u"a", u"b", u"c\nd", u"", u"タ", u"\uFFFD", u"e"};
    for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
        PiecewiseReads pieces(platform_, pieceSize);
        EXPECT_EQ(readTextLines(pieces, dir_.path16Of("lines.txt")), expected) << pieceSize;
    }
}

TEST_F(TextFileTest, TheFirstLineIsReadNoFurtherThanItsEnd) {
    dir_.createFile("settings.ini", "/home/a\r\n" + std::string(std::size_t{1024} * 1024, 'x'));
    PiecewiseReads pieces(platform_, 16);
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
        PiecewiseReads pieces(platform_, 1024);
        if (!c.refused) {
            EXPECT_EQ(readTextLines(pieces, dir_.path16Of("long.txt")).size(), 1U);
            continue;
        }
        expectPlatformError(ErrorCode::LineTooLong,
                            [&] { readTextLines(pieces, dir_.path16Of("long.txt")); });
        EXPECT_LE(pieces.bytesHandedOver, kLongestLine + 1024 + 3);
    }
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
