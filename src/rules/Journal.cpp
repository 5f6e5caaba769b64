#include "rules/Journal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "platform/FileNameCodec.h"
#include "platform/LetterCase.h"

namespace minamori {
namespace {

constexpr std::string_view kMagic = "minamori-journal\t2";
// A job of several folders: the later folders' lines stand among the pairs.
constexpr std::string_view kJobMagic = "minamori-journal\t3";

// The longest lines the program writes: a head line holds at most a folder path (4096 bytes,
// each written as up to four), a pair two names of 255 bytes, a record a code and the
// system's words. Anything longer was never written by the program.
constexpr std::size_t kMaxHeadLine = std::size_t{64} * 1024;
// Two names of 255 bytes at four characters each make 2040; with "pair", two tabs and the CR that
// is 2047, well below this limit.
constexpr std::size_t kMaxPairLine = std::size_t{4} * 1024;
constexpr std::string_view kLineEnd = "\r\n";
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes exactly the given number of digits, highest first, with leading zeros: 0x1F with two
// digits takes shift 4 for "1", then shift 0 for "F". The fixed width lets the reader know where
// an escape ends.
void appendHex(std::string& out, unsigned value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out += kHexDigits[(value >> shift) & 0xF];
    }
}

std::optional<unsigned> hexValue(std::string_view digits) {
    unsigned value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // The digits must be used up: "4G" parses as 4 but stops before the G, so it is refused.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// Decodes one UTF-8 sequence at text[i]; advances i. Nothing for invalid UTF-8: the journal is
// written as valid UTF-8 and every other byte is escaped.
std::optional<char32_t> nextUtf8(std::string_view text, std::size_t& i) {
    char32_t c = 0;
    const std::size_t length = wellFormedUtf8Length(text.substr(i), c);
    if (length == 0) {
        return std::nullopt;
    }
    i += length;
    return c;
}

// The fields are views into line and last no longer than its text. There is at least one even for
// an empty line, which is why callers may read fields[0] unchecked. Empty fields are kept:
// "folder" followed by a tab gives two fields, the second empty.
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

// The fields of line into fields; their count, or fields.size() + 1 when there are more.
template <std::size_t N>
std::size_t splitInto(std::string_view line, std::array<std::string_view, N>& fields) {
    for (std::size_t n = 0; n < N; ++n) {
        const std::size_t tab = line.find('\t');
        fields[n] = line.substr(0, tab);
        if (tab == std::string_view::npos) {
            return n + 1;
        }
        line.remove_prefix(tab + 1);
    }
    return N + 1;
}

// The whole field must be a decimal number that fits: an empty field, a sign, trailing characters
// such as in "12x", or an overflow all give nothing.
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

// Joins the fields with tabs and ends the line. The tab is added once the line has text, so the
// first field must not be empty; later ones may be. The fields are views, and temporaries passed
// by a caller live until its full expression ends, long enough for the copy made here.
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
        // The backslash is left out of the plain range because it starts an escape and must itself
        // be doubled.
        if (c >= 0x20 && c < 0x7F && c != u'\\') {
            out.push_back(static_cast<char>(c));
        } else if (c == u'\\') {
            out += "\\\\";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            // The cases before this one leave just control characters below 0x20 and 0x7F here, so
            // two digits are enough: a tab becomes \x09.
            appendHex(out, c, 2);
        } else if (isHighSurrogate(c) && i + 1 < name.size() && isLowSurrogate(name[i + 1])) {
            // A true pair is tested before the byte range below, since its low half may also lie
            // in U+DC80..U+DCFF. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written
            // as one UTF-8 sequence.
            appendUtf8CodePoint(out,
                                0x10000 + ((char32_t(c) - 0xD800) << 10) + (name[i + 1] - 0xDC00));
            // The low half is already written; without this step it would come round again as a
            // lone surrogate.
            ++i;
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            out += "\\x";  // a byte that is not UTF-8
            // U+DCE9 is written as \xE9. unescapeJournalName() adds 0xDC00 back to values from
            // 0x80 on, so the two forms of \x cannot be confused.
            appendHex(out, c - 0xDC00u, 2);
        } else if ((c >= 0x80 && c <= 0x9F) || isHighSurrogate(c) || isLowSurrogate(c)) {
            // C1 controls, and lone surrogates that are no byte of a name
            out += "\\u";
            appendHex(out, c, 4);
        } else {
            appendUtf8CodePoint(out, c);
        }
    }
}

