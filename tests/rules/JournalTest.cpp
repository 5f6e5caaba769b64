#include <string>

#include <gtest/gtest.h>

#include "rules/Journal.h"

namespace minamori {
namespace {

// The views point into string literals, which live as long as the program, so the table needs no
// copies.
struct NameCase {
    const char* label;
    std::u16string_view name;
    std::string_view escaped;  // the journal's text of the name
};

// Every kind of character a name of the core can hold, and how the journal writes it.
const NameCase kNames[] = {
    {"plain ASCII", u"IMG_0001.jpg", "IMG_0001.jpg"},
    {"Japanese", u"写真　一覧（１）.txt", "写真　一覧（１）.txt"},
    {"character outside the BMP", u"\U0001F600.png", "\xF0\x9F\x98\x80.png"},
    {"backslash", u"a\\b", "a\\\\b"},
    {"backslash before x", u"\\x41", "\\\\x41"},
    {"tab", u"a\tb", "a\\x09b"},
    {"line ends", u"a\r\nb", "a\\x0D\\x0Ab"},
    {"DEL", u"a\x7F", "a\\x7F"},
    {"C1 control", u"a\u0085", "a\\u0085"},
    {"byte that is not UTF-8", u"a\xDC81\xDCFF", "a\\x81\\xFF"},
    {"lone high surrogate", u"a\xD800", "a\\uD800"},
    {"lone low surrogate below the bytes", u"a\xDC10", "a\\uDC10"},
    {"surrogates in the wrong order", u"\xDE00\xD83D", "\\uDE00\\uD83D"},
    {"leading blank and dot", u" .hidden ", " .hidden "},
    {"empty", u"", ""},
};

TEST(JournalNameTest, EveryKindOfCharacterIsWrittenReadablyAndComesBackExactly) {
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.label);
        // A two-digit escape stands for an ASCII control or, from 80 up, for a byte that was not
        // UTF-8. The real character U+0085 therefore takes the four-digit form, or it would come
        // back as the byte 85. A backslash in the name is doubled, so a name that reads like an
        // escape stays as it is.
        const std::string escaped = escapeJournalName(c.name);
        EXPECT_EQ(escaped, c.escaped);
        // Tabs separate the fields of a record and CR LF ends it, so a raw one inside a name would
        // break the record apart.
        EXPECT_EQ(escaped.find_first_of("\t\r\n"), std::string::npos);
        EXPECT_EQ(unescapeJournalName(escaped), std::u16string(c.name));
    }
}

TEST(JournalNameTest, MalformedEscapesAndBytesAreNoName) {
    const std::string_view kMalformed[] = {
        "a\\",            // escape cut off
        "a\\x4",          // too few digits
        "a\\uD80",        // too few digits
        "a\\q",           // unknown escape
        "a\\xZZ",         // no hex digits
        "a\x80",          // a raw byte that is not UTF-8 (the journal escapes every such byte)
        "a\xC0\xAF",      // an overlong form
        "a\xED\xA0\x80",  // a surrogate in UTF-8
        "a\x01",          // a raw control character
    };
    for (const std::string_view text : kMalformed) {
        // Printed with its odd bytes escaped, so the trace stays readable for text that is not
        // UTF-8.
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        EXPECT_EQ(unescapeJournalName(text), std::nullopt);
    }
}

// A complete head with one pair for each name in the table, 15 in all. Tests that speak of pair
// numbers rely on there being more than five.
JournalHead sampleHead() {
    JournalHead head;
    head.kind = JournalKind::Commit;
    head.id = "0123456789abcdef";
    // The folder holds a backslash before an "x", so it comes back right only if it is escaped as
    // the names are.
    head.folder = u"/home/a/写真\\x";
    // The second number is the largest that 64 bits hold; reading it as signed or through a
    // floating-point value would change it.
    head.folderIdentity = {2049, 18446744073709551615U};
    head.hopName = u".minamori-hop-0123456789abcdef";
    for (const NameCase& c : kNames) {
        // The added text keeps the empty name from making empty fields. The digit also follows an
        // escape directly: the stray bytes become "a\x81\xFF1", where reading must stop after two
        // digits.
        head.pairs.push_back({std::u16string(c.name) + u"1", u"new " + std::u16string(c.name)});
    }
    return head;
}

