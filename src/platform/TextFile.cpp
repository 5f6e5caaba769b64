#include "platform/TextFile.h"

#include "platform/Cp932.h"
#include "platform/LineSplitting.h"
#include "platform/PlatformError.h"

namespace minamori {
namespace {

// Gathers the lines of a file from its pieces, by the rules of LineSplitting.h: a line ends at
// CR LF or at a lone CR, an LF without a CR before it is an ordinary character, and a line end
// at the very end starts no further line. A CR LF may be cut between two pieces.
class LineAssembler {
public:
    LineAssembler(const std::u16string& path, const std::function<bool(std::u16string)>& take)
        : path_(path), take_(take) {}

    // False once take has had enough.
    bool add(std::string_view piece) {
        if (skipLineFeed_ && !piece.empty()) {
            skipLineFeed_ = false;
            if (piece.front() == '\n') {
                piece.remove_prefix(1);
            }
        }
        while (!piece.empty()) {
            const std::size_t cr = piece.find('\r');
            if (cr == std::string_view::npos) {
                append(piece);
                return true;
            }
            append(piece.substr(0, cr));
            piece.remove_prefix(cr + 1);
            if (piece.empty()) {
                skipLineFeed_ = true;
            } else if (piece.front() == '\n') {
                piece.remove_prefix(1);
            }
            if (!handOver()) {
                return false;
            }
        }
        return true;
    }

    void finish() {
        if (!line_.empty()) {
            handOver();
        }
    }

private:
    void append(std::string_view bytes) {
        if (line_.size() + bytes.size() > kLongestLine) {
            throw LineTooLongError(path_, linesHandedOver_ + 1);
        }
        line_ += bytes;
    }

    // The bytes are split before they are decoded: no byte of a CP932 character other than CR
    // itself is 0x0D, and a character cut off by a CR decodes as U+FFFD either way, so each
    // line comes out as splitLines would give it from the decoded text.
    bool handOver() {
        const bool more = take_(decodeCp932(line_));
        line_.clear();
        ++linesHandedOver_;
        return more;
    }

    const std::u16string& path_;
    const std::function<bool(std::u16string)>& take_;
    std::string line_;
    std::size_t linesHandedOver_ = 0;
    bool skipLineFeed_ = false;
};

}  // namespace

LineTooLongError::LineTooLongError(std::u16string path, std::size_t line)
    : PlatformError(ErrorCode::LineTooLong, std::move(path),
                    "line " + std::to_string(line) + " is longer than " +
                        std::to_string(kLongestLine) + " bytes"),
      line_(line) {}

void readTextLinesWhile(Platform& platform, const std::u16string& path,
                        const std::function<bool(std::u16string line)>& take) {
    LineAssembler lines(path, take);
    bool finished = true;
    platform.readFileInPieces(path, [&](std::string_view piece) {
        finished = lines.add(piece);
        return finished;
    });
    if (finished) {
        lines.finish();
    }
}

std::vector<std::u16string> readTextLines(Platform& platform, const std::u16string& path) {
    std::vector<std::u16string> lines;
    readTextLinesWhile(platform, path, [&lines](std::u16string line) {
        lines.push_back(std::move(line));
        return true;
    });
    return lines;
}

std::optional<std::u16string> readFirstTextLine(Platform& platform, const std::u16string& path) {
    std::optional<std::u16string> first;
    readTextLinesWhile(platform, path, [&first](std::u16string line) {
        first = std::move(line);
        return false;
    });
    return first;
}

void writeTextLines(Platform& platform, const std::u16string& path,
                    const std::vector<std::u16string_view>& texts) {
    std::u16string content;
    for (const auto text : texts) {
        content += text;
        content += u"\r\n";
    }
    const std::string bytes = encodeCp932(content);
    // What is written must read back: a line the reader would refuse is refused here, before
    // the file is touched, rather than saved into a file that then cannot be loaded.
    bool fits = true;
    forEachLine(std::string_view(bytes), [&fits](std::string_view line) {
        fits = line.size() <= kLongestLine;
        return fits;
    });
    if (!fits) {
        throw PlatformError(ErrorCode::LineTooLong, path,
                            "a line is longer than " + std::to_string(kLongestLine) + " bytes");
    }
    platform.writeFileAtomically(path, bytes);
}

}  // namespace minamori
