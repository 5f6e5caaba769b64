/*
 * Points the real platform at the folder given by the caller: its lock file lies there, and
 * workingDirectory() returns that folder's decoded path, not the process's current directory.
 */
#include "support/FolderPlatform.h"

#include "platform/FileNameCodec.h"

namespace minamori::bench {
namespace {

PosixPlatform::Options optionsFor(const std::string& workingDirectory) {
    PosixPlatform::Options options;
    // Set before the base class is constructed, which takes the options as its argument.
    options.lockPath = workingDirectory + "/instance.lock";
    return options;
}

}  // namespace

FolderPlatform::FolderPlatform(const std::string& workingDirectory)
    : PosixPlatform(optionsFor(workingDirectory)),
      workingDirectory_(decodeFileName(workingDirectory)) {}

std::u16string FolderPlatform::workingDirectory() {
    return workingDirectory_;
}

}  // namespace minamori::bench
