// Arbitrary sessions: the input is a sequence of user actions (every button, the check box,
// typing into the three editor boxes, picking and deleting history pairs, opening folders,
// picking drives, closing and starting again), each one byte, the typed texts following their
// action as a length byte and that many UTF-16 units. After every action the state the
// handlers share must hold together, no failure may escape a handler, and no file of the
// folders to rename may be lost or doubled.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "controls/NameOrder.h"
#include "form/Form1.h"
#include "handlers/lifecycle/Lifecycle.h"
#include "platform/Cp932.h"
#include "support/MemoryPlatform.h"
#include "support/RecordingMessages.h"
#include "wiring/Handlers.h"

namespace {

using minamori::Form1;
using minamori::testing::MemoryPlatform;

// The modulus in act's folder action follows the size of this array, so a folder added here is
// picked without further change. putFile needs its folder to exist, so the folders buildMachine
// fills must stay listed.
const std::u16string kFolders[] = {u"/work", u"/work/files", u"/mnt/usb", u"/mnt/usb/photos"};
// Input left over after this many actions is ignored, which bounds the time one run can take.
constexpr std::size_t kMaxActions = 64;

void buildMachine(MemoryPlatform& platform) {
    platform.addVolume(u"/");
    platform.addVolume(u"/mnt/usb");
    for (const auto& folder : kFolders) {
        platform.addFolder(folder);
    }
    platform.setWorkingDirectory(u"/work");
    // Each file holds its own name as content, so all contents differ and a file can be told apart
    // after a rename. With 【A】 and 【B】 taken out, three of these names become a.txt, so renames
    // compete for one name.
    for (const char16_t* name :
         {u"【A】a.txt", u"a.txt", u"【B】a.txt", u"b(1).txt", u"[G] c.txt"}) {
        platform.putFile(u"/work/files", name, minamori::encodeCp932(name));
    }
    for (const char16_t* name : {u"写真 (1).jpg", u"【A】写真.jpg"}) {
        platform.putFile(u"/mnt/usb/photos", name, minamori::encodeCp932(name));
    }
    platform.putFile(u"/work", u"sakujo01.txt",
                     minamori::encodeCp932(u"題\r\n\r\n【A】\r\n【B】\r\n[G]*\r\n"));
    // The lines differ on purpose: a:b has text on both sides of the colon, 【A】: has nothing after
    // it, and the last has no colon at all.
    platform.putFile(u"/work", u"sakujo00.txt",
                     minamori::encodeCp932(u"a\r\nb\r\na:b\r\n【A】:\r\n写真:画像\r\nno pair\r\n"));
    platform.putFile(u"/work", u"tel-oru.ini", "/work/files\r\n");
}

// The contents of the files to rename, sorted: renaming changes names only.
std::vector<std::string> contentsToRename(const MemoryPlatform& platform) {
    std::vector<std::string> contents;
    // /work is left out because the lists are saved there, so its contents may change during a
    // session.
    for (const char16_t* folder : {u"/work/files", u"/mnt/usb/photos"}) {
        for (const auto& [name, content] : platform.filesIn(folder)) {
            contents.push_back(content);
        }
    }
    // filesIn goes by name, so a rename can change the order in which contents are met; sorting
    // makes the comparison independent of names. Duplicates stay in the vector, so a doubled file
    // shows as well as a lost one.
    std::sort(contents.begin(), contents.end());
    return contents;
}

void checkState(const Form1& form, MemoryPlatform& platform,
                const std::vector<std::string>& contents) {
    FUZZ_CHECK(form.ListNumber >= 0 && form.ListNumber <= 20);
    const bool historyMode = form.AnywhereMode == 1;
    // List number 0 and anywhere mode must come and go together; the check box and the hidden
    // Text2 have to agree with them.
    FUZZ_CHECK(historyMode == (form.ListNumber == 0));
    FUZZ_CHECK(historyMode == (form.Check1.value() == 1));
    FUZZ_CHECK(historyMode == !form.Text2.visible());
    // This range check has to come before the next one, which uses EntryCount as an offset into
    // DeleteEntries.
    FUZZ_CHECK(form.EntryCount >= 0 && form.EntryCount <= Form1::kMaxEntryCount);
    FUZZ_CHECK(std::all_of(form.DeleteEntries.begin() + form.EntryCount, form.DeleteEntries.end(),
                           [](const std::u16string& entry) { return entry.empty(); }));
    FUZZ_CHECK(form.File1.path() == form.Dir1.path());
    FUZZ_CHECK(form.File1.items() == minamori::shownNames(platform.listFiles(form.File1.path())) ||
               form.File1.path() == u"/work");  // saved lists appear at the next read
    // Strictly greater: five listed files need at least six slots, so one is left behind the last
    // name.
    FUZZ_CHECK(form.NewNames.size() > static_cast<std::size_t>(form.File1.listCount()));
    FUZZ_CHECK(form.PendingRename == 0 || form.PendingRename == 1);
    FUZZ_CHECK(contentsToRename(platform) == contents);
}

// Reads the input front to back through a view, so the bytes must outlive the session.
class Session {
public:
    explicit Session(std::string_view input) : input_(input) {}

