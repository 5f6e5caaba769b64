#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "engine/JournalFiles.h"
#include "handlers/rename/StartupRecovery.h"
#include "platform/FileNameCodec.h"
#include "rules/Journal.h"
#include "support/FormTestBed.h"
#include "support/ScriptedQuestions.h"

namespace minamori::testing {
namespace {

// Keeps the folder the file list shows when the recovery question comes, and leaves the files.
class QuestionsSeeingTheFolder : public UserQuestions {
public:
    explicit QuestionsSeeingTheFolder(const Form1& form) : form_(form) {}
    bool confirmUndo(std::size_t /*fileCount*/, std::size_t /*folderCount*/) override {
        return false;
    }
    RecoveryChoice askRecovery(const UnfinishedWork& /*work*/) override {
        shownWhenAsked.push_back(form_.File1.path());
        return RecoveryChoice::Leave;
    }
    std::vector<std::u16string> shownWhenAsked;

private:
    const Form1& form_;
};

// A commit that stopped after its head, in folder (one file, a.txt → b.txt).
void plantUnfinishedCommit(const FormTestBed& bed, const std::string& folder) {
    JournalHead head;
    head.id = "0123456789abcdef";
    head.folder = decodeFileName(folder);
    struct stat status {};
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    head.folderIdentity = {status.st_dev, status.st_ino};
    head.hopName = u".minamori-hop-0123456789abcdef";
    head.pairs = {{u"a.txt", u"b.txt"}};
    bed.baseDir.createFile(encodeFileName(kJournalFileName), journalHeadText(head));
    ::chmod(bed.baseDir.pathOf(encodeFileName(kJournalFileName)).c_str(), 0600);
}

// After a crash the question always comes over the interrupted folder, whatever the window
// showed: also when the user would stop its read half-way (a slow volume), which would leave
// the window on the folder shown before.
TEST(RecoveryOverItsFolder, AReadOfTheInterruptedFolderIsNotStoppedBeforeTheQuestion) {
    FormTestBed bed;
    bed.baseDir.createFolder("files");
    bed.tmp.createFolder("vol/interrupted");
    bed.tmp.createFile("vol/interrupted/a.txt");
    const std::string folder = bed.tmp.pathOf("vol/interrupted");
    plantUnfinishedCommit(bed, folder);
    Form1& form = bed.restart();
    bed.platform.slowFolders.insert(decodeFileName(folder));
    StoppingProgress stopsAtOnce(1);
    form.progress = &stopsAtOnce;
    QuestionsSeeingTheFolder questions(form);

    offerRecovery(form, questions);

    EXPECT_EQ(questions.shownWhenAsked, std::vector<std::u16string>{decodeFileName(folder)});
    EXPECT_EQ(form.File1.path(), decodeFileName(folder));
    form.resetProgress();
}

// The identity of a folder on disk, as a journal records it.
FolderIdentity identityOf(const std::string& folder) {
    struct stat status {};
    EXPECT_EQ(::stat(folder.c_str(), &status), 0);
    return {status.st_dev, status.st_ino};
}

// A job over two folders cut short after the first folder's rename: the question names the
// job's first folder and says how many folders it renamed in, and the roll back gives each
// folder its names back.
TEST(RecoveryOverItsFolder, AJobOfSeveralFoldersIsAskedAboutAsOneAndRolledBackInEach) {
    FormTestBed bed;
    bed.baseDir.createFolder("files");
    bed.tmp.createFolder("job/one");
    bed.tmp.createFolder("job/two");
    bed.tmp.createFile("job/one/b.txt", "1");  // renamed before the end
    bed.tmp.createFile("job/two/c.txt", "2");  // not reached
    const std::string one = bed.tmp.pathOf("job/one");
    const std::string two = bed.tmp.pathOf("job/two");
    JournalHead head;
    head.id = "0123456789abcdef";
    head.folder = decodeFileName(one);
    head.folderIdentity = identityOf(one);
    head.moreFolders = {{decodeFileName(two), identityOf(two), 1}};
    head.hopName = u".minamori-hop-0123456789abcdef";
    head.pairs = {{u"a.txt", u"b.txt"}, {u"c.txt", u"d.txt"}};
    bed.baseDir.createFile(encodeFileName(kJournalFileName), journalHeadText(head));
    ::chmod(bed.baseDir.pathOf(encodeFileName(kJournalFileName)).c_str(), 0600);
    Form1& form = bed.restart();
    ScriptedQuestions questions;
    questions.recoveryAnswer = RecoveryChoice::Rollback;

    offerRecovery(form, questions);

    ASSERT_EQ(questions.recoveries.size(), 1U);
    const UnfinishedWork& asked = questions.recoveries.front();
    EXPECT_EQ(asked.folder, decodeFileName(one));
    EXPECT_EQ(asked.folderCount, 2U);
    EXPECT_EQ(asked.total, 2U);
    EXPECT_EQ(asked.renamed, 1U);
    EXPECT_EQ(bed.tmp.readFile("job/one/a.txt"), "1");
    EXPECT_FALSE(bed.tmp.exists("job/one/b.txt"));
    EXPECT_EQ(bed.tmp.readFile("job/two/c.txt"), "2");
}

}  // namespace
}  // namespace minamori::testing
