#include "rules/Journal.h"

#include <algorithm>
#include <charconv>

namespace minamori {
namespace {

constexpr std::string_view kMagic = "minamori-journal\t1";
constexpr std::string_view kLineEnd = "\r\n";
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

void appendHex(std::string& out, unsigned value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out += kHexDigits[(value >> shift) & 0xF];
    }
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
        return;
    }
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
}

std::optional<unsigned> hexValue(std::string_view digits) {
    unsigned value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// Decodes one UTF-8 sequence at text[i]; advances i. Nothing for invalid UTF-8: the journal is
// written as valid UTF-8 and every other byte is escaped.
std::optional<char32_t> nextUtf8(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        c = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (i + static_cast<std::size_t>(extra) >= text.size()) {
        return std::nullopt;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (next & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return c;
}

std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) {
            return fields;
        }
        line.remove_prefix(tab + 1);
    }
}

// The complete lines of text, line ends removed; a last line without its end is dropped.
std::vector<std::string_view> completeLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            return lines;
        }
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        text.remove_prefix(end + 1);
    }
}

std::optional<std::size_t> decimalValue(std::string_view digits) {
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

std::string decimal(std::size_t value) {
    return std::to_string(value);
}

std::string record(std::initializer_list<std::string_view> fields) {
    std::string line;
    for (const std::string_view field : fields) {
        if (!line.empty()) {
            line += '\t';
        }
        line += field;
    }
    line += kLineEnd;
    return line;
}

// A free text field (the system's words): a tab or line end in it would break the record.
std::string plainField(std::string_view text) {
    std::string field(text);
    std::replace_if(
        field.begin(), field.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; },
        ' ');
    return field;
}

// The escaped form of name, appended; printable ASCII, the bulk of most names, goes straight.
void appendEscapedName(std::string& out, std::u16string_view name) {
    out.reserve(out.size() + name.size() + name.size() / 2);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (c >= 0x20 && c < 0x7F && c != u'\\') {
            out.push_back(static_cast<char>(c));
        } else if (c == u'\\') {
            out += "\\\\";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            appendHex(out, c, 2);
        } else if (isHighSurrogate(c) && i + 1 < name.size() && isLowSurrogate(name[i + 1])) {
            appendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (name[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            out += "\\x";  // a byte that is not UTF-8
            appendHex(out, c - 0xDC00u, 2);
        } else if ((c >= 0x80 && c <= 0x9F) || isHighSurrogate(c) || isLowSurrogate(c)) {
            // C1 controls, and lone surrogates that are no byte of a name
            out += "\\u";
            appendHex(out, c, 4);
        } else {
            appendUtf8(out, c);
        }
    }
}

void appendDecimal(std::string& out, std::size_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

constexpr std::string_view kRecoveryWords[] = {"finish", "rollback", "leave"};

class Parser {
public:
    explicit Parser(std::string_view text) : lines_(completeLines(text)) {}

    std::optional<Journal> parse() {
        Journal journal;
        if (!next() || line_ != kMagic) {
            return std::nullopt;
        }
        const auto kind = field("kind");
        if (kind == "commit") {
            journal.head.kind = JournalKind::Commit;
        } else if (kind == "undo") {
            journal.head.kind = JournalKind::Undo;
        } else {
            return std::nullopt;
        }
        const auto id = field("id");
        const auto undoes = field("undoes");
        const auto folder = nameField("folder");
        const auto hop = nameField("hop");
        const auto count = field("pairs");
        if (!id || !undoes || !folder || !hop || !count) {
            return std::nullopt;
        }
        const auto pairCount = decimalValue(*count);
        if (!pairCount || *pairCount > lines_.size()) {
            return std::nullopt;
        }
        journal.head.id = std::string(*id);
        journal.head.undoes = *undoes == "-" ? std::string() : std::string(*undoes);
        journal.head.folder = *folder;
        journal.head.hopName = *hop;
        journal.head.pairs.reserve(*pairCount);
        for (std::size_t i = 0; i < *pairCount; ++i) {
            const auto fields = nextFields();
            if (fields.size() != 3 || fields[0] != "pair") {
                return std::nullopt;
            }
            auto from = unescapeJournalName(fields[1]);
            auto to = unescapeJournalName(fields[2]);
            if (!from || !to) {
                return std::nullopt;
            }
            journal.head.pairs.push_back({std::move(*from), std::move(*to)});
        }
        if (!next() || line_ != "begin") {
            return std::nullopt;
        }
        journal.results.resize(*pairCount);
        while (next()) {
            readRecord(journal);
        }
        return journal;
    }

private:
    bool next() {
        if (position_ >= lines_.size()) {
            return false;
        }
        line_ = lines_[position_++];
        return true;
    }

    std::vector<std::string_view> nextFields() {
        if (!next()) {
            return {};
        }
        return splitFields(line_);
    }

    std::optional<std::string_view> field(std::string_view name) {
        const auto fields = nextFields();
        if (fields.size() != 2 || fields[0] != name) {
            return std::nullopt;
        }
        return fields[1];
    }

    std::optional<std::u16string> nameField(std::string_view name) {
        const auto value = field(name);
        return value ? unescapeJournalName(*value) : std::nullopt;
    }

    // A record the program does not know, or one about a pair that is not there, is passed
    // over: the head is what matters, the outcomes only add to it.
    void readRecord(Journal& journal) const;

    std::vector<std::string_view> lines_;
    std::size_t position_ = 0;
    std::string_view line_;
};

void Parser::readRecord(Journal& journal) const {
    const auto fields = splitFields(line_);
    const std::string_view word = fields[0];
    if (word == "finished") {
        journal.finished = true;
        return;
    }
    if (word == "recovery" && fields.size() == 2) {
        const auto* found =
            std::find(std::begin(kRecoveryWords), std::end(kRecoveryWords), fields[1]);
        if (found != std::end(kRecoveryWords)) {
            journal.recovery = static_cast<RecoveryChoice>(found - std::begin(kRecoveryWords));
            journal.cancelled = false;
        }
        return;
    }
    if (fields.size() < 2) {
        return;
    }
    const auto index = decimalValue(fields[1]);
    if (!index || *index > journal.results.size()) {
        return;
    }
    if (word == "cancelled") {
        journal.cancelled = true;
        for (std::size_t i = *index; i < journal.results.size(); ++i) {
            journal.results[i] = {PairOutcome::NotReached, 0, {}};
        }
        return;
    }
    if (*index == journal.results.size()) {
        return;
    }
    PairResult& result = journal.results[*index];
    if (word == "renamed") {
        result = {PairOutcome::Renamed, 0, {}};
    } else if ((word == "failed" || word == "skipped") && fields.size() >= 3) {
        const auto code = decimalValue(fields[2]);
        result = {word == "failed" ? PairOutcome::Failed : PairOutcome::Skipped,
                  code ? static_cast<int>(*code) : 0,
                  fields.size() >= 4 ? std::string(fields[3]) : std::string()};
    }
}

}  // namespace

std::size_t Journal::renamedCount() const {
    return static_cast<std::size_t>(
        std::count_if(results.begin(), results.end(),
                      [](const PairResult& r) { return r.outcome == PairOutcome::Renamed; }));
}

std::string escapeJournalName(std::u16string_view name) {
    std::string out;
    appendEscapedName(out, name);
    return out;
}

std::optional<std::u16string> unescapeJournalName(std::string_view text) {
    std::u16string name;
    name.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '\\') {
            const auto c = nextUtf8(text, i);
            if (!c || *c < 0x20 || *c == 0x7F) {
                return std::nullopt;
            }
            appendUtf16(name, *c);
            continue;
        }
        if (i + 1 >= text.size()) {
            return std::nullopt;
        }
        const char kind = text[i + 1];
        if (kind == '\\') {
            name += u'\\';
            i += 2;
            continue;
        }
        const std::size_t digits = kind == 'x' ? 2 : kind == 'u' ? 4 : 0;
        if (digits == 0 || i + 2 + digits > text.size()) {
            return std::nullopt;
        }
        const auto value = hexValue(text.substr(i + 2, digits));
        if (!value) {
            return std::nullopt;
        }
        // \xHH below 0x80 is that character, from 0x80 on a byte that is not UTF-8.
        name += kind == 'x' && *value >= 0x80 ? static_cast<char16_t>(0xDC00 + *value)
                                              : static_cast<char16_t>(*value);
        i += 2 + digits;
    }
    return name;
}

