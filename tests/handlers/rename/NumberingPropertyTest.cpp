// The provisional renaming against the plain file-after-file, counter-after-counter way of
// working it out, on random folders: the names, NewNames as a whole, every state field the
// numbering sets and what the user is told must come out the same.
#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "handlers/rename/ProvisionalRename.h"
#include "platform/FileNameCodec.h"
#include "support/FormTestBed.h"
#include "support/StepByStepRenaming.h"
#include "texts/Notice.h"

namespace minamori {
namespace {

using testing::FormTestBed;
using testing::RenamingOutcome;

std::u16string twoDigits(int number) {
    return {static_cast<char16_t>(u'0' + number / 10), static_cast<char16_t>(u'0' + number % 10)};
}

// Few enough pieces that names meet once their heads are stripped, with counters along the
// chains that numbering walks ("(1)" ... "(9)", "(10)" ... "(99)", back to "(10)"), counters
// that are none, and heads that an entry "x" or "x(" also finds in an unheaded name, so that
// files standing on another's chain give up their names part way through the run.
const std::u16string kStems[] = {u"x", u"y", u"写真"};
const std::u16string kCounters[] = {u"",     u"(1)",  u"(2)",  u"(3)",  u"(9)",   u"(10)", u"(11)",
                                    u"(12)", u"(98)", u"(99)", u"(05)", u"(123)", u"(x)"};
const std::u16string kExtensions[] = {u".txt", u".txt", u"", u".tar.gz"};
const std::u16string kHeads[] = {u"【A】", u"【B】", u"R", u"x", u"[G] "};
// Heads that the file list sorts before the plain names of kStems and after them, so that
// files meeting at one name are numbered both before and after its counters give up theirs.
const std::u16string kFamilyHeads[] = {u"0", u"a", u"【A】", u"【B】", u"ｙ", u"ｚ"};
const std::u16string kEntries[] = {u"【A】", u"【B】", u"R", u"x", u"x(", u"[G] ", u"", u"y"};
const std::u16string kReplacements[] = {u"", u"", u"R", u"x", u"y", u"【A】"};
const std::u16string kSearchTexts[] = {u"【A】", u"x", u"(", u"(1)", u""};

class Draw {
public:
    explicit Draw(unsigned seed) : random_(seed) {}

    template <typename T, std::size_t N>
    const T& from(const T (&pool)[N]) {
        return pool[std::uniform_int_distribution<std::size_t>(0, N - 1)(random_)];
    }
    int upTo(int most) { return std::uniform_int_distribution<int>(0, most)(random_); }
    bool oneIn(int chances) { return upTo(chances - 1) == 0; }
    std::mt19937& random() { return random_; }

    std::u16string chainName() { return from(kStems) + from(kCounters) + from(kExtensions); }

