#pragma once

#include <string>
#include <vector>

namespace minamori::bench {

// A fresh folder under the system's temporary folder ($TMPDIR or /tmp), removed with
// everything in it when the object goes.
class BenchFolder {
public:
    BenchFolder();
    ~BenchFolder();
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::u16string path16() const;

    // Creates the subfolder name holding one empty file for each of names, written back to
    // disk; its path.
    std::string createFolderOfFiles(const std::string& name,
                                    const std::vector<std::u16string>& names) const;

    // The same at any path, and the small helpers the window benchmark needs.
    static std::string createFolderOfFilesAt(const std::string& folder,
                                             const std::vector<std::u16string>& names);
    static void createFolder(const std::string& folder);
    static void writeFile(const std::string& file, const std::string& bytes);

private:
    std::string path_;
};

}  // namespace minamori::bench
