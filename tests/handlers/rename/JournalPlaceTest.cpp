// A working directory that cannot take the journal (read-only, or another user's file under
// the journal's name): the journal goes to the state folder private to the user, and the undo
// and the recovery find it there.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/JournalFiles.h"
#include "engine/JournalWriter.h"
#include "handlers/lifecycle/Lifecycle.h"
#include "handlers/rename/Commit.h"
#include "handlers/rename/StartupRecovery.h"
#include "handlers/rename/Undo.h"
#include "platform/FileNameCodec.h"
#include "platform/HiddenName.h"
#include "platform/posix/PosixPlatform.h"
#include "rules/Journal.h"
#include "support/FaultPlatform.h"
#include "support/FormTestBed.h"
#include "support/MemoryPlatform.h"
#include "support/RenameByPath.h"
#include "support/ScriptedQuestions.h"
#include "support/TempDir.h"

namespace minamori {
namespace {

using testing::FormTestBed;
using testing::ScriptedQuestions;
using Names = std::vector<std::u16string>;

const Names kOld{u"a.txt", u"b.txt", u"c.txt"};
const Names kNew{u"x.txt", u"y.txt", u"z.txt"};

void commit(Form1& form, Names targets) {
    targets.emplace_back();
    form.NewNames = std::move(targets);
    form.PendingRename = 1;
    onCommand2Click(form);
}

// Every write into BaseDir fails, as on a read-only file system.
void makeBaseDirReadOnly(FormTestBed& bed) {
    bed.platform.failWithin(testing::Operation::WriteFile, bed.base(), ErrorCode::PermissionDenied);
}

std::string stateFileOf(FormTestBed& bed, JournalKind kind) {
    return encodeFileName(stateJournalPath(bed.platform, bed.base() + u"/", kind));
}

bool isHexDigits(std::u16string_view text) {
    return std::ranges::all_of(
        text, [](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

std::string contentAt(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Journal journalIn(const std::string& path) {
    const auto journal = parseJournal(contentAt(path));
    if (!journal) {
        ADD_FAILURE() << "no journal at " << path;
        return {};
    }
    return *journal;
}

TEST(JournalPlace, AReadOnlyWorkingDirectoryKeepsItsJournalsInTheStateFolder) {
    FormTestBed bed;
    Form1& form = bed.open(kOld);
    makeBaseDirReadOnly(bed);

    commit(form, kNew);

    EXPECT_EQ(bed.namesOnDisk(), kNew);
    EXPECT_TRUE(bed.messages.told.empty());
    EXPECT_FALSE(bed.baseDir.exists(encodeFileName(kJournalFileName)));
    const std::string commitJournal = stateFileOf(bed, JournalKind::Commit);
    EXPECT_EQ(commitJournal.substr(0, bed.tmp.pathOf("state/minamori/").size()),
              bed.tmp.pathOf("state/minamori/"));
    EXPECT_EQ(journalIn(commitJournal).renamedCount(), 3U);

    // A later run finds it there: the undo gives the names back under its own journal, kept
    // there as well.
    Form1& restarted = bed.restart();
    EXPECT_EQ(undoableFileCount(restarted), 3U);
    ScriptedQuestions questions;
    undoLastCommit(restarted, questions);

    EXPECT_EQ(bed.namesOnDisk(), kOld);
    EXPECT_TRUE(bed.messages.told.empty());
    EXPECT_FALSE(bed.baseDir.exists(encodeFileName(kUndoJournalFileName)));
    EXPECT_EQ(journalIn(stateFileOf(bed, JournalKind::Undo)).renamedCount(), 3U);
}

// A journal the working directory could not take that did not finish (the process ended):
// the next start asks about it and carries out the choice.
TEST(JournalPlace, AnUnfinishedJournalInTheStateFolderIsRecovered) {
    FormTestBed bed;
    Form1& form = bed.open(kOld);
    makeBaseDirReadOnly(bed);
    commit(form, kNew);
    // As if the process had ended after the first rename: the outcomes after it never came.
    const std::string path = stateFileOf(bed, JournalKind::Commit);
    const std::string text = contentAt(path);
    const std::string cut = text.substr(0, text.find("renamed\t1"));
    bed.posix.writeFileAtomically(decodeFileName(path), cut);
    testing::renameByPath(bed.posix, bed.folder(), u"y.txt", u"b.txt");
    testing::renameByPath(bed.posix, bed.folder(), u"z.txt", u"c.txt");

    Form1& restarted = bed.restart();
    ScriptedQuestions questions;
    questions.recoveryAnswer = RecoveryChoice::Finish;
    offerRecovery(restarted, questions);

    ASSERT_EQ(questions.recoveries.size(), 1U);
    EXPECT_EQ(questions.recoveries[0].renamed, 1U);
    EXPECT_EQ(bed.namesOnDisk(), kNew);
    EXPECT_TRUE(journalIn(path).finished);
}

// Once the working directory takes journals again, the next one goes there and the one in the
// state folder is removed, so that the undo follows the last commit and not an older one.
TEST(JournalPlace, TheWorkingDirectoryTakesTheNextJournalAndTheOldOneInTheStateFolderGoes) {
    FormTestBed bed;
    Form1& form = bed.open(kOld);
    makeBaseDirReadOnly(bed);
    commit(form, kNew);
    ASSERT_TRUE(exists(stateFileOf(bed, JournalKind::Commit)));
    bed.clearFaults();

    Form1& restarted = bed.restart();
    commit(restarted, {u"p.txt", u"q.txt", u"r.txt"});

    EXPECT_FALSE(exists(stateFileOf(bed, JournalKind::Commit)));
    EXPECT_EQ(parseJournal(bed.baseDir.readFile(encodeFileName(kJournalFileName)))->renamedCount(),
              3U);
    ScriptedQuestions questions;
    undoLastCommit(bed.restart(), questions);
    EXPECT_EQ(bed.namesOnDisk(), kNew);
}

// Another user's file under the journal's name is never written through: the journal goes to
// the state folder (the file stays as it was).
TEST(JournalPlace, AFileNotOfTheUsersOwnUnderTheJournalsNameSendsItToTheStateFolder) {
    FormTestBed bed;
    Form1& form = bed.open(kOld);
    const std::string journalName = encodeFileName(kJournalFileName);
    ASSERT_EQ(::symlink("elsewhere", bed.baseDir.pathOf(journalName).c_str()), 0);

    commit(form, kNew);

    EXPECT_EQ(bed.namesOnDisk(), kNew);
    EXPECT_TRUE(bed.messages.told.empty());
    EXPECT_TRUE(journalIn(stateFileOf(bed, JournalKind::Commit)).finished);
    EXPECT_FALSE(bed.baseDir.exists("elsewhere"));
}

TEST(JournalPlace, StateFolderNamesComeFromTheWorkingDirectory) {
    testing::TempDir dir;
    PosixPlatform platform(dir.platformOptions());
    const std::u16string state = dir.path16Of("state/minamori") + u"/";
    EXPECT_EQ(stateJournalPath(platform, u"/home/a/lists/", JournalKind::Commit),
              state + u"%2Fhome%2Fa%2Flists-minamori-journal.txt");
    EXPECT_EQ(stateJournalPath(platform, u"/a%2Fb/", JournalKind::Undo),
              state + u"%2Fa%252Fb-minamori-undo-journal.txt");
    EXPECT_EQ(stateJournalPath(platform, u"/", JournalKind::Commit),
              state + u"%2F-minamori-journal.txt");

    // A path too long for one name: "#", its last part (cut short when long) and the SHA-256
    // of the path in 64 hex digits, within 255 bytes.
    std::u16string deep;
    for (int i = 0; i < 40; ++i) {
        deep += u"/folder" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
    }
    const std::u16string longPart(80, u'作');
    const struct {
        std::u16string workDir;
        std::u16string lastPart;
    } cases[] = {{deep + u"/作業/", u"作業"}, {deep + u"/" + longPart, longPart.substr(0, 44)}};
    for (const auto& [workDir, lastPart] : cases) {
        const std::u16string name =
            stateJournalPath(platform, workDir, JournalKind::Undo).substr(state.size());
        const std::u16string tail = u"-minamori-undo-journal.txt";
        ASSERT_EQ(name.size(), 1 + lastPart.size() + 1 + 64 + tail.size()) << encodeFileName(name);
        EXPECT_EQ(name.substr(0, lastPart.size() + 2), u"#" + lastPart + u"-");
        EXPECT_TRUE(isHexDigits(name.substr(lastPart.size() + 2, 64))) << encodeFileName(name);
        EXPECT_TRUE(name.ends_with(tail));
        EXPECT_LE(encodeFileName(name).size(), 255U);
    }

    testing::MemoryPlatform memory;  // a platform without a state folder
    EXPECT_EQ(stateJournalPath(memory, u"/home/a/", JournalKind::Commit), u"");
}

// Two long working directories never share a journal in the state folder, however close their
// paths: one byte apart far inside, or made so that a 64-bit FNV-1a hash of them agrees.
TEST(JournalPlace, LongWorkingDirectoriesNeverShareAStateJournal) {
    const std::u16string above = u"/minamori-test-absent/" + std::u16string(180, u'd') + u"/";
    const struct {
        std::u16string one;
        std::u16string other;
    } pairs[] = {
        {u"6430d474c239c527", u"6430d474c239c528"},
        {u"6430d474c239c527", u"a549aa538e9bd5c5"},  // FNV-1a 42046ec4e0bf3c65 with "/作業"
    };
    for (const auto& [one, other] : pairs) {
        SCOPED_TRACE(encodeFileName(other));
        testing::TempDir dir;
        PosixPlatform platform(dir.platformOptions());
        const Names workDirs{above + one + u"/作業", above + other + u"/作業"};
        // Neither folder exists, so their journals can only go to the state folder.
        ASSERT_FALSE(exists(encodeFileName(above)));
        EXPECT_NE(stateJournalPath(platform, workDirs[0], JournalKind::Commit),
                  stateJournalPath(platform, workDirs[1], JournalKind::Commit));

        for (const std::u16string& workDir : workDirs) {
            EXPECT_EQ(readCurrentJournal(platform, workDir, JournalKind::Commit).state,
                      JournalFile::State::Missing);
            startJournal(platform, workDir,
                         newJournalHead(JournalKind::Commit, workDir, {}, {{u"a", u"b"}}))
                .finish();
        }
        for (const std::u16string& workDir : workDirs) {
            const JournalFile file = readCurrentJournal(platform, workDir, JournalKind::Commit);
            ASSERT_EQ(file.state, JournalFile::State::Read);
            EXPECT_EQ(file.journal->head.folder, workDir);
        }
    }
}

// The start-up removes what a killed write of a journal left in the state folder, as it does
// in BaseDir.
TEST(JournalPlace, TheStartRemovesStaleJournalWritesFromTheStateFolder) {
    FormTestBed bed;
    bed.platform.makeStateFolder();
    const std::string journal = stateFileOf(bed, JournalKind::Commit);
    const std::string stale = bed.tmp.pathOf("state/minamori/") +
                              hiddenNameFor("write", journal.substr(journal.rfind('/') + 1));
    bed.tmp.createFile("state/minamori/" + stale.substr(stale.rfind('/') + 1), "half a head");
    bed.tmp.createFile("state/minamori/.minamori-write-0123456789abcdef", "another's");

    ASSERT_EQ(runStartup(bed.newForm()), StartupOutcome::ShowWindow);

    EXPECT_FALSE(exists(stale));
    EXPECT_TRUE(bed.tmp.exists("state/minamori/.minamori-write-0123456789abcdef"));
}

}  // namespace
}  // namespace minamori
