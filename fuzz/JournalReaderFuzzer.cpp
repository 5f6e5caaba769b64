// Arbitrary bytes as a journal file, read as the program reads one: whole (parseJournal) and in
// pieces of any size (JournalReader), keeping everything or the outcomes only. Each reading must
// give exactly what a plain reference of the format gives: the same journal, or none. The
// reference is written from the format's description, line by line, without the reader's
// stages or buffers, so that the two do not share a mistake.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "rules/Journal.h"

namespace {

using minamori::ErrorCode;
using minamori::Journal;
using minamori::JournalReader;
using minamori::PairOutcome;
using minamori::PairResult;

// Both limits count the line without its LF but with a CR, since next() compares sizes before it
// strips the CR. A line of exactly the limit still passes.
constexpr std::size_t kHeadLineLimit = 64 * 1024;  // any line but a pair's
constexpr std::size_t kPairLineLimit = 4 * 1024;

// Splits at tabs and keeps empty fields: "a\t\tb" gives "a", "" and "b". The views point into
// line, so its bytes must outlive them.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // Runs one step past the last character so that the final field is pushed too. An empty line
    // therefore gives one empty field, and callers may read fields[0] without a size check.
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == '\t') {
            fields.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return fields;
}

// A decimal number of at most max, digits only.
std::optional<std::uint64_t> number(std::string_view text, std::uint64_t max) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so value never overflows or passes max. With max 65535 and
        // value 6553, digit 5 passes (65530 / 10 = 6553) and digit 6 fails (65529 / 10 = 6552).
        // max must be at least 9, or max - digit would wrap.
        if (value > (max - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

// The value of a hex digit in either case, or -1, which unescaped() turns into a rejected name.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The escapes: "\\", "\xHH" (below 0x80 the character, from 0x80 a byte that is not UTF-8,
// U+DC80..), "\uHHHH"; every other byte is part of well-formed UTF-8 for a character from U+0020
// on, other than U+007F.
std::optional<std::u16string> unescaped(std::string_view text) {
    std::u16string name;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\\') {
            if (i + 1 < text.size() && text[i + 1] == '\\') {
                name += u'\\';
                i += 2;
                continue;
            }
            // Zero stands for a backslash at the very end or before any other character; both make
            // the whole text invalid.
            const std::size_t digits = i + 1 < text.size() ? (text[i + 1] == 'x'   ? 2
                                                              : text[i + 1] == 'u' ? 4
                                                                                   : 0)
                                                           : 0;
            if (digits == 0 || i + 2 + digits > text.size()) {
                return std::nullopt;
            }
            unsigned value = 0;
            for (std::size_t k = 0; k < digits; ++k) {
                const int d = hexDigit(text[i + 2 + k]);
                if (d < 0) {
                    return std::nullopt;
                }
                value = value * 16 + static_cast<unsigned>(d);
            }
            name += digits == 2 && value >= 0x80 ? static_cast<char16_t>(0xDC00 + value)
                                                 : static_cast<char16_t>(value);
            i += 2 + digits;
            continue;
        }
        // The lead byte's high bits give the sequence length. A continuation byte (10xxxxxx) in
        // this place, or a lead byte from 0xF8 on, gets 0 and is rejected.
        const std::size_t length = byte < 0x80           ? 1
                                   : (byte >> 5) == 0x6  ? 2
                                   : (byte >> 4) == 0xE  ? 3
                                   : (byte >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || i + length > text.size()) {
            return std::nullopt;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        char32_t c = length == 1 ? byte : byte & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // The smallest character each length may encode, indexed by length. It rejects overlong
        // forms: C0 AF decodes to 0x2F, which is below 0x80.
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c < 0x20 ||
            c == 0x7F) {
            return std::nullopt;
        }
        // Beyond U+FFFF a character takes two UTF-16 units. For U+1F600 the offset is 0xF600,
        // which gives 0xD83D and 0xDE00.
        if (c >= 0x10000) {
            name += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            name += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            name += static_cast<char16_t>(c);
        }
        i += length;
    }
    return name;
}

