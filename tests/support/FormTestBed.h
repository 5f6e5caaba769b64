#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "form/Form1.h"
#include "form/UserMessages.h"
#include "platform/PlatformError.h"
#include "platform/Volume.h"
#include "platform/posix/PosixPlatform.h"
#include "support/FaultPlatform.h"
#include "support/RecordingMessages.h"
#include "support/TempDir.h"

namespace minamori::testing {

// "sakujo07.txt" for list 7.
std::string listFileName(int listNumber);

// A folder of a temporary tree, with the helpers of TempDir relative to it. A file created
// in a folder that is not there yet creates that folder first.
class TreeFolder {
public:
    TreeFolder(const TempDir& tree, std::string relative);

    std::string path() const { return tree_.pathOf(relative_); }
    std::u16string path16() const { return tree_.path16Of(relative_); }
    std::string pathOf(std::string_view relative) const { return tree_.pathOf(in(relative)); }
    std::u16string path16Of(std::string_view relative) const;

    void createFile(std::string_view relative, std::string_view content = {}) const;
    void createFiles(const std::vector<std::string>& relatives) const;
    void createFolder(std::string_view relative) const { tree_.createFolder(in(relative)); }
    std::string readFile(std::string_view relative) const { return tree_.readFile(in(relative)); }
    bool exists(std::string_view relative) const { return tree_.exists(in(relative)); }
    // The names in the folder (files and folders, hidden ones included), sorted bytewise.
    std::vector<std::string> entries(std::string_view relative = {}) const;

private:
    std::string in(std::string_view relative) const;

    const TempDir& tree_;
    std::string relative_;
};

// A Form1 over a temporary tree, on the real platform with faults on demand. The tree:
//   <tmp>            a volume of its own; the instance lock lies here, so no test meets a
//                    running instance of the program
//   <tmp>/作業       the working directory, so BaseDir is <tmp>/作業/ (baseDir)
//   <tmp>/作業/files the folder of the files to rename (open)
//   <tmp>/vol        the mount point of a second volume
//   <tmp>/cdrom      the mount point of a drive without a medium: every look into it fails (68)
//   <tmp>/mounts     the mount table the platform reads: the three volumes above (addMount)
// The form's handlers are connected as the program connects them.
class FormTestBed {
public:
    FormTestBed();

    // A fresh form as the program has it before start-up (BaseDir still unknown), telling
    // userMessages when given, else the recording messages below. It replaces the one before.
    Form1& newForm(UserMessages* userMessages = nullptr);
    // A fresh form with BaseDir set as the start-up sets it, and nothing else of the start-up.
    Form1& newFormInBase();
    Form1& form() const { return *form_; }

    // Creates the files in "files" (content: each file's own name, so that a test can tell
    // which file went where), then a form over platform (the bed's own when null) in BaseDir
    // showing "files".
    Form1& open(const std::vector<std::u16string>& fileNames, Platform* platform = nullptr);
    // A new run of the program over the same folders: a fresh form over platform (the bed's
    // own when null) in BaseDir showing "files", the files as they are on disk.
    Form1& restart(Platform* platform = nullptr);
    std::u16string folder() const { return baseDir.path16Of("files"); }
    // The names on disk in "files", hidden ones included, sorted.
    std::vector<std::u16string> namesOnDisk() const;
    std::string contentOf(const std::u16string& fileName) const;

    std::u16string base() const { return baseDir.path16(); }  // as the folder list shows it
    std::u16string path(std::string_view relative) const { return tmp.path16Of(relative); }

    // The list files in BaseDir, as raw bytes.
    void writeListFile(int listNumber, std::string_view bytes) const;
    std::string listFileBytes(int listNumber) const;
    bool listFileExists(int listNumber) const;
    // Every read (write) of the list file fails with code, until the faults are cleared.
    void failReadsOf(int listNumber, ErrorCode code);
    void failWritesOf(int listNumber, ErrorCode code);

    // A line more in the mount table: the device mounted at mountPoint (a full path), unless
    // the table holds that mount point already.
    void addMount(std::string_view device, const std::string& mountPoint,
                  std::string_view type = "ext4") const;
    // The volume from the mount table whose mount point is <tmp>/relative ("" for <tmp>).
    Volume volumeAt(std::string_view relative);
    // The folder and everything inside it lie on a volume that cannot be read: 68.
    void makeUnready(const std::u16string& folder);
    // The folder itself cannot be opened at all, as without read permission: 70.
    void makeDenied(const std::u16string& folder);
    // Takes back every fault but the drive without a medium, which can never be read.
    void clearFaults();

    static constexpr std::string_view kBase = "\xE4\xBD\x9C\xE6\xA5\xAD";  // 作業 in UTF-8

    TempDir tmp;
    TreeFolder baseDir{tmp, std::string(kBase)};
    PosixPlatform posix;
    FaultPlatform platform;
    RecordingMessages messages;
    int closeRequests = 0;  // of the forms made here

private:
    Form1& replaceForm(Platform& formPlatform, UserMessages& userMessages);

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
