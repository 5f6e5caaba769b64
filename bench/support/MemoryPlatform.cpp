/*
 * Answers the program's file operations from two containers: files_ holds the names in kFolder,
 * and contents_ maps full paths to bytes. The two are separate, so renaming changes files_ alone,
 * while reading, writing and appending go to contents_ alone. Set up the names with setFiles and
 * the lists with setTextFile before the program runs on it.
 */
#include "support/MemoryPlatform.h"

#include <algorithm>

#include "platform/Cp932.h"
#include "platform/PathHeldFolder.h"
#include "platform/PlatformError.h"

namespace minamori::bench {

void MemoryPlatform::setFiles(std::vector<std::u16string> names) {
    files_ = std::move(names);
}

void MemoryPlatform::setTextFile(const std::u16string& name,
                                 const std::vector<std::u16string>& lines) {
    std::string bytes;
    for (const auto& line : lines) {
        bytes += encodeCp932(line);
        bytes += "\r\n";
    }
    // The key is the whole path, "/bench/sakujo01.txt" for "sakujo01.txt"; readFile and
    // openForAppending find the file only under exactly this spelling.
    contents_[kBaseDirWithSlash + name] = std::move(bytes);
}

std::u16string MemoryPlatform::workingDirectory() {
    return kBaseDir;
}

std::vector<Volume> MemoryPlatform::volumes() {
    return {Volume{u"/", u""}};
}

void MemoryPlatform::checkFolder(const std::u16string& folder) {
    // Compared as plain text, so "/bench/" with its trailing slash is refused although "/bench" is
    // accepted.
    if (folder != u"/" && folder != kBaseDir && folder != kFolder) {
        throw PlatformError(ErrorCode::PathNotFound, folder, "no such folder");
    }
}

std::vector<std::u16string> MemoryPlatform::listFiles(const std::u16string& folder) {
    checkFolder(folder);
    if (folder == kFolder) {
        return files_;
    }
    // "/" and kBaseDir exist but list no files, even when contents_ holds text files under
    // kBaseDir.
    return {};
}

std::unique_ptr<HeldFolder> MemoryPlatform::holdFolder(const std::u16string& folder) {
    checkFolder(folder);
    return std::make_unique<PathHeldFolder>(*this, folder);
}

std::vector<std::u16string> MemoryPlatform::listSubfolders(const std::u16string& folder) {
    checkFolder(folder);
    return {};
}

std::vector<std::u16string> MemoryPlatform::listAllNames(const std::u16string& folder) {
    return listFiles(folder);
}

std::string MemoryPlatform::readFile(const std::u16string& path) {
    const auto found = contents_.find(path);
    if (found == contents_.end()) {
        throw PlatformError(ErrorCode::FileNotFound, path, "no such file");
    }
    return found->second;
}

void MemoryPlatform::writeFileAtomically(const std::u16string& path, std::string_view bytes) {
    contents_[path] = std::string(bytes);
}

void MemoryPlatform::renameWithoutReplacing(const std::u16string& /*folder*/,
                                            const std::u16string& from, const std::u16string& to) {
    // Searches from the front, so the cost grows with the position of the name. The new name then
    // takes the old one's place, which leaves the listing order and the positions of the other
    // names unchanged.
    const auto source = std::find(files_.begin(), files_.end(), from);
    if (source == files_.end()) {
        throw PlatformError(ErrorCode::FileNotFound, from, "no such file");
    }
    *source = to;
}

void MemoryPlatform::renameWithoutReplacingVia(const std::u16string& folder,
                                               const std::u16string& from, const std::u16string& to,
                                               const std::u16string& /*hopName*/) {
    // The rename is a single assignment in memory, so no intermediate name is needed.
    renameWithoutReplacing(folder, from, to);
}

namespace {

// Appends to a file's content in memory.
class MemoryAppendingFile : public AppendingFile {
public:
    explicit MemoryAppendingFile(std::string& content) : content_(content) {}
    void append(std::string_view bytes) override { content_.append(bytes); }
    void sync() override {}

private:
    // Refers to the string inside contents_. Elements of a std::map stay where they are when
    // others are added, so the reference holds as long as the platform and this entry exist.
    std::string& content_;
};

}  // namespace

std::unique_ptr<AppendingFile> MemoryPlatform::openForAppending(const std::u16string& path) {
    // Opening doesn't create the file: it must have been put there by setTextFile or
    // writeFileAtomically.
    const auto found = contents_.find(path);
    if (found == contents_.end()) {
        throw PlatformError(ErrorCode::FileNotFound, path, "no such file");
    }
    return std::make_unique<MemoryAppendingFile>(found->second);
}

bool MemoryPlatform::anotherInstanceRunning() {
    return false;
}

}  // namespace minamori::bench
