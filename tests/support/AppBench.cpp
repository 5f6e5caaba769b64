/*
 * Sets up a temporary tree with a made-up mount table, the real platform on top of it and the
 * fault platform around that, for tests that drive a whole form. Tests reach files through the
 * bench's helpers and arm faults for the folder listing calls.
 */
#include "support/AppBench.h"

#include <stdexcept>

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
    PosixPlatform::Options options = tmp.platformOptions();
    // Writes the table at once, so the file exists before the platform is built from these
    // options.
    options.mountTablePath = writeMountTable(tmp);
    options.labelFolder = tmp.pathOf("no-labels");
    return options;
}

}  // namespace

// The members depend on their order of declaration: the tree has to exist before the options are
// made from it, and the real platform before the one that wraps it.
AppBench::AppBench() : posix(benchOptions(tmp)), platform(posix) {
    tmp.createFolder(kBase);
    tmp.createFolder("vol");
    tmp.createFolder("cdrom");
    platform.setWorkingDirectory(tmp.path16Of(kBase));
    clearFaults();
}

void AppBench::makeUnready(const std::u16string& folder) {
    for (const Operation operation :
         {Operation::CheckFolder, Operation::ListFiles, Operation::ListSubfolders}) {
        platform.failWithin(operation, folder, ErrorCode::DeviceUnavailable);
    }
}

// Matches the folder's own path, so its subfolders stay readable, unlike with makeUnready.
void AppBench::makeDenied(const std::u16string& folder) {
    for (const Operation operation :
         {Operation::CheckFolder, Operation::ListFiles, Operation::ListSubfolders}) {
        platform.failOn(operation, folder, ErrorCode::PermissionDenied);
    }
}

void AppBench::clearFaults() {
    platform.clearFaults();
    // Arms the drive without a medium anew after each clearing; the constructor relies on this for
    // the first time.
    makeUnready(tmp.path16Of("cdrom"));
}

Form1& AppBench::newForm() {
    form = std::make_unique<Form1>(platform, messages);
    connectHandlers(*form);
    // The count belongs to the bench and runs on across forms.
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
    // An empty relative path means the tree's root, itself a volume.
    const std::u16string mountPoint = relative.empty() ? tmp.path16() : tmp.path16Of(relative);
    for (const Volume& volume : posix.volumes()) {
        if (volume.mountPoint == mountPoint) {
            return volume;
        }
    }
    throw std::logic_error("no such volume on the bench");
}

}  // namespace minamori::testing
