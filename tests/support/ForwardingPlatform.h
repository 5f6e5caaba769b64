#pragma once

#include "platform/Platform.h"

namespace minamori::testing {

// Passes every call on to another platform. Fault-injecting fakes derive from it and override
// only the operation that is to fail.
class ForwardingPlatform : public Platform {
public:
    explicit ForwardingPlatform(Platform& inner) : inner_(inner) {}

    std::u16string workingDirectory() override { return inner_.workingDirectory(); }
    std::vector<Volume> volumes() override { return inner_.volumes(); }
    void checkFolder(const std::u16string& folder) override { inner_.checkFolder(folder); }
    std::vector<std::u16string> listFiles(const std::u16string& folder) override {
        return inner_.listFiles(folder);
    }
    std::unique_ptr<HeldFolder> holdFolder(const std::u16string& folder) override {
        return inner_.holdFolder(folder);
    }
    std::vector<std::u16string> listSubfolders(const std::u16string& folder) override {
        return inner_.listSubfolders(folder);
    }
    std::vector<std::u16string> listAllNames(const std::u16string& folder) override {
        return inner_.listAllNames(folder);
    }
    std::string readFile(const std::u16string& path) override { return inner_.readFile(path); }
    void readFileInPieces(const std::u16string& path,
                          const std::function<bool(std::string_view piece)>& take) override {
        inner_.readFileInPieces(path, take);
    }
    void writeFileAtomically(const std::u16string& path, std::string_view bytes) override {
        inner_.writeFileAtomically(path, bytes);
    }
    void renameWithoutReplacing(const std::u16string& folder, const std::u16string& from,
                                const std::u16string& to) override {
        inner_.renameWithoutReplacing(folder, from, to);
    }
    // Goes through this platform's renameWithoutReplacing, so that a fake overriding that one
    // sees every rename; the hop name is lost on the way, which matters only on a volume that
    // ignores case. A fake that needs it overrides this one.
    void renameWithoutReplacingVia(const std::u16string& folder, const std::u16string& from,
                                   const std::u16string& to, const std::u16string&) override {
        renameWithoutReplacing(folder, from, to);
    }
    std::unique_ptr<AppendingFile> openForAppending(const std::u16string& path) override {
        return inner_.openForAppending(path);
    }
    void removeStaleWriteFiles(const std::u16string& folder,
                               const std::vector<std::u16string>& fileNames) override {
        inner_.removeStaleWriteFiles(folder, fileNames);
    }
    bool anotherInstanceRunning() override { return inner_.anotherInstanceRunning(); }
    void askRunningInstanceToComeForward() override { inner_.askRunningInstanceToComeForward(); }
    int comeForwardRequestDescriptor() override { return inner_.comeForwardRequestDescriptor(); }
    bool takeComeForwardRequests() override { return inner_.takeComeForwardRequests(); }

protected:
    Platform& inner_;
};

}  // namespace minamori::testing
