#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "form/Form1.h"
#include "platform/PlatformError.h"
#include "platform/posix/PosixPlatform.h"
#include "support/ForwardingPlatform.h"
#include "support/RecordingMessages.h"
#include "support/TempDir.h"

namespace minamori::testing {

// The real platform with a working directory of the test's own and faults on demand.
class AppTestPlatform : public ForwardingPlatform {
public:
    AppTestPlatform(Platform& inner, std::u16string workingDirectory);

    std::u16string workingDirectory() override;
    void checkFolder(const std::u16string& folder) override;
    std::vector<std::u16string> listFiles(const std::u16string& folder) override;
    // A slow folder is read in one step that its caller may stop; the others in none.
    std::optional<std::vector<std::u16string>> listFilesInSteps(
        const std::u16string& folder,
        const std::function<bool(std::size_t filesFound)>& stop) override;
    std::vector<std::u16string> listSubfolders(const std::u16string& folder) override;
    void writeFileAtomically(const std::u16string& path, std::string_view bytes) override;

    std::u16string currentDirectory;
    // Folders (and everything inside them) whose volume cannot be read: 68.
    std::set<std::u16string> unreadyFolders;
    // The mount point of a drive without a medium: it cannot be read, ever.
    std::u16string withoutMedium;
    // Folders whose files cannot be listed, though the folder itself can be opened: 70.
    std::set<std::u16string> unlistableFolders;
    // Folders so large that their files are read in steps (listFilesInSteps).
    std::set<std::u16string> slowFolders;
    // Folders that cannot be opened at all, as without read permission: 70.
    std::set<std::u16string> deniedFolders;
    // Files that cannot be written, with the code of the failure.
    std::map<std::u16string, ErrorCode> failingWrites;
    // Every file written, in order (failed writes included).
    std::vector<std::u16string> written;

private:
    // 68 for an unready volume, 70 for a denied folder.
    void failIfUnready(const std::u16string& folder) const;
};

// One temporary tree per test:
//   <tmp>          a volume of its own (the fake mount table's first entry)
//   <tmp>/作業     the working directory, so BaseDir is <tmp>/作業/
//   <tmp>/vol      the mount point of a second volume
//   <tmp>/cdrom    the mount point of a drive without a medium
// The instance lock lives in <tmp> too, so tests never meet a real instance.
class AppBench {
public:
    AppBench();

    // A fresh window on the bench's platform with every handler connected, as the program has
    // it before start-up.
    Form1& newForm();

    std::u16string base() const;  // <tmp>/作業, as the folder list shows it
    std::u16string path(std::string_view relative) const { return tmp.path16Of(relative); }
    std::string baseFile(std::string_view name) const;  // the bytes of a file in BaseDir
    bool baseFileExists(std::string_view name) const;
    void writeBaseFile(std::string_view name, std::string_view bytes) const;
    Volume volumeAt(std::string_view relative);  // from the fake mount table

    TempDir tmp;
    PosixPlatform posix;
    AppTestPlatform platform;
    RecordingMessages messages;
    std::unique_ptr<Form1> form;
    int closeRequests = 0;

    static constexpr std::string_view kBase = "\xE4\xBD\x9C\xE6\xA5\xAD";  // 作業 in UTF-8
};

}  // namespace minamori::testing
