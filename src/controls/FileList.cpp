#include "controls/FileList.h"

#include <stdexcept>

#include "controls/NameOrder.h"
#include "platform/LetterCase.h"
#include "platform/Path.h"

namespace minamori {
namespace {

const std::u16string kOnePastTheEnd;

// Once per folder read: whether its volume folds case decides how the numbering counts names.
void probeLetterCase(HeldFolder& folder, const std::vector<std::u16string>& items,
                     const std::vector<std::u16string>& unlisted) {
    const LetterCaseProbe probe = letterCaseProbe(items, unlisted);
    if (!probe.keptApart) {
        folder.probeLetterCase(probe.otherSpelling);
    }
}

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
    return read(path, steps, nullptr);
}

std::optional<FileList::Reading> FileList::readWithSubfoldersInSteps(
    const std::u16string& path, const ReadSteps& steps,
    std::vector<std::u16string>& subfolders) const {
    return read(path, steps, &subfolders);
}

std::optional<FileList::Reading> FileList::read(const std::u16string& path, const ReadSteps& steps,
                                                std::vector<std::u16string>* subfolders) const {
    Reading reading{
        .path = normalizeFolderPath(path), .items = {}, .unlisted = {}, .heldFolder = {}};
    // Held first, as in read.
    reading.heldFolder = platform_.holdFolder(reading.path);
    std::optional<std::vector<std::u16string>> files =
        platform_.listFolderInSteps(reading.path, steps, subfolders, reading.unlisted);
    if (!files) {
        return std::nullopt;
    }
    reading.items = shownNames(std::move(*files), reading.unlisted);
    probeLetterCase(*reading.heldFolder, reading.items, reading.unlisted);
    return reading;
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

void FileList::showAgain(Reading reading) {
    items_ = std::make_shared<const std::vector<std::u16string>>(std::move(reading.items));
    unlisted_ = std::move(reading.unlisted);
    heldFolder_ = std::move(reading.heldFolder);
    itemsChanged.emit();
}

void FileList::read(const std::u16string& folder) {
    // Held first: had another folder taken the path between the two steps, the items would be
    // that folder's while the handle is the old one, and the commit refuses such a pair.
    std::shared_ptr<HeldFolder> held = platform_.holdFolder(folder);
    std::vector<std::u16string> unlisted;
    std::vector<std::u16string> files = *platform_.listFolderInSteps(
        folder, [](std::size_t) { return false; }, nullptr, unlisted);
    items_ =
        std::make_shared<const std::vector<std::u16string>>(shownNames(std::move(files), unlisted));
    probeLetterCase(*held, *items_, unlisted);
    unlisted_ = std::move(unlisted);
    heldFolder_ = std::move(held);
}

const std::u16string& FileList::list(int index) const {
    if (index == listCount()) {
        return kOnePastTheEnd;
    }
    if (index < 0 || index > listCount()) {
        throw std::out_of_range("file list index out of range");
    }
    return (*items_)[static_cast<std::size_t>(index)];
}

}  // namespace minamori
