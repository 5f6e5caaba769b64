#include "support/MemoryPlatform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/FileNameCodec.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"
#include "support/PathHeldFolder.h"

namespace minamori::testing {
namespace {

constexpr std::size_t kMaxNameBytes = 255;

// Only the core's own refusal of such targets keeps a file from leaving its folder.
bool isPlainName(const std::u16string& name) {
    // The explicit length 2 makes the NUL part of the searched set; without it the literal would
    // end before the NUL.
    return !name.empty() && name != u"." && name != u".." &&
           name.find_first_of(u"/\0", 0, 2) == std::u16string::npos;
}

void requirePlainName(const std::u16string& name) {
    if (!isPlainName(name)) {
        std::fprintf(stderr,
                     "MemoryPlatform: rename asked with the name \"%s\", which no file "
                     "in the folder can have\n",
                     toUtf8(name).c_str());
        std::abort();
    }
}

}  // namespace

void MemoryPlatform::addVolume(const std::u16string& mountPoint, std::u16string label, bool ready) {
    volumes_[mountPoint] = VolumeState{std::move(label), ready};
}

// The volume must have been added under exactly this mountPoint; otherwise at() throws
// std::out_of_range.
void MemoryPlatform::setVolumeReady(const std::u16string& mountPoint, bool ready) {
    volumes_.at(mountPoint).ready = ready;
}

void MemoryPlatform::addFolder(const std::u16string& folder, Access access) {
    const std::u16string normalized = normalizeFolderPath(folder);
    // On a folder that is already there this changes only the access and keeps its files.
    folders_[normalized].access = access;
    // Walks up one slash at a time: "/a/b/c" adds "/a/b", then "/a", and stops at the leading
    // slash, which also keeps slash - 1 from wrapping. try_emplace leaves folders already present
    // untouched.
    for (std::size_t slash = normalized.rfind(u'/'); slash != std::u16string::npos && slash > 0;
         slash = normalized.rfind(u'/', slash - 1)) {
        folders_.try_emplace(normalized.substr(0, slash));
    }
    folders_.try_emplace(u"/");
}

void MemoryPlatform::removeFolder(const std::u16string& folder) {
    const std::u16string normalized = normalizeFolderPath(folder);
    std::erase_if(folders_,
                  [&](const auto& entry) { return isPathWithin(entry.first, normalized); });
}

void MemoryPlatform::putFile(const std::u16string& folder, const std::u16string& name,
                             std::string content) {
    folders_.at(normalizeFolderPath(folder)).files[encodeFileName(name)] = std::move(content);
}

std::optional<std::string> MemoryPlatform::contentOf(const std::u16string& folder,
                                                     const std::u16string& name) const {
    const auto found = folders_.find(normalizeFolderPath(folder));
    if (found == folders_.end()) {
        return std::nullopt;
    }
    const auto file = found->second.files.find(encodeFileName(name));
    if (file == found->second.files.end()) {
        return std::nullopt;
    }
    return file->second;
}

// Returns the live map, so later changes to the folder show through it; the reference ends with
// the folder. A folder that was never added throws std::out_of_range.
const std::map<std::string, std::string>& MemoryPlatform::filesIn(
    const std::u16string& folder) const {
    return folders_.at(normalizeFolderPath(folder)).files;
}

std::u16string MemoryPlatform::workingDirectory() {
    return workingDirectory_;
}

// Lists volumes that are not ready too; their state shows only when a folder on them is opened.
std::vector<Volume> MemoryPlatform::volumes() {
    std::vector<Volume> result;
    for (const auto& [mountPoint, state] : volumes_) {
        result.push_back({mountPoint, state.label});
    }
    return result;
}

MemoryPlatform::Folder& MemoryPlatform::readableFolder(const std::u16string& folder) {
    if (!isAbsolutePath(folder)) {
        throw PlatformError::fromErrno(ENOENT, ErrnoTarget::Folder, folder, "open");
    }
    const std::u16string normalized = normalizeFolderPath(folder);
    const std::vector<Volume> all = volumes();
    // Readiness is tested before existence, so a folder on an unready volume fails for the volume
    // whether or not it was added. The pointer refers into all, which must therefore outlive it.
    if (const Volume* volume = volumeHolding(all, normalized);
        volume && !volumes_.at(volume->mountPoint).ready) {
        throw PlatformError::fromErrno(ENOMEDIUM, ErrnoTarget::Folder, folder, "open");
    }
    const auto found = folders_.find(normalized);
    if (found == folders_.end()) {
        throw PlatformError::fromErrno(ENOENT, ErrnoTarget::Folder, folder, "open");
    }
    if (found->second.access == Access::Unreadable) {
        throw PlatformError(ErrorCode::DeviceUnavailable, folder, "open: Permission denied");
    }
    return found->second;
}

// The caller chooses through missing what an absent folder means: readFile and openForAppending
// pass FileNotFound, writeFileAtomically passes PathNotFound. Only the folder is checked here;
// whether the file exists is left to the caller.
std::pair<MemoryPlatform::Folder*, std::string> MemoryPlatform::locate(const std::u16string& path,
                                                                       ErrorCode missing) {
    const std::size_t slash = path.rfind(u'/');
    if (slash == std::u16string::npos) {
        throw PlatformError(missing, path, "open: No such file or directory");
    }
    // A file directly under the root, such as "/x.txt", has its slash at 0, where substr would
    // give an empty folder path.
    const std::u16string folder = slash == 0 ? u"/" : path.substr(0, slash);
    try {
        return {&readableFolder(folder), encodeFileName(path.substr(slash + 1))};
    } catch (const PlatformError& error) {
        // Replaces the folder in the error by the full path the caller asked for. Only
        // PathNotFound is translated; an unready volume or an unreadable folder keeps its own
        // code.
        throw PlatformError(error.code() == ErrorCode::PathNotFound ? missing : error.code(), path,
                            error.reason());
    }
}

void MemoryPlatform::checkFolder(const std::u16string& folder) {
    readableFolder(folder);
}

std::vector<std::u16string> MemoryPlatform::listFiles(const std::u16string& folder) {
    std::vector<std::u16string> names;
    for (const auto& [bytes, content] : readableFolder(folder).files) {
        names.push_back(decodeFileName(bytes));
    }
    return names;
}

namespace {

// A held folder whose probe finds that its volume folds case.
class FoldingHeldFolder : public PathHeldFolder {
public:
    using PathHeldFolder::PathHeldFolder;
    void probeLetterCase(const std::u16string& /*otherSpelling*/) override { folds_ = true; }
    bool foldsLetterCase() const override { return folds_; }

private:
    bool folds_ = false;
};

}  // namespace

std::unique_ptr<HeldFolder> MemoryPlatform::holdFolder(const std::u16string& folder) {
    readableFolder(folder);
    if (caseFolds_) {
        return std::make_unique<FoldingHeldFolder>(*this, folder);
    }
    return std::make_unique<PathHeldFolder>(*this, folder);
}

std::vector<std::u16string> MemoryPlatform::listSubfolders(const std::u16string& folder) {
    readableFolder(folder);
    // The trailing slash keeps siblings apart: for "/a" the prefix "/a/" matches "/a/b" but not
    // "/ab". What follows the prefix may hold no further slash, so "/a/b/c" is left out as a
    // deeper level.
    const std::u16string prefix = withTrailingSlash(normalizeFolderPath(folder));
    std::vector<std::u16string> names;
    for (const auto& [path, unused] : folders_) {
        if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        std::u16string name = path.substr(prefix.size());
        if (name.find(u'/') == std::u16string::npos) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

std::vector<std::u16string> MemoryPlatform::listAllNames(const std::u16string& folder) {
    std::vector<std::u16string> names;
    for (const auto& [bytes, content] : readableFolder(folder).files) {
        names.push_back(decodeFileName(bytes));
    }
    const std::u16string prefix = withTrailingSlash(normalizeFolderPath(folder));
    for (const auto& [path, unused] : folders_) {
        if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
            path.find(u'/', prefix.size()) == std::u16string::npos) {
            names.push_back(path.substr(prefix.size()));
        }
    }
    return names;
}

std::string MemoryPlatform::readFile(const std::u16string& path) {
    auto [folder, name] = locate(path, ErrorCode::FileNotFound);
    const auto file = folder->files.find(name);
    if (file == folder->files.end()) {
        throw PlatformError::fromErrno(ENOENT, ErrnoTarget::File, path, "open");
    }
    return file->second;
}

void MemoryPlatform::writeFileAtomically(const std::u16string& path, std::string_view bytes) {
    auto [folder, name] = locate(path, ErrorCode::PathNotFound);
    // Creates the file or replaces its whole content; the folder has to exist already.
    folder->files[name] = std::string(bytes);
}

void MemoryPlatform::renameWithoutReplacing(const std::u16string& folder,
                                            const std::u16string& from, const std::u16string& to) {
    // Both names are checked before the shortcut for equal names, so a forbidden name stops the
    // program even when nothing would be renamed.
    requirePlainName(from);
    requirePlainName(to);
    // Succeeds without looking at the folder, so neither a missing folder nor a missing file is
    // reported here.
    if (from == to) {
        return;
    }
    const std::u16string target = joinPath(folder, to);
    // The limit counts encoded bytes, not characters: at three bytes each, 85 characters just fit
    // and 86 make 258. The encodability test comes first, so encodeFileName is not called here
    // with a name it cannot encode.
    if (!isEncodableFileName(to) || encodeFileName(to).size() > kMaxNameBytes) {
        throw PlatformError::fromErrno(ENAMETOOLONG, ErrnoTarget::File, target, "rename");
    }
    Folder& files = readableFolder(folder);
    const std::u16string prefix = withTrailingSlash(normalizeFolderPath(folder));
    const auto source = files.files.find(encodeFileName(from));
    if (source == files.files.end()) {
        throw PlatformError::fromErrno(ENOENT, ErrnoTarget::File, joinPath(folder, from), "rename");
    }
    const std::string targetBytes = encodeFileName(to);
    // A subfolder of that name blocks the rename just as a file does. Folders live in a map of
    // their own and are looked up by full path.
    if (files.files.count(targetBytes) != 0 || folders_.count(prefix + to) != 0) {
        throw PlatformError::fromErrno(EEXIST, ErrnoTarget::File, target, "rename");
    }
    // The content has to be moved out before erase, which destroys the entry that source points
    // to.
    std::string content = std::move(source->second);
    files.files.erase(source);
    files.files[targetBytes] = std::move(content);
}

namespace {

// Appends to a file's content in memory.
class MemoryAppendingFile : public AppendingFile {
public:
    explicit MemoryAppendingFile(std::string& content) : content_(content) {}
    void append(std::string_view bytes) override { content_.append(bytes); }
    // Appended bytes are in the map at once, so nothing is left to flush.
    void sync() override {}

private:
    std::string& content_;
};

}  // namespace

std::unique_ptr<AppendingFile> MemoryPlatform::openForAppending(const std::u16string& path) {
    auto [folder, name] = locate(path, ErrorCode::FileNotFound);
    const auto file = folder->files.find(name);
    if (file == folder->files.end()) {
        throw PlatformError::fromErrno(ENOENT, ErrnoTarget::File, path, "open");
    }
    return std::make_unique<MemoryAppendingFile>(file->second);
}

}  // namespace minamori::testing
