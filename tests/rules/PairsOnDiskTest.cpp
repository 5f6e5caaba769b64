#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/PairsOnDisk.h"

namespace minamori {
namespace {

using P = PairPlace;

struct PlacesCase {
    const char* label;
    std::vector<RenamePair> pairs;
    NameSet names;  // on disk
    std::vector<PairPlace> places;
    std::vector<PairResult> results{};  // as the journal records them
};

const PairResult kRenamed{PairOutcome::Renamed, {}, {}};

// The pairs' renames ran in order and stopped somewhere; the names on disk tell where.
const PlacesCase kCases[] = {
    {"none renamed", {{u"a", u"x"}, {u"b", u"y"}}, {u"a", u"b"}, {P::Old, P::Old}},
    {"first renamed", {{u"a", u"x"}, {u"b", u"y"}}, {u"x", u"b"}, {P::New, P::Old}},
    {"a later file took the first one's name, both renamed",
     {{u"a", u"b"}, {u"c", u"a"}},
     {u"a", u"b"},
     {P::New, P::New}},
    {"a later file took the first one's name, only the first renamed",
     {{u"a", u"b"}, {u"c", u"a"}},
     {u"b", u"c"},
     {P::New, P::Old}},
    {"the new name held by a file of another program", {{u"a", u"x"}}, {u"a", u"x"}, {P::Old}},
    {"a pair that renames nothing",
     {{u"a", u"a"}, {u"b", u"y"}},
     {u"a", u"y"},
     {P::Unchanged, P::New}},
    {"gone under both names", {{u"a", u"x"}, {u"b", u"y"}}, {u"b"}, {P::Missing, P::Old}},
    {"between the two steps of a case-only rename",
     {{u"a", u"A"}, {u"b", u"B"}, {u"c", u"C"}},
     {u"A", u".hop", u"c"},
     {P::New, P::Hop, P::Old}},
    {"the hop name goes to one file only, the last one missing",
     {{u"a", u"A"}, {u"b", u"B"}},
     {u".hop"},
     {P::Missing, P::Hop}},
    {"the hop name goes to the case-only pair, never to one whose names differ in more",
     {{u"a", u"A"}, {u"b", u"x"}},
     {u".hop", u"A"},
     {P::Hop, P::Missing}},
    {"renamed as the journal records, its old name taken again since",
     {{u"a", u"x"}, {u"b", u"y"}},
     {u"a", u"x", u"b"},
     {P::New, P::Old},
     {kRenamed, {}}},
    // Found by the recovery fuzzer: the file under the new name is another's, and the file
    // of the pair waits under the hop name (taking the new name for it hid the file for good).
    {"in the hop while another file took its new name",
     {{u"e.txt", u"E.TXT"}},
     {u".hop", u"E.TXT"},
     {P::Hop}},
    {"in the hop while another file took its new name, a later pair not reached",
     {{u"a", u"x"}, {u"b", u"B"}, {u"c", u"z"}},
     {u"x", u".hop", u"B", u"c"},
     {P::New, P::Hop, P::Old}},
    {"in the hop while another file took its old name",
     {{u"E.TXT", u"e.txt"}},
     {u".hop", u"E.TXT"},
     {P::Hop}},
    {"not recorded: the old name counts first, as before",
     {{u"a", u"x"}},
     {u"a", u"x"},
     {P::Old},
     {{}}},
};

TEST(PairsOnDiskTest, EachPairIsPlacedFromTheNamesOnDisk) {
    for (const PlacesCase& c : kCases) {
        SCOPED_TRACE(c.label);
        JournalHead head;
        head.hopName = u".hop";
        head.pairs = c.pairs;
        EXPECT_EQ(placesOnDisk(head, c.results, c.names), c.places);
    }
}

// A file under both names of its pair, one file (a link and an unlink stopped between the two),
// is told from two files under the two names only by what the folder says of them.
TEST(PairsOnDiskTest, AFileUnderBothNamesIsPlacedThereOnlyWhenTheyAreOneFile) {
    JournalHead head;
    head.hopName = u".hop";
    head.pairs = {{u"A_a", u"a"}, {u"A_b", u"b"}, {u"A_c", u"c"}};
    const NameSet names{u"a", u"A_b", u"b", u"A_c"};
    EXPECT_EQ(pairsUnderBothNames(head.pairs, names), (std::vector<std::size_t>{1}));
    EXPECT_EQ(placesOnDisk(head, {}, names, {false, true, false}),
              (std::vector<PairPlace>{P::New, P::BothNames, P::Old}));
    EXPECT_EQ(placesOnDisk(head, {}, names, {false, false, false}),
              (std::vector<PairPlace>{P::New, P::Old, P::Old}));

    // A name that is two pairs' may rightly be borne by two files: not asked.
    head.pairs = {{u"b", u"c"}, {u"a", u"b"}};
    EXPECT_TRUE(pairsUnderBothNames(head.pairs, {u"a", u"b", u"c"}).empty());
}

}  // namespace
}  // namespace minamori