void appendDecimal(std::string& out, std::size_t value) {
    // Room for the 20 digits of the largest 64-bit value, so to_chars cannot run out of space.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// In the order of RecoveryChoice: recoveryRecord() uses the enum value as the index and
// readRecord() turns the position back into the enum. A change to one order needs the same change
// in the other.
constexpr std::string_view kRecoveryWords[] = {"finish", "rollback", "leave"};

// As decimalValue(), but 64 bits wide whatever the size of std::size_t, for the device and inode
// numbers.
std::optional<std::uint64_t> decimal64(std::string_view digits) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// The journal's lines one by one: the head's in their fixed order, then the records.
class JournalReader::Parser {
public:
    // Keep matters just for the pair lines; the rest of the head and the records are read the same
    // way in both modes.
    explicit Parser(Keep keep) : keep_(keep) {}

    // The longest line the stage reached takes.
    std::size_t lineLimit() const { return stage_ == Stage::Pair ? kMaxPairLine : kMaxHeadLine; }
    bool inRecords() const { return stage_ == Stage::Records; }

    // False when the text turns out to be no journal: nothing more is read.
    bool line(std::string_view line) {
        switch (stage_) {
            case Stage::Magic:
                job_ = line == kJobMagic;
                return advanceIf(line == kMagic || job_, Stage::Kind);
            case Stage::Kind: {
                const auto kind = field(line, "kind");
                if (kind == "commit") {
                    journal_.head.kind = JournalKind::Commit;
                } else if (kind == "undo") {
                    journal_.head.kind = JournalKind::Undo;
                } else {
                    return broken();
                }
                stage_ = Stage::Id;
                return true;
            }
            case Stage::Id: {
                const auto id = field(line, "id");
                journal_.head.id = id ? std::string(*id) : std::string();
                return advanceIf(id.has_value(), Stage::Undoes);
            }
            case Stage::Undoes: {
                const auto undoes = field(line, "undoes");
                journal_.head.undoes =
                    !undoes || *undoes == "-" ? std::string() : std::string(*undoes);
                return advanceIf(undoes.has_value(), Stage::Folder);
            }
            case Stage::Folder: {
                auto folder = nameField(line, "folder");
                journal_.head.folder = folder ? std::move(*folder) : std::u16string();
                return advanceIf(folder.has_value(), Stage::Identity);
            }
            case Stage::Identity: {
                const auto identity = identityField(line);
                journal_.head.folderIdentity = identity.value_or(FolderIdentity{});
                return advanceIf(identity.has_value(), Stage::Hop);
            }
            case Stage::Hop: {
                auto hop = nameField(line, "hop");
                journal_.head.hopName = hop ? std::move(*hop) : std::u16string();
                return advanceIf(hop.has_value(), Stage::Pairs);
            }
            case Stage::Pairs: {
                const auto count = field(line, "pairs");
                const auto pairCount = count ? decimalValue(*count) : std::nullopt;
                if (!pairCount) {
                    return broken();
                }
                pairCount_ = *pairCount;
                stage_ = pairCount_ == 0 ? Stage::Begin : Stage::Pair;
                return true;
            }
            case Stage::Pair: {
                // One line per file: split in place, without the vector of splitFields.
                std::array<std::string_view, 3> fields;
                const std::size_t count = splitInto(line, fields);
                if (job_ && count == 2 && fields[0] == "folder") {
                    return laterFolder(line);
                }
                if (count != 3 || fields[0] != "pair") {
                    return broken();
                }
                if (keep_ == Keep::OutcomesOnly) {
                    journal_.head.pairs.emplace_back();
                } else {
                    auto from = unescapeJournalName(fields[1]);
                    auto to = unescapeJournalName(fields[2]);
                    if (!from || !to) {
                        return broken();
                    }
                    journal_.head.pairs.push_back({std::move(*from), std::move(*to)});
                }
                if (journal_.head.pairs.size() == pairCount_) {
                    stage_ = Stage::Begin;
                }
                return true;
            }
            case Stage::LaterIdentity: {
                const auto identity = identityField(line);
                if (!identity) {
                    return broken();
                }
                journal_.head.moreFolders.back().identity = *identity;
                stage_ = Stage::Pair;
                return true;
            }
            case Stage::Begin:
                if (line != "begin") {
                    return broken();
                }
                journal_.results.resize(pairCount_);
                stage_ = Stage::Records;
                return true;
            case Stage::Records:
                readRecord(line);
                return true;
            case Stage::Broken:
                break;
        }
        return false;
    }

    // Reaching Stage::Records is the proof of a whole head; anything earlier gives nothing. The
    // stage is then set to Broken because the journal has been moved out, so a second call returns
    // nothing instead of an emptied journal.
    std::optional<Journal> finish() {
        if (stage_ != Stage::Records) {
            return std::nullopt;
        }
        stage_ = Stage::Broken;
        return std::move(journal_);
    }

private:
    enum class Stage {
        Magic,
        Kind,
        Id,
        Undoes,
        Folder,
        Identity,
        Hop,
        Pairs,
        Pair,
        LaterIdentity,
        Begin,
        Records,
        Broken
    };

    bool advanceIf(bool good, Stage next) {
        if (!good) {
            return broken();
        }
        stage_ = next;
        return true;
    }
    bool broken() {
        stage_ = Stage::Broken;
        return false;
    }

    static std::optional<FolderIdentity> identityField(std::string_view line) {
        const auto fields = splitFields(line);
        if (fields.size() != 3 || fields[0] != "identity") {
            return std::nullopt;
        }
        const auto device = decimal64(fields[1]);
        const auto inode = decimal64(fields[2]);
        if (!device || !inode) {
            return std::nullopt;
        }
        return FolderIdentity{*device, *inode};
    }

    // A later folder of a job: it follows at least one pair of the folder before it.
    bool laterFolder(std::string_view line) {
        auto path = nameField(line, "folder");
        const std::size_t first = journal_.head.pairs.size();
        const std::size_t previous =
            journal_.head.moreFolders.empty() ? 0 : journal_.head.moreFolders.back().firstPair;
        if (!path || first == previous || first == 0) {
            return broken();
        }
        journal_.head.moreFolders.push_back({std::move(*path), {}, first});
        stage_ = Stage::LaterIdentity;
        return true;
    }

    // The value of a head line made of exactly a name and one value. A further tab makes a third
    // field and the line is refused, which is why names are escaped before they are written.
    static std::optional<std::string_view> field(std::string_view line, std::string_view name) {
        const auto fields = splitFields(line);
        if (fields.size() != 2 || fields[0] != name) {
            return std::nullopt;
        }
        return fields[1];
    }

    static std::optional<std::u16string> nameField(std::string_view line, std::string_view name) {
        const auto value = field(line, name);
        return value ? unescapeJournalName(*value) : std::nullopt;
    }

    // A record the program does not know, or one about a pair that is not there, is passed
    // over: the head is what matters, the outcomes only add to it.
    void readRecord(std::string_view line);

    Keep keep_;
    Stage stage_ = Stage::Magic;
    Journal journal_;
    std::size_t pairCount_ = 0;
    bool job_ = false;  // version 3: later folders may come among the pairs
};

void JournalReader::Parser::readRecord(std::string_view line) {
    Journal& journal = journal_;
    // One line per outcome: split in place, without the vector of splitFields. A fourth field
    // (a failure's words) ends at a tab, as splitFields has it.
    std::array<std::string_view, 4> fields;
    const std::size_t count = splitInto(line, fields);
    const std::string_view word = fields[0];
    if (word == "finished") {
        journal.finished = true;
        return;
    }
    if (word == "recovery" && count == 2) {
        const auto* found =
            std::find(std::begin(kRecoveryWords), std::end(kRecoveryWords), fields[1]);
        if (found != std::end(kRecoveryWords)) {
            journal.recovery = static_cast<RecoveryChoice>(found - std::begin(kRecoveryWords));
            journal.cancelled = false;
        }
        return;
    }
    if (count < 2) {
        return;
    }
    const auto index = decimalValue(fields[1]);
    if (!index || *index > journal.results.size()) {
        return;
    }
    if (word == "cancelled") {
        // The pairs not reached: those without an outcome so far (an undo that takes up an
        // earlier one records the pairs restored before ahead of its own renames).
        journal.cancelled = true;
        for (std::size_t i = *index; i < journal.results.size(); ++i) {
            if (journal.results[i].outcome == PairOutcome::Unknown) {
                journal.results[i] = {PairOutcome::NotReached, {}, {}};
            }
        }
        return;
    }
    if (*index == journal.results.size()) {
        return;
    }
    PairResult& result = journal.results[*index];
    if (word == "renamed") {
        result = {PairOutcome::Renamed, {}, {}};
    } else if ((word == "failed" || word == "skipped") && count >= 3) {
        const auto code = decimalValue(fields[2]);
        result = {word == "failed" ? PairOutcome::Failed : PairOutcome::Skipped,
                  code && *code <= 0xFFFF ? static_cast<ErrorCode>(*code)
                                          : ErrorCode::PathFileAccessError,
                  count >= 4 ? std::string(fields[3]) : std::string()};
    }
}

JournalReader::JournalReader(Keep keep) : parser_(std::make_unique<Parser>(keep)) {}

// Defined here, where Parser is a complete type: the unique_ptr needs that to delete it, and the
// header only declares the class.
JournalReader::~JournalReader() = default;

bool JournalReader::takeLine(std::string_view line) {
    // take() splits at the LF, so the CR of the line end is still there. Lines ending in a bare LF
    // are read as well.
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    return parser_->line(line);
}

// Pieces may be cut anywhere, even between CR and LF: "ki" is kept in partial_, and "nd" with the
// rest of that line completes it. A line lying whole within one piece is parsed in place without a
// copy.
bool JournalReader::take(std::string_view piece) {
    while (!stopped_ && !piece.empty()) {
        const std::size_t end = piece.find('\n');
        const std::string_view part = piece.substr(0, end);
        // Tested before anything is added to partial_, so the buffer stays within the limit even
        // when no line end ever comes. The limit is asked for anew for each line because the stage
        // may have changed.
        if (partial_.size() + part.size() > parser_->lineLimit()) {
            stopped_ = true;  // no line of the program's is that long
            break;
        }
        if (end == std::string_view::npos) {
            partial_ += part;
            break;
        }
        piece.remove_prefix(end + 1);
        if (partial_.empty()) {
            stopped_ = !takeLine(part);
        } else {
            partial_ += part;
            // The parser gets a view of partial_, so the buffer may be cleared only after the
            // call; what the parser keeps it has copied.
            stopped_ = !takeLine(partial_);
            partial_.clear();
        }
    }
    return !stopped_;
}

std::optional<Journal> JournalReader::finish() {
    // A last line without its end is dropped: a crash in the middle of an append.
    partial_.clear();
    // Whether reading stopped early does not matter here: the parser's stage decides, so a stop at
    // an overlong record still yields the journal read up to it.
    return parser_->finish();
}

bool isCaseOnlyChange(std::u16string_view from, std::u16string_view to) {
    if (from.size() != to.size() || from == to) {
        return false;
    }
    return equalUnderFolding(from, to);
}

std::vector<JournalFolder> jobFolders(const JournalHead& head) {
    std::vector<JournalFolder> folders;
    folders.reserve(1 + head.moreFolders.size());
    folders.push_back({head.folder, head.folderIdentity, 0});
    folders.insert(folders.end(), head.moreFolders.begin(), head.moreFolders.end());
    return folders;
}

std::size_t pairsEnd(const JournalHead& head, std::size_t folderIndex) {
    return folderIndex < head.moreFolders.size() ? head.moreFolders[folderIndex].firstPair
                                                 : head.pairs.size();
}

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
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            name += static_cast<char16_t>(byte);  // the most of most names: one unit each
            ++i;
            continue;
        }
        if (text[i] != '\\') {
            const auto c = nextUtf8(text, i);
            if (!c || *c < 0x20 || *c == 0x7F) {
                return std::nullopt;
            }
            appendUtf16CodePoint(name, *c);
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
    text += head.moreFolders.empty() ? kMagic : kJobMagic;
    text += kLineEnd;
    text += record({"kind", head.kind == JournalKind::Commit ? "commit" : "undo"});
    text += record({"id", head.id});
    text += record({"undoes", head.undoes.empty() ? std::string_view("-") : head.undoes});
    text += record({"folder", escapeJournalName(head.folder)});
    text += record({"identity", std::to_string(head.folderIdentity.device),
                    std::to_string(head.folderIdentity.inode)});
    text += record({"hop", escapeJournalName(head.hopName)});
    text += record({"pairs", decimal(head.pairs.size())});
    auto later = head.moreFolders.begin();
    for (std::size_t i = 0; i < head.pairs.size(); ++i) {
        if (later != head.moreFolders.end() && later->firstPair == i) {
            text += record({"folder", escapeJournalName(later->path)});
            text += record({"identity", std::to_string(later->identity.device),
                            std::to_string(later->identity.inode)});
            ++later;
        }
        const RenamePair& pair = head.pairs[i];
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

// Gives the same text as outcomeRecord(), added to out; an Unknown outcome adds nothing.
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
        case PairOutcome::SourceNotAFile:
            return record({"failed", index,
                           decimal(static_cast<std::size_t>(ErrorCode::PathFileAccessError)),
                           "not a plain file"});
        case PairOutcome::NotReached:
            // This record is about more than one pair: when read back, it also marks later pairs
            // without an outcome as NotReached.
            return cancelledRecord(pairIndex);
        case PairOutcome::Unknown:
            break;
    }
    // An Unknown outcome has no record; the empty text leaves the pair as the reader sets it at
    // "begin".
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
    JournalReader reader;
    // The return value is not needed: finish() gives nothing if the head was refused or
    // incomplete, and the records read so far otherwise.
    reader.take(text);
    return reader.finish();
}

}  // namespace minamori
