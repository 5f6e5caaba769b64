#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "handlers/rename/Commit.h"
#include "handlers/rename/ProvisionalRename.h"
#include "platform/FileNameCodec.h"
#include "platform/HiddenName.h"
#include "support/FormTestBed.h"

namespace minamori {
namespace {

using testing::FormTestBed;

// Pieces from which folders and lists are drawn: few enough that names meet after their
// heads are stripped and clash often, with counters, dots, blanks and full-width characters.
const std::u16string kHeads[] = {u"【A】", u"【B】", u"[G] ", u"[G]　", u"x", u"写真"};
const std::u16string kTails[] = {u"x.txt", u"x(1).txt", u"x(9).txt",     u"x(99).txt", u"X.txt",
                                 u"写真",  u"a.b(1)",   u"（1）.tar.gz", u"x(123)",    u""};
const std::u16string kReplacements[] = {u"", u"", u"R", u"【A】", u"x", u"　"};

class Draw {
public:
    explicit Draw(unsigned seed) : random_(seed) {}

    template <typename T, std::size_t N>
    const T& from(const T (&pool)[N]) {
        return pool[std::uniform_int_distribution<std::size_t>(0, N - 1)(random_)];
    }
    int upTo(int most) { return std::uniform_int_distribution<int>(0, most)(random_); }

    // A name that is neither hidden nor ends in "." (a name ending in a dot could lose
    // everything in front of it and become "." or "..", which the commit refuses).
    std::u16string fileName() {
        std::u16string name;
        for (int heads = upTo(2); heads > 0; --heads) {
            name += from(kHeads);
        }
        name += from(kTails);
        if (name.empty() || name.front() == u'.') {
            name.insert(name.begin(), u'n');
        }
        return name;
    }

private:
    std::mt19937 random_;
};

TEST(RenameProperty, ProvisionalNamesAreDistinctAndTheCommitLosesNoFile) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        Draw draw(seed);
        std::set<std::u16string> files;
        for (int count = draw.upTo(30); count > 0; --count) {
            files.insert(draw.fileName());
        }
        FormTestBed bed;
        Form1& form = bed.open({files.begin(), files.end()});
        if (draw.upTo(3) == 0) {
            testing::useAnywhereMode(form, draw.upTo(4) == 0 ? u"" : draw.from(kHeads),
                                     draw.from(kReplacements));
        } else {
            std::vector<std::u16string> entries;
            for (int count = draw.upTo(6); count > 0; --count) {
                entries.push_back(draw.upTo(8) == 0 ? u"" : draw.from(kHeads));
            }
            testing::useHeadMode(form, entries, draw.from(kReplacements));
        }

        onCommand1Click(form);

        const std::vector<std::u16string> provisional = testing::provisionalNames(form);
        const std::set<std::u16string> distinct(provisional.begin(), provisional.end());
        ASSERT_EQ(distinct.size(), provisional.size());
        ASSERT_EQ(distinct.count(u""), 0U);
        ASSERT_TRUE(std::none_of(provisional.begin(), provisional.end(), isHiddenFileName));
        // The renaming may tell which files keep their names; the commit tells nothing.
        const std::size_t toldByTheRenaming = bed.messages.told.size();
        std::map<std::u16string, std::string> expectedContent;  // new name -> the file's old name
        for (int i = 0; i < form.File1.listCount(); ++i) {
            expectedContent[provisional[static_cast<std::size_t>(i)]] =
                encodeFileName(form.File1.list(i));
        }

        onCommand2Click(form);

        EXPECT_EQ(bed.messages.told.size(), toldByTheRenaming);
        ASSERT_EQ(bed.namesOnDisk(), std::vector<std::u16string>(distinct.begin(), distinct.end()));
        for (const auto& [name, content] : expectedContent) {
            EXPECT_EQ(bed.contentOf(name), content);
        }
    }
}

}  // namespace
}  // namespace minamori
