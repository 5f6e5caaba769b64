#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/PosixPlatform.h"

namespace minamori::testing {

// A fresh folder under the system's temporary folder ($TMPDIR or /tmp), removed with
// everything in it when the object goes. Names and paths are native bytes; path16() is the
// core's spelling. Shared by the tests and the benchmarks.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::u16string path16() const;
    std::string pathOf(std::string_view relative) const;
    std::u16string path16Of(std::string_view relative) const;

    void createFile(std::string_view relative, std::string_view content = {}) const;
    void createFiles(const std::vector<std::string>& relatives) const;
    void createFolder(std::string_view relative) const;
    // Creates the folder holding one empty file for each of names (the core's spelling),
    // written back to disk before it returns, so that nothing timed afterwards shares the disk
    // with that write-back; its path.
    std::string createFolderOfFiles(std::string_view relative,
                                    const std::vector<std::u16string>& names) const;
    std::string readFile(std::string_view relative) const;
    bool exists(std::string_view relative) const;

    // Options of the real platform with its single-instance lock in this folder, so that a
    // test or a benchmark never meets a running instance of the program.
    PosixPlatform::Options platformOptions() const;

    // The names in the folder (files and folders, hidden ones included), sorted bytewise.
    std::vector<std::string> entries(std::string_view relative = {}) const;

private:
    std::string path_;
};

}  // namespace minamori::testing
