#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/PlatformError.h"

namespace minamori::fuzzing {

// A machine in memory: volumes, folders and files, behaving as PosixPlatform does on a real
// file system (the same failure codes, names kept as bytes on disk, renames that never replace,
// entries listed in the order of their bytes, hidden ones included). A rename the core should never
// ask for (an empty name, a "/" or NUL in it, "." or "..") breaks an invariant and stops the
// fuzzer.
class MemoryPlatform : public Platform {
public:
    enum class Access { Readable, Unreadable };

    // A volume at mountPoint; a volume that is not ready fails every folder on it with 68.
    void addVolume(const std::u16string& mountPoint, bool ready = true);
    // Adds the folder and every folder above it (readable, unless already there).
    void addFolder(const std::u16string& folder, Access access = Access::Readable);
    // Puts a file into an existing folder, replacing one of the same name.
    void putFile(const std::u16string& folder, const std::u16string& name, std::string content);
    void setWorkingDirectory(std::u16string folder) { workingDirectory_ = std::move(folder); }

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
    void renameWithoutReplacing(const std::u16string& folder, const std::u16string& from,
                                const std::u16string& to) override;
    void renameWithoutReplacingVia(const std::u16string& folder, const std::u16string& from,
                                   const std::u16string& to,
                                   const std::u16string& hopName) override;
    std::unique_ptr<AppendingFile> openForAppending(const std::u16string& path) override;
    bool anotherInstanceRunning() override { return false; }
    void askRunningInstanceToComeForward() override {}
    int comeForwardRequestDescriptor() override { return -1; }
    bool takeComeForwardRequests() override { return false; }

private:
    struct Folder {
        Access access = Access::Readable;
        std::map<std::string, std::string> files;  // by name bytes
    };

    // The folder, checked as checkFolder checks it.
    Folder& readableFolder(const std::u16string& folder);
    // The folder holding path and the file's name in it.
    std::pair<Folder*, std::string> locate(const std::u16string& path, ErrorCode missing);

    std::map<std::u16string, bool> volumes_;  // mount point -> ready
    std::map<std::u16string, Folder> folders_;
    std::u16string workingDirectory_ = u"/";
};

}  // namespace minamori::fuzzing