TEST(JournalTest, HeadRoundTripsWithEveryName) {
    JournalHead head = sampleHead();
    for (const JournalKind kind : {JournalKind::Commit, JournalKind::Undo}) {
        head.kind = kind;
        // An undo names the journal it reverses. A commit has nothing to name, and its empty value
        // is written as "-".
        head.undoes = kind == JournalKind::Undo ? "fedcba9876543210" : "";
        const auto journal = parseJournal(journalHeadText(head));
        ASSERT_TRUE(journal.has_value());
        EXPECT_EQ(journal->head, head);
        // Without any outcome record there is still one result for each pair, in its default
        // state.
        EXPECT_EQ(journal->results, std::vector<PairResult>(head.pairs.size()));
        EXPECT_FALSE(journal->finished);
        EXPECT_FALSE(journal->cancelled);
        EXPECT_EQ(journal->recovery, std::nullopt);
    }
}

TEST(JournalTest, TheTextIsReadableLinesEndingInCrLf) {
    // The kind is not set, so the "commit" expected below is the default.
    JournalHead head;
    head.id = "00000000000000ff";
    head.folder = u"/d";
    head.folderIdentity = {66305, 1835011};
    head.hopName = u".h";
    head.pairs = {{u"a.txt", u"b.txt"}};
    // Spelled out in full because journals on disk must stay readable: a change to the writer that
    // the reader happens to follow would pass the round trips but fail here.
    EXPECT_EQ(
        journalHeadText(head) + outcomeRecord(0, {PairOutcome::Renamed, {}, {}}) + finishedRecord(),
        "minamori-journal\t2\r\nkind\tcommit\r\nid\t00000000000000ff\r\nundoes\t-\r\n"
        "folder\t/d\r\nidentity\t66305\t1835011\r\nhop\t.h\r\npairs\t1\r\n"
        "pair\ta.txt\tb.txt\r\nbegin\r\n"
        "renamed\t0\r\nfinished\r\n");
}

TEST(JournalTest, OutcomesAppendedAfterTheHeadAreRead) {
    const JournalHead head = sampleHead();
    std::string text = journalHeadText(head);
    text += outcomeRecord(0, {PairOutcome::Renamed, {}, {}});
    // Tab, CR and LF in a message each become one blank, so the text read back ends in two blanks
    // and the record stays on one line.
    text += outcomeRecord(
        1, {PairOutcome::Failed, ErrorCode::FileAlreadyExists, "rename: File\texists\r\n"});
    text += outcomeRecord(2, {PairOutcome::Skipped, ErrorCode::FileNotFound, ""});
    text += outcomeRecord(3, {PairOutcome::Failed, ErrorCode::DeviceUnavailable, "x"});
    text += outcomeRecord(3, {PairOutcome::Renamed, {}, {}});  // a later record wins
    // Five pairs had been begun, numbers 0 to 4. Pair 4 has no outcome on record and so is
    // Unknown; from 5 on the pairs are NotReached.
    text += cancelledRecord(5);
    text += "some-future-record\t1\r\n";                         // passed over
    // The sample has just 15 pairs, so this number must not be used as an index into the results.
    text += outcomeRecord(999, {PairOutcome::Renamed, {}, {}});  // no such pair: passed over
    text += finishedRecord();

    const auto journal = parseJournal(text);
    ASSERT_TRUE(journal.has_value());
    EXPECT_EQ(journal->results[0].outcome, PairOutcome::Renamed);
    EXPECT_EQ(journal->results[1], (PairResult{PairOutcome::Failed, ErrorCode::FileAlreadyExists,
                                               "rename: File exists  "}));
    EXPECT_EQ(journal->results[2], (PairResult{PairOutcome::Skipped, ErrorCode::FileNotFound, ""}));
    EXPECT_EQ(journal->results[3].outcome, PairOutcome::Renamed);
    EXPECT_EQ(journal->results[4].outcome, PairOutcome::Unknown);
    for (std::size_t i = 5; i < head.pairs.size(); ++i) {
        EXPECT_EQ(journal->results[i].outcome, PairOutcome::NotReached) << i;
    }
    // Pairs 0 and 3: the failure first recorded for pair 3 no longer counts.
    EXPECT_EQ(journal->renamedCount(), 2u);
    EXPECT_TRUE(journal->cancelled);
    EXPECT_TRUE(journal->finished);
}

TEST(JournalTest, RecoveryIsRecordedAndTheLastOneCounts) {
    std::string text = journalHeadText(sampleHead()) + cancelledRecord(2);
    text += recoveryRecord(RecoveryChoice::Leave);
    text += recoveryRecord(RecoveryChoice::Rollback);
    const auto journal = parseJournal(text);
    ASSERT_TRUE(journal.has_value());
    EXPECT_EQ(journal->recovery, RecoveryChoice::Rollback);
    // A recovery record does not finish the journal; that takes the finished record.
    EXPECT_FALSE(journal->finished);
}

