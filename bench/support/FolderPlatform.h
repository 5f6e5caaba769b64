#pragma once

#include <string>

#include "platform/posix/PosixPlatform.h"

namespace minamori::bench {

// The real platform, with a working directory of the benchmark's own (a new Form1 reads its
// working directory, which must not be whatever folder the benchmark was started in) and a
// single-instance lock of its own.
class FolderPlatform : public PosixPlatform {
public:
    explicit FolderPlatform(const std::string& workingDirectory);

    std::u16string workingDirectory() override;

private:
    std::u16string workingDirectory_;
};

}  // namespace minamori::bench
