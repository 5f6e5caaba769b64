/*
 * Builds a form on real files in a temporary folder and offers helpers to set its renaming mode
 * and read back the results. open creates the files and hands over to restart, which replaces the
 * form, connects its handlers and then opens the folder. Messages belong to the bed, not to the
 * form, so they pile up across restarts until forgetTold.
 */
#include "support/RenameTestBed.h"

#include <algorithm>
#include <stdexcept>

#include "platform/FileNameCodec.h"
#include "wiring/Handlers.h"

namespace minamori::testing {
RenameTestBed::RenameTestBed() : posix_(std::make_unique<PosixPlatform>(dir_.platformOptions())) {
    dir_.createFolder("files");
}

void RenameTestBed::useMountTable(const std::string& mountTable) {
    dir_.createFile("mounts", mountTable);
    PosixPlatform::Options options = dir_.platformOptions();
    options.mountTablePath = dir_.pathOf("mounts");
    // Replaces the platform object, which a form opened earlier on it would still refer to; hence
    // the call has to come before open.
    posix_ = std::make_unique<PosixPlatform>(options);
}

Form1& RenameTestBed::open(const std::vector<std::u16string>& fileNames, Platform* platform) {
    for (const auto& name : fileNames) {
        const std::string bytes = encodeFileName(name);
        dir_.createFile("files/" + bytes, bytes);
    }
    return restart(platform);
}

Form1& RenameTestBed::restart(Platform* platform) {
    // Destroys the old form before the new one is built, so two forms never work on the folder at
    // once.
    form_.reset();
    form_ = std::make_unique<Form1>(platform != nullptr ? *platform : *posix_, messages_);
    Form1& form = *form_;
    form.BaseDir = dir_.path16() + u"/";
    connectHandlers(form);
    // Comes after connectHandlers, so that the handlers run on this change of path.
    form.Dir1.setPath(folder());
    // A test must never rename files anywhere but in its own temporary folder.
    if (form.File1.path() != folder()) {
        throw std::runtime_error("the file list did not open the test folder");
    }
    return form;
}

std::u16string RenameTestBed::folder() const {
    return dir_.path16Of("files");
}

std::vector<std::u16string> RenameTestBed::namesOnDisk() const {
    std::vector<std::u16string> names;
    for (const auto& entry : dir_.entries("files")) {
        names.push_back(decodeFileName(entry));
    }
    // Sorts the decoded names by UTF-16 code unit; expected lists must be in that order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string RenameTestBed::contentOf(const std::u16string& fileName) const {
    return dir_.readFile("files/" + encodeFileName(fileName));
}

void useHeadMode(Form1& form, const std::vector<std::u16string>& entries,
                 const std::u16string& replacement) {
    form.AnywhereMode = 0;
    // Clears what an earlier call left behind. The entries must fit into DeleteEntries, as the
    // copy does not check. With no entries, the first one stays empty.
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
    return {form.NewNames.begin(), form.NewNames.begin() + static_cast<std::ptrdiff_t>(n)};
}

}  // namespace minamori::testing
