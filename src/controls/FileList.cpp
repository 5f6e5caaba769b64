#include "controls/FileList.h"

#include <stdexcept>

#include "platform/Path.h"

namespace minamori {
namespace {

const std::u16string kOnePastTheEnd;

}  // namespace

void FileList::initialize(const std::u16string& path) {
    path_ = normalizeFolderPath(path);
    read(path_);
    itemsChanged.emit();
}

void FileList::setPath(const std::u16string& path) {
    std::u16string folder = normalizeFolderPath(path);
    if (folder == path_) {
        return;
    }
    // Read before path_ is assigned: a throw here leaves the old path with its old items.
    read(folder);
    path_ = std::move(folder);
    itemsChanged.emit();
    pathChanged.emit();
}

void FileList::refresh() {
    read(path_);
    itemsChanged.emit();
}

std::optional<FileList::Reading> FileList::readInSteps(const std::u16string& path,
                                                       const ReadSteps& steps) const {
    return readFolderFiles(platform_, path, steps);
}

std::optional<FileList::Reading> FileList::readWithSubfoldersInSteps(
    const std::u16string& path, const ReadSteps& steps,
    std::vector<std::u16string>& subfolders) const {
    return readFolderFiles(platform_, path, steps, &subfolders);
}

void FileList::show(Reading reading) {
    if (reading.path == path_) {
        return;
    }
    items_ = std::make_shared<const std::vector<std::u16string>>(std::move(reading.items));
    unlisted_ = std::move(reading.unlisted);
    heldFolder_ = std::move(reading.heldFolder);
    path_ = std::move(reading.path);
    itemsChanged.emit();
    pathChanged.emit();
}

// Compares no paths and leaves path_ alone, so the reading must be of the folder shown.
void FileList::showAgain(Reading reading) {
    items_ = std::make_shared<const std::vector<std::u16string>>(std::move(reading.items));
    unlisted_ = std::move(reading.unlisted);
    heldFolder_ = std::move(reading.heldFolder);
    itemsChanged.emit();
}

void FileList::read(const std::u16string& folder) {
    Reading reading = *readFolderFiles(platform_, folder, [](std::size_t) { return false; });
    items_ = std::make_shared<const std::vector<std::u16string>>(std::move(reading.items));
    unlisted_ = std::move(reading.unlisted);
    heldFolder_ = std::move(reading.heldFolder);
}

const std::u16string& FileList::list(int index) const {
    // With 3 items, list(3) returns the empty text, while list(-1) and list(4) throw.
    if (index == listCount()) {
        return kOnePastTheEnd;
    }
    if (index < 0 || index > listCount()) {
        throw std::out_of_range("file list index out of range");
    }
    return (*items_)[static_cast<std::size_t>(index)];
}

}  // namespace minamori