// The value of a "name, tab, value" line. An empty value is accepted, but a further tab makes a
// third field and so gives none.
std::optional<std::string_view> valueOf(std::string_view line, std::string_view name) {
    const auto fields = fieldsOf(line);
    if (fields.size() != 2 || fields[0] != name) {
        return std::nullopt;
    }
    return fields[1];
}

// Applies one line after "begin". Records that are unknown, too short or out of range are passed
// over and leave the journal valid, unlike a bad head line, which rejects it all. Order matters,
// as later records overwrite earlier ones.
void applyRecord(Journal& journal, std::string_view line) {
    const auto fields = fieldsOf(line);
    const std::size_t n = journal.results.size();
    // Further fields are ignored here, while "recovery" below must have exactly two.
    if (fields[0] == "finished") {
        journal.finished = true;
        return;
    }
    if (fields[0] == "recovery" && fields.size() == 2) {
        const std::string_view word = fields[1];
        if (word == "finish" || word == "rollback" || word == "leave") {
            journal.recovery = word == "finish"     ? minamori::RecoveryChoice::Finish
                               : word == "rollback" ? minamori::RecoveryChoice::Rollback
                                                    : minamori::RecoveryChoice::Leave;
            // A recovery choice lifts an earlier cancellation, but pairs already marked NotReached
            // stay so. A "cancelled" record that comes later sets the flag again.
            journal.cancelled = false;
        }
        return;
    }
    if (fields.size() < 2) {
        return;
    }
    const auto index = number(fields[1], SIZE_MAX);
    // An index equal to n passes here because "cancelled" may name the position after the last
    // pair: the flag is then set and no result changes.
    if (!index || *index > n) {
        return;
    }
    if (fields[0] == "cancelled") {
        journal.cancelled = true;
        for (std::size_t i = *index; i < n; ++i) {
            // Pairs that already have an outcome keep it; the ones still Unknown from the index on
            // become NotReached.
            if (journal.results[i].outcome == PairOutcome::Unknown) {
                journal.results[i] = {PairOutcome::NotReached, ErrorCode{}, {}};
            }
        }
        return;
    }
    // For the remaining records n names no pair, so this must come before results is indexed.
    if (*index == n) {
        return;
    }
    PairResult& result = journal.results[*index];
    if (fields[0] == "renamed") {
        result = {PairOutcome::Renamed, ErrorCode{}, {}};
    } else if ((fields[0] == "failed" || fields[0] == "skipped") && fields.size() >= 3) {
        // A code that is no number or is above 65535 does not drop the record: the outcome still
        // counts, with PathFileAccessError as its code.
        const auto code = number(fields[2], 0xFFFF);
        result.outcome = fields[0] == "failed" ? PairOutcome::Failed : PairOutcome::Skipped;
        result.code = code ? static_cast<ErrorCode>(*code) : ErrorCode::PathFileAccessError;
        // Without a fourth field the reason is cleared, so none survives from an earlier record
        // for the same pair.
        result.reason = fields.size() >= 4 ? std::string(fields[3]) : std::string();
    }
}

