#include <string>

#include <gtest/gtest.h>

#include "rules/Journal.h"

namespace minamori {
namespace {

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
        const std::string escaped = escapeJournalName(c.name);
        EXPECT_EQ(escaped, c.escaped);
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
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        EXPECT_EQ(unescapeJournalName(text), std::nullopt);
    }
}

JournalHead sampleHead() {
    JournalHead head;
    head.kind = JournalKind::Commit;
    head.id = "0123456789abcdef";
    head.folder = u"/home/a/写真\\x";
    head.hopName = u".minamori-hop-0123456789abcdef";
    for (const NameCase& c : kNames) {
        head.pairs.push_back({std::u16string(c.name) + u"1", u"new " + std::u16string(c.name)});
    }
    return head;
}

TEST(JournalTest, HeadRoundTripsWithEveryName) {
    JournalHead head = sampleHead();
    for (const JournalKind kind : {JournalKind::Commit, JournalKind::Undo}) {
        head.kind = kind;
        head.undoes = kind == JournalKind::Undo ? "fedcba9876543210" : "";
        const auto journal = parseJournal(journalHeadText(head));
        ASSERT_TRUE(journal.has_value());
        EXPECT_EQ(journal->head, head);
        EXPECT_EQ(journal->results, std::vector<PairResult>(head.pairs.size()));
        EXPECT_FALSE(journal->finished);
        EXPECT_FALSE(journal->cancelled);
        EXPECT_EQ(journal->recovery, std::nullopt);
    }
}

TEST(JournalTest, TheTextIsReadableLinesEndingInCrLf) {
    JournalHead head;
    head.id = "00000000000000ff";
    head.folder = u"/d";
    head.hopName = u".h";
    head.pairs = {{u"a.txt", u"b.txt"}};
    EXPECT_EQ(
        journalHeadText(head) + outcomeRecord(0, {PairOutcome::Renamed, 0, {}}) + finishedRecord(),
        "minamori-journal\t1\r\nkind\tcommit\r\nid\t00000000000000ff\r\nundoes\t-\r\n"
        "folder\t/d\r\nhop\t.h\r\npairs\t1\r\npair\ta.txt\tb.txt\r\nbegin\r\n"
        "renamed\t0\r\nfinished\r\n");
}

TEST(JournalTest, OutcomesAppendedAfterTheHeadAreRead) {
    const JournalHead head = sampleHead();
    std::string text = journalHeadText(head);
    text += outcomeRecord(0, {PairOutcome::Renamed, 0, {}});
    text += outcomeRecord(1, {PairOutcome::Failed, 58, "rename: File\texists\r\n"});
    text += outcomeRecord(2, {PairOutcome::Skipped, 53, ""});
    text += outcomeRecord(3, {PairOutcome::Failed, 68, "x"});
    text += outcomeRecord(3, {PairOutcome::Renamed, 0, {}});  // a later record wins
    text += cancelledRecord(5);
    text += "some-future-record\t1\r\n";                        // passed over
    text += outcomeRecord(999, {PairOutcome::Renamed, 0, {}});  // no such pair: passed over
    text += finishedRecord();

    const auto journal = parseJournal(text);
    ASSERT_TRUE(journal.has_value());
    EXPECT_EQ(journal->results[0].outcome, PairOutcome::Renamed);
    EXPECT_EQ(journal->results[1], (PairResult{PairOutcome::Failed, 58, "rename: File exists  "}));
    EXPECT_EQ(journal->results[2], (PairResult{PairOutcome::Skipped, 53, ""}));
    EXPECT_EQ(journal->results[3].outcome, PairOutcome::Renamed);
    EXPECT_EQ(journal->results[4].outcome, PairOutcome::Unknown);
    for (std::size_t i = 5; i < head.pairs.size(); ++i) {
        EXPECT_EQ(journal->results[i].outcome, PairOutcome::NotReached) << i;
    }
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
    EXPECT_FALSE(journal->finished);
}

TEST(JournalTest, ALastLineCutShortByACrashIsIgnored) {
    const std::string whole =
        journalHeadText(sampleHead()) + outcomeRecord(0, {PairOutcome::Renamed, 0, {}});
    const std::string finished = finishedRecord();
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
        ASSERT_EQ(parseJournal(head.substr(0, cut)), std::nullopt) << cut;
    }
    const std::string kForeign[] = {
        "",
        "minamori-journal\t2\r\n",
        std::string(head).replace(head.find("commit"), 6, "rename"),
        std::string(head).replace(head.find("pairs\t"), 7, "pairs\tx"),
        std::string(head).replace(head.find("pairs\t"), 8, "pairs\t99999"),
    };
    for (const std::string& text : kForeign) {
        EXPECT_EQ(parseJournal(text), std::nullopt) << text.substr(0, 40);
    }
}

}  // namespace
}  // namespace minamori
