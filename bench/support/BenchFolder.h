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

    // Creates the subfolder name holding one empty file for each of names; its path.
    std::string createFolderOfFiles(const std::string& name,
                                    const std::vector<std::u16string>& names) const;

private:
    std::string path_;
};

}  // namespace minamori::bench
