#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/PlatformError.h"

namespace minamori::testing {

// A machine in memory: volumes, folders and files, behaving as PosixPlatform does on a real
// file system (the same failure codes, names kept as their bytes on disk, renames that never
// replace, every entry reported, hidden ones included, in the order of its bytes). The tests,
// the benchmarks and the fuzzers use it where the disk is not what they are about.
//
// A rename the core must never ask for (an empty name, a "/" or NUL in it, "." or "..") would
// let a file leave its folder on a real machine: it breaks an invariant, and the program
// stops at once with a message, so that a fuzzer reports the input.
class MemoryPlatform : public Platform {
public:
    enum class Access { Readable, Unreadable };

    // A volume at mountPoint; a volume that is not ready fails every folder on it with 68.
    void addVolume(const std::u16string& mountPoint, std::u16string label = {}, bool ready = true);
    void setVolumeReady(const std::u16string& mountPoint, bool ready);
    // Adds the folder and every folder above it (readable, unless already there).
    void addFolder(const std::u16string& folder, Access access = Access::Readable);
    // Removes the folder with everything in it.
    void removeFolder(const std::u16string& folder);
    // Puts a file into an existing folder, replacing one of the same name.
    void putFile(const std::u16string& folder, const std::u16string& name,
                 std::string content = {});
    void setWorkingDirectory(std::u16string folder) { workingDirectory_ = std::move(folder); }
    // Held folders answer their probe as on a volume that folds case (HeldFolder.h), for the
    // numbering: the files themselves stay under exact names.
    void answerThatCaseFolds() { caseFolds_ = true; }

    // Renames folder/from to folder/to, never replacing an existing file or folder (58; 53
    // when the source is gone), as a real volume does. Its held folders rename so.
    void renameWithoutReplacing(const std::u16string& folder, const std::u16string& from,
                                const std::u16string& to);

    // The content of folder/name, nothing when there is no such file.
    std::optional<std::string> contentOf(const std::u16string& folder,
                                         const std::u16string& name) const;
    // Every file of the folder, hidden ones included, by its bytes on disk.
    const std::map<std::string, std::string>& filesIn(const std::u16string& folder) const;

    std::u16string workingDirectory() override;
    std::vector<Volume> volumes() override;
    void checkFolder(const std::u16string& folder) override;
    std::vector<std::u16string> listFiles(const std::u16string& folder) override;
    std::unique_ptr<HeldFolder> holdFolder(const std::u16string& folder) override;
    std::vector<std::u16string> listSubfolders(const std::u16string& folder) override;
    std::vector<std::u16string> listAllNames(const std::u16string& folder) override;
    std::string readFile(const std::u16string& path) override;
    void writeFileAtomically(const std::u16string& path, std::string_view bytes) override;
    std::unique_ptr<AppendingFile> openForAppending(const std::u16string& path) override;
    bool anotherInstanceRunning() override { return false; }
    void askRunningInstanceToComeForward(const std::u16string& /*folderToOpen*/) override {}
    int comeForwardRequestDescriptor() override { return -1; }
    ComeForwardRequests takeComeForwardRequests() override { return {}; }

private:
    struct Folder {
        Access access = Access::Readable;
        std::map<std::string, std::string> files;  // by name bytes
    };
    struct VolumeState {
        std::u16string label;
        bool ready = true;
    };

    // The folder, checked as checkFolder checks it.
    Folder& readableFolder(const std::u16string& folder);
    // The folder holding path and the file's name in it.
    std::pair<Folder*, std::string> locate(const std::u16string& path, ErrorCode missing);

    std::map<std::u16string, VolumeState> volumes_;  // by mount point
    std::map<std::u16string, Folder> folders_;
    bool caseFolds_ = false;
    std::u16string workingDirectory_ = u"/";
};

}  // namespace minamori::testing