// The journal in text by the format, or none.
std::optional<Journal> reference(std::string_view text, JournalReader::Keep keep) {
    // Whole lines only: the bytes after the last LF are a record cut off by a crash.
    std::vector<std::string_view> lines;
    for (std::size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n')) {
        lines.push_back(text.substr(0, lf));
        text.remove_prefix(lf + 1);
    }
    const std::string_view cutOff = text;

    Journal journal;
    std::size_t at = 0;
    // The next head line, CR removed; nothing past the end or past the line limit.
    const auto next = [&](std::size_t limit) -> std::optional<std::string_view> {
        if (at >= lines.size() || lines[at].size() > limit) {
            return std::nullopt;
        }
        std::string_view line = lines[at++];
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        return line;
    };
    const auto magic = next(kHeadLineLimit);
    if (!magic || (*magic != "minamori-journal\t2" && *magic != "minamori-journal\t3")) {
        return std::nullopt;
    }
    const bool job = *magic == "minamori-journal\t3";
    const auto kind = next(kHeadLineLimit);
    const auto kindWord = kind ? valueOf(*kind, "kind") : std::nullopt;
    if (!kindWord || (*kindWord != "commit" && *kindWord != "undo")) {
        return std::nullopt;
    }
    journal.head.kind =
        *kindWord == "commit" ? minamori::JournalKind::Commit : minamori::JournalKind::Undo;
    const auto idLine = next(kHeadLineLimit);
    const auto id = idLine ? valueOf(*idLine, "id") : std::nullopt;
    const auto undoesLine = id ? next(kHeadLineLimit) : std::nullopt;
    const auto undoes = undoesLine ? valueOf(*undoesLine, "undoes") : std::nullopt;
    const auto folderLine = undoes ? next(kHeadLineLimit) : std::nullopt;
    const auto folderText = folderLine ? valueOf(*folderLine, "folder") : std::nullopt;
    const auto folder = folderText ? unescaped(*folderText) : std::nullopt;
    if (!folder) {
        return std::nullopt;
    }
    journal.head.id = std::string(*id);
    journal.head.undoes = *undoes == "-" ? std::string() : std::string(*undoes);
    journal.head.folder = *folder;
    const auto identityLine = next(kHeadLineLimit);
    const auto identity = identityLine ? fieldsOf(*identityLine) : std::vector<std::string_view>();
    if (identity.size() != 3 || identity[0] != "identity" || !number(identity[1], UINT64_MAX) ||
        !number(identity[2], UINT64_MAX)) {
        return std::nullopt;
    }
    journal.head.folderIdentity = {*number(identity[1], UINT64_MAX),
                                   *number(identity[2], UINT64_MAX)};
    const auto hopLine = next(kHeadLineLimit);
    const auto hopText = hopLine ? valueOf(*hopLine, "hop") : std::nullopt;
    const auto hop = hopText ? unescaped(*hopText) : std::nullopt;
    const auto pairsLine = hop ? next(kHeadLineLimit) : std::nullopt;
    const auto pairsText = pairsLine ? valueOf(*pairsLine, "pairs") : std::nullopt;
    const auto pairCount = pairsText ? number(*pairsText, SIZE_MAX) : std::nullopt;
    if (!pairCount) {
        return std::nullopt;
    }
    journal.head.hopName = *hop;
    for (std::size_t i = 0; i < *pairCount; ++i) {
        auto line = next(kPairLineLimit);
        if (!line) {
            return std::nullopt;
        }
        auto fields = fieldsOf(*line);
        // In a job of several folders, a later folder and its identity stand ahead of its
        // first pair; the first folder has a pair at least, and so has each later one.
        if (job && fields.size() == 2 && fields[0] == "folder") {
            const auto path = unescaped(fields[1]);
            const auto laterIdentityLine = path && i > 0 ? next(kHeadLineLimit) : std::nullopt;
            const auto laterIdentity =
                laterIdentityLine ? fieldsOf(*laterIdentityLine) : std::vector<std::string_view>();
            if (laterIdentity.size() != 3 || laterIdentity[0] != "identity" ||
                !number(laterIdentity[1], UINT64_MAX) || !number(laterIdentity[2], UINT64_MAX)) {
                return std::nullopt;
            }
            journal.head.moreFolders.push_back(
                {*path,
                 {*number(laterIdentity[1], UINT64_MAX), *number(laterIdentity[2], UINT64_MAX)},
                 i});
            line = next(kPairLineLimit);
            if (!line) {
                return std::nullopt;
            }
            fields = fieldsOf(*line);
        }
        if (fields.size() != 3 || fields[0] != "pair") {
            return std::nullopt;
        }
        if (keep == JournalReader::Keep::OutcomesOnly) {
            journal.head.pairs.emplace_back();
            continue;
        }
        auto from = unescaped(fields[1]);
        auto to = unescaped(fields[2]);
        if (!from || !to) {
            return std::nullopt;
        }
        journal.head.pairs.push_back({*from, *to});
    }
    const auto begin = next(kHeadLineLimit);
    if (!begin || *begin != "begin") {
        return std::nullopt;
    }
    journal.results.assign(*pairCount, PairResult{});
    // The records, up to a line longer than any the program writes (the rest is not read).
    while (at < lines.size()) {
        const auto line = next(kHeadLineLimit);
        if (!line) {
            return journal;
        }
        applyRecord(journal, *line);
    }
    // A line cut off at the end is dropped, however long; past a too long line nothing is read.
    static_cast<void>(cutOff);
    return journal;
}