    std::u16string fileName() {
        std::u16string name;
        for (int heads = upTo(2); heads > 0; --heads) {
            name += from(kHeads);
        }
        return name + chainName();
    }

private:
    std::mt19937 random_;
};

struct Folder {
    std::set<std::u16string> files;
    std::vector<std::u16string> entries;  // head mode
    std::u16string replacement;
    bool isBaseDir = false;  // the program's working directory, with its own files
};

// A folder of a few random names, with now and then
// - a family of one name, headed copies of it and its first counters, with entries that strip
//   the heads and rewrite the counters, so that files standing on the chain of another file
//   give up their names part way through the run;
// - a group of files whose heads "【00】", "【01】", ... all strip to one name, which numbers
//   them along one chain;
// - every counter from (10) to (99) of "x.txt" taken, and files that become one of them, so
//   that their numbering goes round the counters for ever and gives up.
Folder drawFolder(Draw& draw) {
    Folder folder;
    folder.replacement = draw.from(kReplacements);
    for (int count = draw.upTo(30); count > 0; --count) {
        folder.files.insert(draw.fileName());
    }
    for (int count = draw.upTo(5); count > 0; --count) {
        folder.entries.push_back(draw.from(kEntries));
    }
    if (draw.oneIn(2)) {
        // Headed copies of the name meet at it; the entry stem + "(" rewrites its counters but
        // not the name itself.
        const std::u16string& stem = draw.from(kStems);
        const std::u16string& extension = draw.from(kExtensions);
        for (const auto& head : kFamilyHeads) {
            if (!draw.oneIn(3)) {
                folder.files.insert(std::u16string(head).append(stem).append(extension));
                folder.entries.push_back(head);
            }
        }
        for (int counter = 1; counter <= 4; ++counter) {
            if (!draw.oneIn(3)) {
                folder.files.insert(std::u16string(stem)
                                        .append(u"(")
                                        .append(twoDigits(counter).substr(1))
                                        .append(u")")
                                        .append(extension));
            }
        }
        folder.entries.push_back(stem + u"(");
        if (draw.oneIn(2)) {
            folder.replacement.clear();  // which keeps the stripped copies on the chain
        }
    }
    if (draw.oneIn(3)) {
        const std::u16string shared = draw.chainName();
        const int groupSize = 2 + draw.upTo(60);
        for (int member = 0; member < groupSize; ++member) {
            const std::u16string head = u"【" + twoDigits(member) + u"】";
            folder.files.insert(head + shared);
            folder.entries.push_back(head);
        }
    }
    if (draw.oneIn(3)) {
        for (int counter = 10; counter <= 99; ++counter) {
            folder.files.insert(u"x(" + twoDigits(counter) + u").txt");
        }
        for (int count = 1 + draw.upTo(2); count > 0; --count) {
            folder.files.insert(u"【A】x(" + twoDigits(10 + draw.upTo(89)) + u").txt");
        }
        folder.entries.emplace_back(u"【A】");
    }
    if (draw.oneIn(4)) {
        // The program's own files, and files that the rules would give their names.
        folder.isBaseDir = true;
        for (const auto& name : {u"sakujo01.txt", u"sakujo02.txt", u"tel-oru.ini"}) {
            folder.files.insert(name);
            folder.files.insert(draw.from(kFamilyHeads) + name);
        }
        folder.files.insert(u"【A】sakujo03.txt");
        folder.entries.emplace_back(u"【A】");
        if (draw.oneIn(2)) {
            folder.entries.emplace_back(u"sakujo0");
        }
    }
    std::shuffle(folder.entries.begin(), folder.entries.end(), draw.random());
    return folder;
}

std::u16string linesOf(const std::vector<std::u16string>& names, std::size_t n) {
    std::u16string text;
    for (std::size_t i = 0; i < n; ++i) {
        text += names[i] + u"\r\n";
    }
    return text;
}

// True when a file takes the current name of a file before it in the list, which gave that
// name up: the name was taken while the earlier files were numbered and free for the later ones.
bool takesANameGivenUp(const Form1& form, const std::vector<std::u16string>& newNames) {
    std::set<std::u16string> givenUp;
    for (int i = 0; i < form.File1.listCount(); ++i) {
        const auto file = static_cast<std::size_t>(i);
        if (givenUp.count(newNames[file]) > 0) {
            return true;
        }
        if (newNames[file] != form.File1.list(i)) {
            givenUp.insert(form.File1.list(i));
        }
    }
    return false;
}

bool gaveUp(const std::vector<Notice>& told) {
    return std::find(told.begin(), told.end(), Notice(NumberingGaveUp{})) != told.end();
}

bool keptOwnFiles(const std::vector<Notice>& told) {
    return std::any_of(told.begin(), told.end(), [](const Notice& notice) {
        const auto* kept = std::get_if<NamesKept>(&notice);
        return kept != nullptr && std::ranges::any_of(kept->files, [](const KeptName& file) {
                   return file.reason == KeptReason::OwnFile;
               });
    });
}

TEST(NumberingProperty, GivesTheStepByStepResultOnRandomFolders) {
    int runsGivingUp = 0;
    int runsTakingANameGivenUp = 0;
    int runsKeepingOwnFiles = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Draw draw(seed);
        const Folder folder = drawFolder(draw);
        FormTestBed bed;
        Form1& form = bed.open({folder.files.begin(), folder.files.end()});
        if (folder.isBaseDir) {
            form.BaseDir = bed.folder() + u"/";
        }
        if (draw.oneIn(4)) {
            testing::useAnywhereMode(form, draw.from(kSearchTexts), folder.replacement);
        } else {
            testing::useHeadMode(form, folder.entries, folder.replacement);
        }
        // What a run leaves must not depend on what was there before it, except where the
        // renaming keeps it: PendingRename without a rewrite, the fields in an empty folder,
        // and provisional names of a larger folder past index n.
        form.PendingRename = draw.upTo(1);
        form.CheckIndex = draw.upTo(5);
        form.CollidingName = draw.oneIn(2) ? u"" : draw.fileName();
        form.CollisionFound = draw.upTo(1);
        form.NewNames.assign(folder.files.size() + 1 + static_cast<std::size_t>(draw.upTo(2)),
                             u"left over");

        const RenamingOutcome expected = testing::renameStepByStep(form);
        onCommand1Click(form);

        ASSERT_EQ(form.NewNames, expected.NewNames);
        EXPECT_EQ(form.PendingRename, expected.PendingRename);
        EXPECT_EQ(form.CheckIndex, expected.CheckIndex);
        EXPECT_EQ(toUtf8(form.CollidingName), toUtf8(expected.CollidingName));
        EXPECT_EQ(form.CollisionFound, expected.CollisionFound);
        EXPECT_EQ(bed.messages.told, expected.told);
        EXPECT_EQ(form.Text1.text(), linesOf(expected.NewNames, folder.files.size()));
        runsGivingUp += gaveUp(expected.told) ? 1 : 0;
        runsTakingANameGivenUp += takesANameGivenUp(form, expected.NewNames) ? 1 : 0;
        runsKeepingOwnFiles += keptOwnFiles(expected.told) ? 1 : 0;
    }
    // The draws reach the cases where a shortcut would go wrong.
    EXPECT_GE(runsGivingUp, 12);
    EXPECT_GE(runsTakingANameGivenUp, 12);
    EXPECT_GE(runsKeepingOwnFiles, 15);
}

}  // namespace
}  // namespace minamori
