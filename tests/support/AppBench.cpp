#include "support/AppBench.h"

#include <stdexcept>

#include "platform/Path.h"
#include "wiring/Handlers.h"

namespace minamori::testing {
namespace {

std::string writeMountTable(const TempDir& tmp) {
    tmp.createFile("mounts", "/dev/sda1 " + tmp.path() + " ext4 rw 0 0\n" + "/dev/sdb1 " +
                                 tmp.pathOf("vol") + " ext4 rw 0 0\n" + "/dev/sr0 " +
                                 tmp.pathOf("cdrom") + " ext4 ro 0 0\n");
    return tmp.pathOf("mounts");
}

PosixPlatform::Options benchOptions(const TempDir& tmp) {
    PosixPlatform::Options options;
    options.mountTablePath = writeMountTable(tmp);
    options.labelFolder = tmp.pathOf("no-labels");
    options.lockPath = tmp.pathOf("instance.lock");
    return options;
}

}  // namespace

AppTestPlatform::AppTestPlatform(Platform& inner, std::u16string workingDirectory)
    : ForwardingPlatform(inner), currentDirectory(std::move(workingDirectory)) {}

std::u16string AppTestPlatform::workingDirectory() {
    return currentDirectory;
}

void AppTestPlatform::failIfUnready(const std::u16string& folder) const {
    if (!withoutMedium.empty() && isPathWithin(folder, withoutMedium)) {
        throw PlatformError(ErrorCode::DeviceUnavailable, folder, "injected: no medium");
    }
    for (const std::u16string& unready : unreadyFolders) {
        if (isPathWithin(folder, unready)) {
            throw PlatformError(ErrorCode::DeviceUnavailable, folder, "injected: not ready");
        }
    }
    if (deniedFolders.contains(folder)) {
        throw PlatformError(ErrorCode::PermissionDenied, folder, "injected: permission denied");
    }
}

void AppTestPlatform::checkFolder(const std::u16string& folder) {
    failIfUnready(folder);
    inner_.checkFolder(folder);
}

std::vector<std::u16string> AppTestPlatform::listFiles(const std::u16string& folder) {
    failIfUnready(folder);
    if (unlistableFolders.contains(folder)) {
        throw PlatformError(ErrorCode::PermissionDenied, folder, "injected: cannot list");
    }
    return inner_.listFiles(folder);
}

std::optional<std::vector<std::u16string>> AppTestPlatform::listFilesInSteps(
    const std::u16string& folder, const std::function<bool(std::size_t filesFound)>& stop) {
    std::vector<std::u16string> files = listFiles(folder);
    if (slowFolders.contains(folder) && stop(files.size())) {
        return std::nullopt;
    }
    return files;
}

std::vector<std::u16string> AppTestPlatform::listSubfolders(const std::u16string& folder) {
    failIfUnready(folder);
    return inner_.listSubfolders(folder);
}

void AppTestPlatform::writeFileAtomically(const std::u16string& path, std::string_view bytes) {
    written.push_back(path);
    if (auto failing = failingWrites.find(path); failing != failingWrites.end()) {
        throw PlatformError(failing->second, path, "injected: cannot write");
    }
    inner_.writeFileAtomically(path, bytes);
}

AppBench::AppBench() : posix(benchOptions(tmp)), platform(posix, tmp.path16Of(kBase)) {
    tmp.createFolder(kBase);
    tmp.createFolder("vol");
    tmp.createFolder("cdrom");
    platform.withoutMedium = tmp.path16Of("cdrom");
}

Form1& AppBench::newForm() {
    form = std::make_unique<Form1>(platform, messages);
    connectHandlers(*form);
    form->closeRequested.connect([this] { ++closeRequests; });
    return *form;
}

std::u16string AppBench::base() const {
    return tmp.path16Of(kBase);
}

std::string AppBench::baseFile(std::string_view name) const {
    return tmp.readFile(std::string(kBase) + "/" + std::string(name));
}

bool AppBench::baseFileExists(std::string_view name) const {
    return tmp.exists(std::string(kBase) + "/" + std::string(name));
}

void AppBench::writeBaseFile(std::string_view name, std::string_view bytes) const {
    tmp.createFile(std::string(kBase) + "/" + std::string(name), bytes);
}

Volume AppBench::volumeAt(std::string_view relative) {
    const std::u16string mountPoint = relative.empty() ? tmp.path16() : tmp.path16Of(relative);
    for (const Volume& volume : posix.volumes()) {
        if (volume.mountPoint == mountPoint) {
            return volume;
        }
    }
    throw std::logic_error("no such volume on the bench");
}

}  // namespace minamori::testing
