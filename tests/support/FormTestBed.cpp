/*
 * Builds a throwaway folder tree with its own mount table and runs Form1 over it, on a real
 * platform wrapped in one that can fail calls. Constructing the bed writes the mount table,
 * creates the folders and arms the fault of the drive without a medium. The functions that make a
 * form all go through replaceForm, so the bed holds one form at a time. Files are created and
 * checked directly on disk, past the faults, while the form sees the disk through the platform it
 * was given.
 */
#include "support/FormTestBed.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "platform/FileNameCodec.h"
#include "wiring/Handlers.h"

namespace minamori::testing {
namespace {

std::u16string fileName16(int listNumber) {
    return decodeFileName(listFileName(listNumber));
}

// Called while the bed's members are still being initialised: tmp must exist already, and the
// mount table has to be on disk before posix is constructed from these options.
PosixPlatform::Options bedOptions(const TempDir& tmp) {
    tmp.createFile("mounts", "/dev/sda1 " + tmp.path() + " ext4 rw 0 0\n/dev/sdb1 " +
                                 tmp.pathOf("vol") + " ext4 rw 0 0\n/dev/sr0 " +
                                 tmp.pathOf("cdrom") + " ext4 ro 0 0\n");
    PosixPlatform::Options options = tmp.platformOptions();
    options.mountTablePath = tmp.pathOf("mounts");
    options.labelFolder = tmp.pathOf("no-labels");
    return options;
}

}  // namespace

std::string listFileName(int listNumber) {
    const std::string digits = std::to_string(listNumber);
    // Pads to at least two digits: 7 gives "07", 12 stays "12" and 123 stays "123".
    return "sakujo" + std::string(digits.size() < 2 ? "0" : "") + digits + ".txt";
}

TreeFolder::TreeFolder(const TempDir& tree, std::string relative)
    : tree_(tree), relative_(std::move(relative)) {}

std::u16string TreeFolder::path16Of(std::string_view relative) const {
    return tree_.path16Of(in(relative));
}

void TreeFolder::createFile(std::string_view relative, std::string_view content) const {
    std::filesystem::create_directories(std::filesystem::path(pathOf(relative)).parent_path());
    tree_.createFile(in(relative), content);
}

void TreeFolder::createFiles(const std::vector<std::string>& relatives) const {
    for (const auto& relative : relatives) {
        createFile(relative);
    }
}

std::vector<std::string> TreeFolder::entries(std::string_view relative) const {
    // An empty name passed through in() would leave a trailing "/" on the path, so the folder
    // itself is named by relative_ alone.
    return tree_.entries(relative.empty() ? relative_ : in(relative));
}

std::string TreeFolder::in(std::string_view relative) const {
    return relative_ + "/" + std::string(relative);
}

FormTestBed::FormTestBed() : posix(bedOptions(tmp)), platform(posix) {
    tmp.createFolder(kBase);
    tmp.createFolder("vol");
    tmp.createFolder("cdrom");
    platform.setWorkingDirectory(base());
    // Not only a reset: this arms the fault of "cdrom" for the first time.
    clearFaults();
}

Form1& FormTestBed::newForm(UserMessages* userMessages) {
    return replaceForm(platform, userMessages != nullptr ? *userMessages : messages);
}

Form1& FormTestBed::newFormInBase() {
    Form1& form = newForm();
    form.BaseDir = base() + u"/";
    return form;
}

Form1& FormTestBed::replaceForm(Platform& formPlatform, UserMessages& userMessages) {
    // The old form is destroyed before the new one is constructed, so two never exist at once.
    // References returned earlier dangle from here on.
    form_.reset();
    form_ = std::make_unique<Form1>(formPlatform, userMessages);
    connectHandlers(*form_);
    // The count is not reset with a new form, so it adds up over all forms of the bed.
    form_->closeRequested.connect([this] { ++closeRequests; });
    return *form_;
}

// Files from an earlier call stay in "files"; the new names are added to them.
Form1& FormTestBed::open(const std::vector<std::u16string>& fileNames, Platform* platform) {
    baseDir.createFolder("files");
    for (const auto& name : fileNames) {
        const std::string bytes = encodeFileName(name);
        baseDir.createFile("files/" + bytes, bytes);
    }
    return restart(platform);
}

Form1& FormTestBed::restart(Platform* platform) {
    Form1& form = replaceForm(platform != nullptr ? *platform : this->platform, messages);
    form.BaseDir = base() + u"/";
    // Only Dir1 is set here. File1 has to follow through the handlers connected in replaceForm,
    // which the check below relies on.
    form.Dir1.setPath(folder());
    // A test must never rename files anywhere but in its own temporary folder.
    if (form.File1.path() != folder()) {
        throw std::runtime_error("the file list did not open the test folder");
    }
    return form;
}

std::vector<std::u16string> FormTestBed::namesOnDisk() const {
    std::vector<std::u16string> names;
    for (const auto& entry : baseDir.entries("files")) {
        names.push_back(decodeFileName(entry));
    }
    // Sorted again because UTF-16 order can differ from byte order: U+1F600 starts with the unit
    // D83D and sorts before U+FF21, but in UTF-8 its F0 sorts after EF.
    std::sort(names.begin(), names.end());
    return names;
}

std::string FormTestBed::contentOf(const std::u16string& fileName) const {
    return baseDir.readFile("files/" + encodeFileName(fileName));
}

void FormTestBed::writeListFile(int listNumber, std::string_view bytes) const {
    baseDir.createFile(listFileName(listNumber), bytes);
}

std::string FormTestBed::listFileBytes(int listNumber) const {
    return baseDir.readFile(listFileName(listNumber));
}

bool FormTestBed::listFileExists(int listNumber) const {
    return baseDir.exists(listFileName(listNumber));
}

void FormTestBed::failReadsOf(int listNumber, ErrorCode code) {
    platform.failOn(Operation::ReadFile, fileName16(listNumber), code);
}

void FormTestBed::failWritesOf(int listNumber, ErrorCode code) {
    platform.failOn(Operation::WriteFile, fileName16(listNumber), code);
}

void FormTestBed::addMount(std::string_view device, const std::string& mountPoint,
                           std::string_view type) const {
    const std::string table = tmp.readFile("mounts");
    // The spaces on both sides make this match a whole field, so a mount point ending in "/vol" is
    // not found in a line for "/vol2".
    if (table.find(" " + mountPoint + " ") != std::string::npos) {
        return;
    }
    tmp.createFile("mounts", table + std::string(device) + " " + mountPoint + " " +
                                 std::string(type) + " rw 0 0\n");
}

Volume FormTestBed::volumeAt(std::string_view relative) {
    const std::u16string mountPoint = relative.empty() ? tmp.path16() : tmp.path16Of(relative);
    // Asks posix directly, so the lookup is neither recorded in platform's calls nor hit by its
    // faults.
    for (const Volume& volume : posix.volumes()) {
        if (volume.mountPoint == mountPoint) {
            return volume;
        }
    }
    throw std::logic_error("no such volume on the bed");
}

void FormTestBed::makeUnready(const std::u16string& folder) {
    for (const Operation operation :
         {Operation::CheckFolder, Operation::ListFiles, Operation::ListSubfolders}) {
        platform.failWithin(operation, folder, ErrorCode::DeviceUnavailable);
    }
}

void FormTestBed::makeDenied(const std::u16string& folder) {
    for (const Operation operation :
         {Operation::CheckFolder, Operation::ListFiles, Operation::ListSubfolders}) {
        // failOn matches the folder's own path only, so calls on its subfolders still pass, unlike
        // in makeUnready.
        platform.failOn(operation, folder, ErrorCode::PermissionDenied);
    }
}

void FormTestBed::clearFaults() {
    platform.clearFaults();
    // The line above drops this fault too, so it is armed again. Calling platform.clearFaults()
    // directly would leave "cdrom" readable.
    makeUnready(tmp.path16Of("cdrom"));
}

void useHeadMode(Form1& form, const std::vector<std::u16string>& entries,
                 const std::u16string& replacement) {
    form.AnywhereMode = 0;
    // Emptied first so that a shorter list leaves no entries of a longer one behind. The entries
    // must fit into DeleteEntries, as the copy does not check.
    form.DeleteEntries.fill(std::u16string());
    std::copy(entries.begin(), entries.end(), form.DeleteEntries.begin());
    form.EntryCount = static_cast<int>(entries.size());
    form.Replacement = replacement;
}

void useAnywhereMode(Form1& form, const std::u16string& searchText,
                     const std::u16string& replacement) {
    form.AnywhereMode = 1;
    form.ListTitle = searchText;
    form.Replacement = replacement;
}

std::vector<std::u16string> provisionalNames(const Form1& form) {
    const auto n = static_cast<std::size_t>(form.File1.listCount());
    // NewNames can be longer than the file list; what lies past the first n is left out.
    return {form.NewNames.begin(), form.NewNames.begin() + static_cast<std::ptrdiff_t>(n)};
}

}  // namespace minamori::testing
