#include "renaming/ListContents.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/TextFile.h"
#include "rules/StarRule.h"
#include "texts/NumberText.h"

namespace minamori {
namespace {

constexpr std::u16string_view kLineEnd = u"\r\n";

// A pattern line is still used while at most this many entries were taken before it; a star
// line read at exactly this count still gives all seven, so at most 997 entries are loaded.
constexpr int kEntryLimit = 990;
static_assert(kEntryLimit + kStarRuleEntryCount == kMaxListEntries);
static_assert(kMaxListEntries <= kListEntrySlots);

// Takes the lines of a list file one by one: the title, the replacement, then the pattern
// lines. False once the entry limit was passed, as every later line is dropped then.
class ListLineReader {
public:
    bool take(std::u16string line) {
        ++lineNumber_;
        if (lineNumber_ == 1) {
            loaded_.title = std::move(line);
            return true;
        }
        if (lineNumber_ == 2) {
            loaded_.replacement = std::move(line);
            return true;
        }
        if (line.empty()) {
            return true;
        }
        if (isStarLine(line)) {
            for (std::u16string& entry : starRuleEntries(line)) {
                loaded_.entries[static_cast<std::size_t>(loaded_.entryCount++)] = std::move(entry);
            }
        } else {
            loaded_.entries[static_cast<std::size_t>(loaded_.entryCount++)] = line;
        }
        loaded_.patternText += line;
        loaded_.patternText += kLineEnd;
        return loaded_.entryCount <= kEntryLimit;
    }

    ListContents&& result() && { return std::move(loaded_); }

private:
    int lineNumber_ = 0;
    ListContents loaded_;
};

}  // namespace

std::u16string listFileName(std::u16string_view baseDir, int listNumber) {
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) about u"0" + text.
    std::u16string padded(1, u'0');
    padded += digitsText(listNumber);
    std::u16string name(baseDir);
    name += u"sakujo";
    name += padded.substr(padded.size() - 2);
    name += u".txt";
    return name;
}

ListContents readListFile(Platform& platform, const std::u16string& path) {
    ListLineReader reader;
    readTextLinesWhile(platform, path,
                       [&reader](std::u16string line) { return reader.take(std::move(line)); });
    return std::move(reader).result();
}

}  // namespace minamori
