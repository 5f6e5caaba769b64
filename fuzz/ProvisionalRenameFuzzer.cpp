// Arbitrary folders and lists through the provisional renaming and the commit, on the window's
// own wiring. The input is
//   one byte of options (bit 0: anywhere mode; bit 1: the pattern text edited before the run),
//   the folder's file names as bytes on disk, separated by "/" (hidden names included: they
//   are not listed, but they take their names), up to the first NUL byte,
//   then the bytes of list file 01, whose title is the search text in anywhere mode.
// Checks: the provisional names are pairwise different and never empty, a name that no file
// can have is refused by the commit, and after the commit every file is there exactly once,
// under its old name or its provisional one, with its content, and the file list shows the
// folder as it is.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "controls/NameOrder.h"
#include "form/Form1.h"
#include "handlers/lists/ListFile.h"
#include "handlers/rename/Commit.h"
#include "handlers/rename/ProvisionalRename.h"
#include "platform/FileNameCodec.h"
#include "rules/RenameTarget.h"
#include "support/MemoryPlatform.h"
#include "support/RecordingMessages.h"
#include "texts/ListedName.h"
#include "wiring/Handlers.h"

namespace {

using minamori::Form1;
using minamori::testing::MemoryPlatform;

constexpr char16_t kFolder[] = u"/work/files";
constexpr std::size_t kMaxNameBytes = 255;

struct Input {
    bool anywhereMode = false;
    bool patternEdited = false;
    std::set<std::string> names;  // as bytes on disk
    std::string listFile;
};

Input parse(std::string_view bytes) {
    Input input;
    if (bytes.empty()) {
        return input;
    }
    input.anywhereMode = (bytes[0] & 1) != 0;
    input.patternEdited = (bytes[0] & 2) != 0;
    bytes.remove_prefix(1);
    const std::size_t end = bytes.find('\0');
    const std::string_view names = bytes.substr(0, end);
    if (end != std::string_view::npos) {
        input.listFile = bytes.substr(end + 1);
    }
    for (std::size_t start = 0; start <= names.size();) {
        const std::size_t slash = std::min(names.find('/', start), names.size());
        const std::string_view name = names.substr(start, slash - start);
        // Only what a folder can hold.
        if (!name.empty() && name != "." && name != ".." && name.size() <= kMaxNameBytes) {
            input.names.emplace(name);
        }
        start = slash + 1;
    }
    return input;
}

std::vector<std::u16string> provisionalNames(const Form1& form) {
    return {form.NewNames.begin(), form.NewNames.begin() + form.File1.listCount()};
}

void checkProvisionalNames(const Form1& form) {
    const int n = form.File1.listCount();
    FUZZ_CHECK(form.NewNames.size() > static_cast<std::size_t>(n));
    FUZZ_CHECK(form.NewNames[static_cast<std::size_t>(n)].empty());
    const std::vector<std::u16string> names = provisionalNames(form);
    const std::set<std::u16string> distinct(names.begin(), names.end());
    FUZZ_CHECK(distinct.size() == names.size());
    FUZZ_CHECK(distinct.count(u"") == 0);
    // One line per file, opposite it: a line end in a name shows as a stand-in.
    std::u16string shown;
    for (const auto& name : names) {
        shown += minamori::listedName(name) + u"\r\n";
    }
    FUZZ_CHECK(form.Text1.text() == shown);
}

// Whether the commit will refuse every rename: some target that differs from its file's name
// is not a name a file can have.
bool commitRefuses(const Form1& form) {
    bool refuses = false;
    for (int i = 0; i < form.File1.listCount(); ++i) {
        const std::u16string& target = form.NewNames[static_cast<std::size_t>(i)];
        if (target == form.File1.list(i)) {
            continue;
        }
        const bool unsafe = target.find_first_of(u"/\0", 0, 2) != std::u16string::npos;
        const bool refused = minamori::whyTargetIsRefused(target).has_value();
        FUZZ_CHECK(!unsafe || refused);
        refuses = refuses || refused;
    }
    return refuses;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input input = parse(minamori::fuzzing::bytesOf(data, size));
    MemoryPlatform platform;
    platform.addVolume(u"/");
    platform.addFolder(kFolder);
    platform.setWorkingDirectory(u"/work");
    for (const auto& name : input.names) {
        // Each file holds its own first name, so that it can be followed through the commit.
        platform.putFile(kFolder, minamori::decodeFileName(name), name);
    }
    platform.putFile(u"/work", u"sakujo01.txt", input.listFile);

    minamori::testing::RecordingMessages messages;
    Form1 form(platform, messages);
    minamori::connectHandlers(form);
    form.BaseDir = u"/work/";
    form.ListNumber = 1;
    minamori::LoadList(form);
    form.AnywhereMode = input.anywhereMode ? 1 : 0;
    if (input.patternEdited) {
        form.Text2.setText(form.Text2.text() + u"*\r\n");
    }
    form.Dir1.setPath(kFolder);
    FUZZ_CHECK(form.File1.path() == kFolder);

    form.Command1.click();
    checkProvisionalNames(form);

    const bool refused = commitRefuses(form);
    std::map<std::string, std::string> oldName;  // content -> old name
    std::map<std::string, std::string> newName;  // content -> provisional name
    for (int i = 0; i < form.File1.listCount(); ++i) {
        const std::string content = *platform.contentOf(kFolder, form.File1.list(i));
        oldName[content] = minamori::encodeFileName(form.File1.list(i));
        newName[content] = minamori::encodeFileName(form.NewNames[static_cast<std::size_t>(i)]);
    }
    const std::size_t toldBefore = messages.told.size();
    form.Command2.click();

    const std::map<std::string, std::string>& after = platform.filesIn(kFolder);
    FUZZ_CHECK(after.size() == input.names.size());
    std::set<std::string> contents;
    bool everyFileRenamed = true;
    for (const auto& [name, content] : after) {
        FUZZ_CHECK(contents.insert(content).second);
        if (oldName.count(content) == 0) {
            FUZZ_CHECK(name == content);  // a hidden file, never listed, stays as it is
            continue;
        }
        FUZZ_CHECK(name == oldName[content] || (!refused && name == newName[content]));
        everyFileRenamed = everyFileRenamed && name == newName[content];
    }
    // A file that did not get its provisional name was told to the user.
    FUZZ_CHECK(everyFileRenamed || messages.told.size() > toldBefore);
    FUZZ_CHECK(form.File1.items() == minamori::shownNames(platform.listFiles(kFolder)));
    FUZZ_CHECK(form.PendingRename == 0);
    FUZZ_CHECK(form.Text1.text().empty());
    return 0;
}
