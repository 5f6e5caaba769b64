#include "support/RenameByPath.h"

#include <cstddef>
#include <memory>
#include <string>

#include "platform/FileNameCodec.h"
#include "platform/HeldFolder.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"

namespace minamori::testing {

namespace {

constexpr std::size_t kMaxNameBytes = 255;

// Why name cannot be a plain name of one folder, or nullptr when it can.
const char* whyNotAPlainName(const std::u16string& name) {
    if (name.empty() || name == u"." || name == u"..") {
        return "not a file name";
    }
    if (name.find_first_of(u"/\0", 0, 2) != std::u16string::npos) {
        return "a file name cannot hold \"/\" or NUL";
    }
    if (!isEncodableFileName(name)) {
        return "the name holds characters that no file name can";
    }
    if (encodeFileName(name).size() > kMaxNameBytes) {
        return "the name is too long";
    }
    return nullptr;
}

void requirePlainName(const std::u16string& folder, const std::u16string& name) {
    if (const char* why = whyNotAPlainName(name)) {
        throw PlatformError(ErrorCode::PathFileAccessError, joinPath(folder, name),
                            std::string("rename: ") + why);
    }
}

}  // namespace

void renameByPath(Platform& platform, const std::u16string& folder, const std::u16string& from,
                  const std::u16string& to, const std::u16string& hopName) {
    requirePlainName(folder, from);
    requirePlainName(folder, to);
    if (!hopName.empty()) {
        requirePlainName(folder, hopName);
    }
    if (from == to) {
        return;
    }
    const std::unique_ptr<HeldFolder> held = platform.holdFolder(folder);
    // Held and renamed at once: beginRenaming is not called, so the source is looked at.
    const std::string hop = encodeFileName(hopName);
    const RenameResult result =
        held->renameFileVia(encodeFileName(from).c_str(), encodeFileName(to).c_str(),
                            hopName.empty() ? nullptr : hop.c_str());
    switch (result.status) {
        case RenameStatus::Renamed:
            return;
        case RenameStatus::SourceNotAFile:
            throw PlatformError(ErrorCode::PathFileAccessError, joinPath(folder, from),
                                "rename: not a plain file");
        case RenameStatus::Failed:
            break;
    }
    const bool targetTaken = result.code == ErrorCode::FileAlreadyExists;
    throw PlatformError(result.code, joinPath(folder, targetTaken ? to : from), "rename failed");
}

}  // namespace minamori::testing
