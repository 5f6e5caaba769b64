#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace minamori::testing {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes. Names and paths are native bytes; path16() is the core's spelling.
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
    std::string readFile(std::string_view relative) const;
    bool exists(std::string_view relative) const;

    // The names in the folder (files and folders, hidden ones included), sorted bytewise.
    std::vector<std::string> entries(std::string_view relative = {}) const;

private:
    std::string path_;
};

}  // namespace minamori::testing
