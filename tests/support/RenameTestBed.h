#pragma once

#include <memory>
#include <string>
#include <vector>

#include "form/Form1.h"
#include "platform/posix/PosixPlatform.h"
#include "support/RecordingMessages.h"
#include "support/TempDir.h"

namespace minamori::testing {

// A Form1 for the renaming tests, over the real platform in a fresh temporary folder: BaseDir
// is that folder, and the files to rename lie in its subfolder "files". The handlers are
// connected as in the window, so that a change of the folder list runs the folder handler and,
// nested in it, the drive handler.
class RenameTestBed {
public:
    RenameTestBed();

    const TempDir& dir() const { return dir_; }
    PosixPlatform& posix() { return *posix_; }
    const Notices& told() const { return messages_.told; }
    void forgetTold() { messages_.told.clear(); }

    // Uses a fake mount table (in /proc/self/mounts format) instead of the system's. Call
    // before open.
    void useMountTable(const std::string& mountTable);

    // Creates the files (content: each file's own name, so that a test can tell which file
    // went where), then the form over platform (the real one when null), and opens "files".
    Form1& open(const std::vector<std::u16string>& fileNames, Platform* platform = nullptr);

    // A new run of the program over the same folders: a fresh form over platform (the real
    // one when null) showing "files", the files as they are on disk.
    Form1& restart(Platform* platform = nullptr);

    Form1& form() { return *form_; }
    std::u16string folder() const;  // the folder "files"

    // The names on disk in "files", hidden ones included, sorted.
    std::vector<std::u16string> namesOnDisk() const;
    std::string contentOf(const std::u16string& fileName) const;

private:
    TempDir dir_;
    std::unique_ptr<PosixPlatform> posix_;
    RecordingMessages messages_;
    std::unique_ptr<Form1> form_;
};

// Head mode with these deletion entries (after the star rule) and replacement.
void useHeadMode(Form1& form, const std::vector<std::u16string>& entries,
                 const std::u16string& replacement);

// Anywhere mode with this search text and replacement.
void useAnywhereMode(Form1& form, const std::u16string& searchText,
                     const std::u16string& replacement);

// The provisional names NewNames(0..n-1), n the number of files.
std::vector<std::u16string> provisionalNames(const Form1& form);

}  // namespace minamori::testing