std::string journalHeadText(const JournalHead& head) {
    std::string text;
    text.reserve(256 + head.pairs.size() * 64);
    text += kMagic;
    text += kLineEnd;
    text += record({"kind", head.kind == JournalKind::Commit ? "commit" : "undo"});
    text += record({"id", head.id});
    text += record({"undoes", head.undoes.empty() ? std::string_view("-") : head.undoes});
    text += record({"folder", escapeJournalName(head.folder)});
    text += record({"hop", escapeJournalName(head.hopName)});
    text += record({"pairs", decimal(head.pairs.size())});
    for (const RenamePair& pair : head.pairs) {
        text += "pair\t";
        appendEscapedName(text, pair.from);
        text += '\t';
        appendEscapedName(text, pair.to);
        text += kLineEnd;
    }
    text += "begin";
    text += kLineEnd;
    return text;
}

void appendOutcomeRecord(std::string& out, std::size_t pairIndex, const PairResult& result) {
    if (result.outcome == PairOutcome::Renamed) {
        out += "renamed\t";  // by far the most common record: made without temporaries
        appendDecimal(out, pairIndex);
        out += kLineEnd;
        return;
    }
    out += outcomeRecord(pairIndex, result);
}

std::string outcomeRecord(std::size_t pairIndex, const PairResult& result) {
    const std::string index = decimal(pairIndex);
    switch (result.outcome) {
        case PairOutcome::Renamed:
            return record({"renamed", index});
        case PairOutcome::Failed:
        case PairOutcome::Skipped:
            return record({result.outcome == PairOutcome::Failed ? "failed" : "skipped", index,
                           decimal(static_cast<std::size_t>(result.code)),
                           plainField(result.reason)});
        case PairOutcome::NotReached:
            return cancelledRecord(pairIndex);
        case PairOutcome::Unknown:
            break;
    }
    return {};
}

std::string cancelledRecord(std::size_t firstNotReached) {
    return record({"cancelled", decimal(firstNotReached)});
}

std::string recoveryRecord(RecoveryChoice choice) {
    return record({"recovery", kRecoveryWords[static_cast<int>(choice)]});
}

std::string finishedRecord() {
    return record({"finished"});
}

std::optional<Journal> parseJournal(std::string_view text) {
    return Parser(text).parse();
}

}  // namespace minamori
