/*
 * Generates file names and matching list lines from an index by picking table entries with
 * remainders and adding a zero-padded counter. The name builders and the list builders must agree
 * on their heads: fullListLines repeats some of kHeads, and collidingListLines repeats the heads
 * that collidingNames writes. cp932Lines turns such lines into file bytes, and buildMemoryMachine
 * puts names and list into an in-memory platform. No state is kept between calls.
 */
#include "support/BenchNames.h"

#include <array>
#include <initializer_list>
#include <string_view>

#include "platform/Cp932.h"

namespace minamori::bench {
namespace {

constexpr std::array<std::u16string_view, 8> kHeads = {
    u"【A】", u"【B】", u"[Group] ", u"[Group]\u3000", u"（株）", u"", u"IMG_", u"【重要】",
};
constexpr std::array<std::u16string_view, 8> kStems = {
    u"報告書", u"議事録", u"写真", u"report", u"meeting notes", u"見積書_2024", u"DSC", u"資料",
};
// Seven entries against eight heads: the two sizes share no factor, so each head meets each
// extension in the course of 56 names.
constexpr std::array<std::u16string_view, 7> kExtensions = {
    u".txt", u".jpg", u".pdf", u".JPG", u".docx", u".xlsx", u".png",
};

std::u16string padded(std::size_t number, std::size_t width) {
    std::u16string digits;
    for (const char c : std::to_string(number)) {
        digits.push_back(static_cast<char16_t>(c));
    }
    // Pads but never cuts: padded(7, 4) is "0007", while padded(12345, 4) stays "12345".
    if (digits.size() < width) {
        digits.insert(0, width - digits.size(), u'0');
    }
    return digits;
}

// The name without its head; the counter keeps names apart.
std::u16string headlessName(std::size_t i) {
    // The stem moves on once per round of heads, so all heads meet a stem before the next one
    // comes. For i = 100 the stem is 12 % 8 = 4, "meeting notes", and the extension 100 % 7 = 2,
    // which gives "meeting notes 000100.pdf".
    std::u16string name(kStems[(i / kHeads.size()) % kStems.size()]);
    name += u' ';
    name += padded(i, 6);
    name += kExtensions[i % kExtensions.size()];
    return name;
}

// Appends the pieces in turn (GCC 12 at -O3 warns falsely about a literal + a temporary).
std::u16string joined(std::initializer_list<std::u16string_view> pieces) {
    // The pieces may view temporaries of the caller, which live until the end of the calling
    // expression; the text is therefore copied here and no view is kept.
    std::u16string text;
    for (const auto piece : pieces) {
        text += piece;
    }
    return text;
}

}  // namespace

std::vector<std::u16string> realisticNames(std::size_t count) {
    std::vector<std::u16string> names;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        names.push_back(joined({kHeads[i % kHeads.size()], headlessName(i)}));
    }
    return names;
}

std::vector<std::u16string> fullListLines() {
    std::vector<std::u16string> lines = {u"ベンチマーク用リスト", u""};
    // The heads of the names, spread over the list.
    const std::array<std::pair<std::size_t, std::u16string_view>, 5> matching = {{
        {10, u"【A】"},
        {250, u"【B】"},
        {500, u"（株）"},
        {750, u"IMG_"},
        {989, u"【重要】"},
    }};
    const std::array<std::u16string_view, 5> lookalikes = {u"【A", u"【旧", u"[Tag", u"（", u"IMG"};
    std::size_t nextMatching = 0;
    for (std::size_t k = 0; k < 990; ++k) {
        // A single forward cursor suffices because matching is sorted by position; an entry out of
        // order, or at 990 or beyond, would never be placed.
        if (nextMatching < matching.size() && matching[nextMatching].first == k) {
            lines.emplace_back(matching[nextMatching++].second);
            continue;
        }
        std::u16string line(lookalikes[k % lookalikes.size()]);
        line += padded(k, 4);
        // Five beginnings against two endings, so each beginning occurs with both: k = 0 gives
        // "【A0000】" and k = 5 gives "【A0005_".
        line += k % 2 == 0 ? u"】" : u"_";
        lines.push_back(std::move(line));
    }
    lines.emplace_back(u"[Group]*");
    return lines;
}

std::vector<std::u16string> longListLines(std::size_t patternLines) {
    std::vector<std::u16string> lines = {u"長いリスト", u""};
    for (std::size_t k = 0; k < patternLines; ++k) {
        lines.push_back(joined({u"【旧", padded(k, 6), u"】"}));
    }
    return lines;
}

std::vector<std::u16string> collidingNames(std::size_t count) {
    std::vector<std::u16string> names;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The remainder picks the head and the quotient the group: i = 205 gives "【05】g00002.txt",
        // which shares "g00002.txt" with i = 200 to 299.
        names.push_back(joined({u"【", padded(i % 100, 2), u"】g", padded(i / 100, 5), u".txt"}));
    }
    return names;
}

std::vector<std::u16string> collidingListLines() {
    std::vector<std::u16string> lines = {u"衝突", u""};
    for (std::size_t k = 0; k < 100; ++k) {
        lines.push_back(joined({u"【", padded(k, 2), u"】"}));
    }
    return lines;
}

std::vector<std::u16string> headedNames(std::size_t count) {
    std::vector<std::u16string> names;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The part after the head equals that of realisticNames at the same index, so the two
        // differ only in their heads.
        names.push_back(joined({kStrippedHead, headlessName(i)}));
    }
    return names;
}

std::string cp932Lines(const std::vector<std::u16string>& lines) {
    std::string bytes;
    for (const auto& line : lines) {
        bytes += encodeCp932(line);
        // The last line gets its CR LF too, and an empty line still takes up a line, which keeps
        // the empty replacement in second place.
        bytes += "\r\n";
    }
    return bytes;
}

void buildMemoryMachine(testing::MemoryPlatform& platform, const std::vector<std::u16string>& names,
                        const std::vector<std::u16string>& listLines) {
    platform.addVolume(u"/");
    platform.addFolder(kMemoryFolder);
    platform.setWorkingDirectory(u"/bench");
    platform.putFile(kMemoryBaseDir, u"sakujo01.txt", cp932Lines(listLines));
    for (const auto& name : names) {
        platform.putFile(kMemoryFolder, name);
    }
}

std::vector<std::u16string> plainHeadedNames(std::size_t count) {
    std::vector<std::u16string> names;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Six digits keep the names equally long up to a million files, so their text order is
        // also their index order.
        names.push_back(joined({kStrippedHead, u"file", padded(i, 6), u".txt"}));
    }
    return names;
}

}  // namespace minamori::bench
