/*
 * Answers the folder, file and volume calls from plain public members that a test fills in, with
 * no disk behind them. checkFolder() is the gate: listFiles(), holdFolder() and listSubfolders()
 * call it first, so a missing folder or an unready volume fails in the same way for the three. The
 * calls that the lists do not need throw std::logic_error, so reaching one shows up at once
 * instead of giving a made-up answer.
 */
#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/PathHeldFolder.h"
#include "platform/Platform.h"
#include "platform/PlatformError.h"

namespace minamori::testing {

// An in-memory folder tree for the control models: folders with their files, volumes, and
// volumes that are not ready. Only what the folder, file and drive lists ask is answered.
class FakeFolderTree : public Platform {
public:
    // Keys are full paths with no trailing slash, except the root. A child does not imply its
    // parent: with "/a/b" alone as a key, checkFolder() refuses "/a".
    std::map<std::u16string, std::vector<std::u16string>> filesOf;  // every folder is a key
    std::vector<Volume> mounted;
    std::set<std::u16string> unready;  // mount points whose volume cannot be read
    int listFilesCalls = 0;

    std::u16string workingDirectory() override { return u"/"; }
    std::vector<Volume> volumes() override { return mounted; }

    // Existence is tested before readiness, so an unknown folder on an unready volume gives
    // PathNotFound. A null volume counts as ready.
    void checkFolder(const std::u16string& folder) override {
        if (filesOf.count(folder) == 0) {
            throw PlatformError(ErrorCode::PathNotFound, folder, "no such folder");
        }
        const Volume* volume = volumeHolding(mounted, folder);
        if (volume != nullptr && unready.count(volume->mountPoint) != 0) {
            throw PlatformError(ErrorCode::DeviceUnavailable, folder, "not ready");
        }
    }
    std::vector<std::u16string> listFiles(const std::u16string& folder) override {
        checkFolder(folder);
        // Counted after the check, so a refused folder leaves the count unchanged.
        ++listFilesCalls;
        return filesOf.at(folder);
    }
    std::unique_ptr<HeldFolder> holdFolder(const std::u16string& folder) override {
        checkFolder(folder);
        return std::make_unique<PathHeldFolder>(*this, folder);
    }
    std::vector<std::u16string> listSubfolders(const std::u16string& folder) override {
        checkFolder(folder);
        std::vector<std::u16string> names;
        const std::u16string prefix = folder == u"/" ? folder : folder + u"/";
        for (const auto& [path, files] : filesOf) {
            // Keeps direct children only: for "/home", the key "/home/a" gives "a", while
            // "/home/a/b" is dropped for its further slash. The size test keeps the root, whose
            // path equals its prefix, from listing itself under an empty name.
            if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
                path.find(u'/', prefix.size()) == std::u16string::npos) {
                names.push_back(path.substr(prefix.size()));
            }
        }
        return names;
    }
    std::vector<std::u16string> listAllNames(const std::u16string&) override {
        throw std::logic_error("unused");
    }
    std::string readFile(const std::u16string&) override { throw std::logic_error("unused"); }
    void writeFileAtomically(const std::u16string&, std::string_view) override {
        throw std::logic_error("unused");
    }
    void renameWithoutReplacing(const std::u16string&, const std::u16string&,
                                const std::u16string&) override {
        throw std::logic_error("unused");
    }
    void renameWithoutReplacingVia(const std::u16string&, const std::u16string&,
                                   const std::u16string&, const std::u16string&) override {
        throw std::logic_error("unused");
    }
    std::unique_ptr<AppendingFile> openForAppending(const std::u16string&) override {
        throw std::logic_error("unused");
    }
    bool anotherInstanceRunning() override { return false; }
    void askRunningInstanceToComeForward() override {}
    int comeForwardRequestDescriptor() override { return -1; }
    bool takeComeForwardRequests() override { return false; }
};

}  // namespace minamori::testing