    bool done() const { return input_.empty(); }
    // Gives 0 once the input has run out, so an action cut off before its argument still gets a
    // defined one.
    std::uint8_t nextByte() {
        if (input_.empty()) {
            return 0;
        }
        const auto byte = static_cast<std::uint8_t>(input_.front());
        input_.remove_prefix(1);
        return byte;
    }
    // A length byte of 33 asks for one unit, as 33 % 32 is 1. The text ends early when fewer than
    // two bytes remain.
    std::u16string nextText() {
        std::u16string text;
        for (int length = nextByte() % 32; length > 0 && input_.size() >= 2; --length) {
            text.push_back(static_cast<char16_t>(nextByte() | (nextByte() << 8)));
        }
        return text;
    }

private:
    std::string_view input_;
};

std::unique_ptr<Form1> start(MemoryPlatform& platform,
                             minamori::testing::RecordingMessages& messages) {
    auto form = std::make_unique<Form1>(platform, messages);
    minamori::connectHandlers(*form);
    // Also holds for a restart, so whatever files an earlier session left behind must still let
    // the window open.
    FUZZ_CHECK(minamori::runStartup(*form) == minamori::StartupOutcome::ShowWindow);
    return form;
}

// The form is passed as a reference to its owner because closing replaces it with a new one.
void act(Session& session, std::unique_ptr<Form1>& form, MemoryPlatform& platform,
         minamori::testing::RecordingMessages& messages) {
    Form1& f = *form;
    // Bytes 13 and 27 both leave 13, which falls to default; a new case needs a larger modulus.
    switch (session.nextByte() % 14) {
        case 0:
            return f.Command1.click();
        case 1:
            return f.Command2.click();
        case 2:
            return f.Command3.click();
        case 3:
            return f.Command5.click();
        case 4:
            return f.Command6.click();
        case 5:
            return f.Check1.setValue(f.Check1.value() == 1 ? 0 : 1);
        case 6:
            return f.Text2.setText(f.Text2.text() + session.nextText() + u"\r\n");
        case 7:
            return f.Text3.setText(session.nextText());
        case 8:
            return f.Text4.setText(session.nextText());
        case 9:
            // An empty list would make the modulus zero. No byte is taken then, so the next one is
            // read as an action.
            if (f.List1.listCount() > 0) {
                f.List1.click(session.nextByte() % f.List1.listCount());
            }
            return;
        case 10:
            return f.List1.doubleClick();
        case 11:
            return f.Dir1.setPath(kFolders[session.nextByte() % std::size(kFolders)]);
        case 12:
            return f.Drive1.setDrive(
                f.Drive1.drives()[session.nextByte() % f.Drive1.drives().size()]);
        default: {
            bool closed = false;
            f.closeRequested.connect([&closed] { closed = true; });
            minamori::onCommand4Click(f);
            FUZZ_CHECK(closed);
            minamori::runShutdown(f);
            // The old form goes first; assigning alone would build the new one while the old still
            // existed. From here on f refers to a destroyed form and must not be used.
            form.reset();
            form = start(platform, messages);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryPlatform platform;
    buildMachine(platform);
    // Taken before the first start, so that startup too is held to leaving these files whole.
    const std::vector<std::string> contents = contentsToRename(platform);
    minamori::testing::RecordingMessages messages;
    std::unique_ptr<Form1> form = start(platform, messages);
    checkState(*form, platform, contents);

    Session session(minamori::fuzzing::bytesOf(data, size));
    for (std::size_t actions = 0; actions < kMaxActions && !session.done(); ++actions) {
        act(session, form, platform, messages);
        checkState(*form, platform, contents);
    }
    return 0;
}