TEST(JournalTest, ALastLineCutShortByACrashIsIgnored) {
    const std::string whole =
        journalHeadText(sampleHead()) + outcomeRecord(0, {PairOutcome::Renamed, {}, {}});
    const std::string finished = finishedRecord();
    // Tries every beginning of the record short of the whole, up to the one that lacks just the
    // final LF. The word "finished" without its line end must not count yet.
    for (std::size_t cut = 1; cut < finished.size(); ++cut) {
        const auto journal = parseJournal(whole + finished.substr(0, cut));
        ASSERT_TRUE(journal.has_value()) << cut;
        EXPECT_FALSE(journal->finished) << cut;
        EXPECT_EQ(journal->results[0].outcome, PairOutcome::Renamed) << cut;
    }
}

TEST(JournalTest, AnIncompleteOrForeignHeadIsNoJournal) {
    const std::string head = journalHeadText(sampleHead());
    // Every cut inside the head, "begin" included, leaves no journal.
    for (std::size_t cut = 0; cut < head.size(); ++cut) {
        // An assertion, so a fault here stops at the first bad cut and does not report hundreds.
        ASSERT_EQ(parseJournal(head.substr(0, cut)), std::nullopt) << cut;
    }
    std::string version1 = head;
    // The first "\t2" is the version in the opening line; the identity also starts with a 2 but
    // comes later. The next line takes out the whole identity record, up to the start of the hop
    // record.
    version1.replace(version1.find("\t2"), 2, "\t1");
    version1.erase(version1.find("identity"), version1.find("hop\t") - version1.find("identity"));
    // The lengths replaced reach past the tab into the value: "identity\t" is 9 characters, so 10
    // take the 2 of 2049 along and leave "x049". In the same way the count 15 becomes "x5", and
    // with 8 characters it gives way wholly to 99999, far more than the pair lines present.
    const std::string kForeign[] = {
        "",
        "minamori-journal\t2\r\n",
        version1,  // a journal of version 1 names no folder identity: not read
        std::string(head).replace(head.find("identity\t"), 10, "identity\tx"),
        std::string(head).replace(head.find("commit"), 6, "rename"),
        std::string(head).replace(head.find("pairs\t"), 7, "pairs\tx"),
        std::string(head).replace(head.find("pairs\t"), 8, "pairs\t99999"),
    };
    for (const std::string& text : kForeign) {
        EXPECT_EQ(parseJournal(text), std::nullopt) << text.substr(0, 40);
    }
}

// A job of several folders: version 3, each later folder's lines ahead of its own pairs; read
// back folder by folder. A job of one folder is written as version 2, which older programs read.
TEST(JournalTest, AJobOfSeveralFoldersRoundTripsAndAMisplacedFolderIsNoJournal) {
    JournalHead head = sampleHead();
    ASSERT_GE(head.pairs.size(), 4U);
    head.moreFolders = {{u"/home/a/\u5199\t2", {2049, 7}, 1}, {u"/b", {2050, 8}, 3}};
    const std::string text = journalHeadText(head);
    EXPECT_TRUE(text.starts_with("minamori-journal\t3\r\n"));
    EXPECT_NE(text.find("\r\nfolder\t/b\r\nidentity\t2050\t8\r\npair\t"), std::string::npos);
    const auto journal = parseJournal(text + outcomeRecord(3, {PairOutcome::Renamed, {}, {}}));
    ASSERT_TRUE(journal.has_value());
    EXPECT_EQ(journal->head, head);
    EXPECT_EQ(journal->results[3].outcome, PairOutcome::Renamed);
    const std::vector<JournalFolder> folders = jobFolders(journal->head);
    ASSERT_EQ(folders.size(), 3U);
    EXPECT_EQ(folders[0], (JournalFolder{head.folder, head.folderIdentity, 0}));
    EXPECT_EQ(pairsEnd(journal->head, 0), 1U);
    EXPECT_EQ(pairsEnd(journal->head, 2), head.pairs.size());

    const std::string kBroken[] = {
        // a later folder in a journal of version 2
        std::string(text).replace(text.find("\t3"), 2, "\t2"),
        // a later folder with no pair before the next one
        std::string(text).replace(text.find("folder\t/b"), 0, "folder\t/c\r\nidentity\t1\t2\r\n"),
        // a later folder without its identity
        std::string(text).replace(text.find("identity\t2050"), 18, ""),
    };
    for (const std::string& broken : kBroken) {
        EXPECT_EQ(parseJournal(broken), std::nullopt) << broken.substr(0, 200);
    }
}