// The reader fed in pieces whose sizes come from seed.
std::optional<Journal> readInPieces(std::string_view text, JournalReader::Keep keep,
                                    std::uint8_t seed) {
    JournalReader reader(keep);
    // The first piece has 1 to 7 bytes. Seed 0 gives pieces of 1, 4, 13, 40 and so on, so that
    // lines are split at varied places.
    std::size_t size = 1 + seed % 7;
    while (!text.empty()) {
        const std::size_t take = std::min(size, text.size());
        // A refused piece ends the feeding, yet finish() still decides between a journal and none.
        if (!reader.take(text.substr(0, take))) {
            break;
        }
        text.remove_prefix(take);
        // The remainder plus one lies between 1 and 8191, never 0, so each round takes at least
        // one byte and the loop ends.
        size = size * 3 % 8191 + 1;
    }
    return reader.finish();
}

}  // namespace

// The first byte of the input chooses the piece sizes and the rest is the journal text, so an
// empty input has nothing to test.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t seed = data[0];
    const std::string_view text = minamori::fuzzing::bytesOf(data + 1, size - 1);

    const std::optional<Journal> expected = reference(text, JournalReader::Keep::Everything);
    FUZZ_CHECK(minamori::parseJournal(text) == expected);
    FUZZ_CHECK(readInPieces(text, JournalReader::Keep::Everything, seed) == expected);
    // Needs a reference of its own, since the two modes can disagree on whether a journal with
    // malformed names is valid.
    FUZZ_CHECK(readInPieces(text, JournalReader::Keep::OutcomesOnly, seed) ==
               reference(text, JournalReader::Keep::OutcomesOnly));
    // What the program writes of a journal it read is read back the same.
    if (expected) {
        std::string written = minamori::journalHeadText(expected->head);
        for (std::size_t i = 0; i < expected->results.size(); ++i) {
            // Unknown and NotReached are left out, as they are no outcome records of their own:
            // NotReached follows from "cancelled", which is not written here.
            if (expected->results[i].outcome == PairOutcome::Renamed ||
                expected->results[i].outcome == PairOutcome::Failed ||
                expected->results[i].outcome == PairOutcome::Skipped) {
                minamori::appendOutcomeRecord(written, i, expected->results[i]);
            }
        }
        const std::optional<Journal> back = minamori::parseJournal(written);
        // The check does not return on failure, so back can be dereferenced in the loop below.
        FUZZ_CHECK(back.has_value() && back->head == expected->head);
        for (std::size_t i = 0; i < expected->results.size(); ++i) {
            const PairResult& result = expected->results[i];
            if (result.outcome != PairOutcome::Unknown &&
                result.outcome != PairOutcome::NotReached) {
                // Outcome and code are compared, the reason is not. The finished, cancelled and
                // recovery states are not written back above, so they are not compared either.
                FUZZ_CHECK(back->results[i].outcome == result.outcome &&
                           back->results[i].code == result.code);
            }
        }
    }
    return 0;
}
