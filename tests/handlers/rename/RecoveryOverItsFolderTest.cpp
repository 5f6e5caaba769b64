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

}  // namespace
}  // namespace minamori::testing