// A journal read in pieces of any size is read as the whole text is; a line longer than any
// the program writes ends the reading.
TEST(JournalReaderTest, PiecesOfAnySizeGiveTheWholeJournalAndOverlongLinesStopIt) {
    const JournalHead head = sampleHead();
    std::string text = journalHeadText(head);
    text += outcomeRecord(0, {PairOutcome::Renamed, {}, {}});
    text += cancelledRecord(1);
    text += finishedRecord();
    const auto whole = parseJournal(text);
    ASSERT_TRUE(whole.has_value());
    // Pieces of one byte split every CR LF and every character of several bytes; 7 moves the cuts
    // across the lines; 4096 takes this text in one go.
    for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
        JournalReader reader;
        for (std::size_t at = 0; at < text.size(); at += pieceSize) {
            // True means that reading may go on. The last piece may be shorter, as substr stops at
            // the end of the text.
            ASSERT_TRUE(reader.take(std::string_view(text).substr(at, pieceSize)));
        }
        EXPECT_EQ(reader.finish(), whole) << pieceSize;
    }
    // This mode is held to the results, the folder, the number of pairs and the finished mark. The
    // names in the pairs are not compared, so callers should not count on them.
    JournalReader outcomesOnly(JournalReader::Keep::OutcomesOnly);
    outcomesOnly.take(text);
    const auto light = outcomesOnly.finish();
    ASSERT_TRUE(light.has_value());
    EXPECT_EQ(light->results, whole->results);
    EXPECT_EQ(light->head.folder, head.folder);
    EXPECT_EQ(light->head.pairs.size(), head.pairs.size());
    EXPECT_TRUE(light->finished);

    // The first two rows stop inside the head, the second at a pair line of 8 KiB, so no journal
    // comes of them. In the third the head and one outcome are already read when a line of 1 MiB
    // stops the reader.
    const struct {
        const char* label;
        std::string text;
        bool isJournal;
    } kOverlong[] = {
        {"no line end in the first 64 KiB", std::string(std::size_t{1} << 20, '\0'), false},
        {"a pair line beyond two names",
         journalHeadText(head).substr(0, journalHeadText(head).find("pair\t")) + "pair\t" +
             std::string(std::size_t{8} << 10, 'a'),
         false},
        {"an overlong record after the head: the records before it count",
         journalHeadText(head) + outcomeRecord(0, {PairOutcome::Renamed, {}, {}}) +
             std::string(std::size_t{1} << 20, 'r') + "\r\n" + finishedRecord(),
         true},
    };
    for (const auto& row : kOverlong) {
        SCOPED_TRACE(row.label);
        JournalReader reader;
        EXPECT_FALSE(reader.take(row.text));
        // Finishing is still allowed after a refused piece and gives what was read up to then.
        const auto journal = reader.finish();
        ASSERT_EQ(journal.has_value(), row.isJournal);
        if (journal) {
            EXPECT_EQ(journal->results[0].outcome, PairOutcome::Renamed);
            // The finished record stands behind the overlong line and is never reached.
            EXPECT_FALSE(journal->finished);
        }
    }
}

// A count of pairs far beyond the lines that follow is no journal, and costs nothing.
TEST(JournalReaderTest, APairCountBeyondTheFileIsNoJournal) {
    JournalHead head = sampleHead();
    std::string text = journalHeadText(head);
    // Replaces the record up to its line end with the largest 64-bit number. A reader that made
    // room for that many pairs at once would run out of memory before it could find the lines
    // missing.
    text.replace(text.find("pairs\t"),
                 text.find("\r\n", text.find("pairs\t")) - text.find("pairs\t"),
                 "pairs\t18446744073709551615");
    EXPECT_EQ(parseJournal(text), std::nullopt);
}

TEST(JournalTest, OnlyAChangeOfLetterCaseIsCaseOnly) {
    // Equal names are no change, and one other letter is enough to fail: "ab" to "AC" changes more
    // than the case. The signs × and ÷ lie 0x20 apart, just as Ä and ä do, but are no letters, so
    // a test of that distance alone would be wrong.
    const struct {
        std::u16string_view from;
        std::u16string_view to;
        bool caseOnly;
    } kCases[] = {
        {u"a.txt", u"A.TXT", true},
        {u"ÄÖ.txt", u"äö.txt", true},
        {u"Ｆｉｌｅ", u"ｆＩＬＥ", true},
        {u"Файл", u"фАЙЛ", true},
        {u"a.txt", u"a.txt", false},
        {u"a.txt", u"b.txt", false},
        {u"a.txt", u"A.txt.", false},
        {u"×", u"÷", false},
        {u"ab", u"AC", false},
    };
    for (const auto& row : kCases) {
        EXPECT_EQ(isCaseOnlyChange(row.from, row.to), row.caseOnly)
            << testing::PrintToString(std::u16string(row.from));
    }
}

}  // namespace
}  // namespace minamori
