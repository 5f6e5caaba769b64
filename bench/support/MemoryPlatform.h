#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace minamori::bench {

// A platform held in memory: one folder of files and the list files of BaseDir, so that the
// benchmarks of the provisional renaming and of the list loading time the program's own work
// and no disk.
class MemoryPlatform : public Platform {
public:
    static constexpr char16_t kBaseDir[] = u"/bench";
    static constexpr char16_t kBaseDirWithSlash[] = u"/bench/";  // the form of BaseDir
    static constexpr char16_t kFolder[] = u"/bench/files";

    // The names of kFolder, listed in this order.
    void setFiles(std::vector<std::u16string> names);
    // A text file of BaseDir, CP932 with CR LF line ends.
    void setTextFile(const std::u16string& name, const std::vector<std::u16string>& lines);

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
    bool anotherInstanceRunning() override;
    void askRunningInstanceToComeForward() override {}
    int comeForwardRequestDescriptor() override { return -1; }
    bool takeComeForwardRequests() override { return false; }

private:
    std::vector<std::u16string> files_;
    std::map<std::u16string, std::string> contents_;
};

}  // namespace minamori::bench
