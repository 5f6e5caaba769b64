#pragma once

#include <memory>
#include <string>
#include <vector>

#include "form/Form1.h"
#include "platform/PlatformError.h"
#include "platform/posix/PosixPlatform.h"
#include "support/FaultPlatform.h"
#include "support/RecordingMessages.h"
#include "support/TempDir.h"

namespace minamori::testing {

// One temporary tree per test:
//   <tmp>          a volume of its own (the fake mount table's first entry)
//   <tmp>/作業     the working directory, so BaseDir is <tmp>/作業/
//   <tmp>/vol      the mount point of a second volume
//   <tmp>/cdrom    the mount point of a drive without a medium
// The instance lock lives in <tmp> too, so tests never meet a real instance. The platform is
// the real one with the working directory <tmp>/作業 and faults on demand.
class AppBench {
public:
    AppBench();

    // A fresh window on the bench's platform with every handler connected, as the program has
    // it before start-up.
    Form1& newForm();

    std::u16string base() const;  // <tmp>/作業, as the folder list shows it
    std::u16string path(std::string_view relative) const { return tmp.path16Of(relative); }
    std::string baseFile(std::string_view name) const;  // the bytes of a file in BaseDir
    bool baseFileExists(std::string_view name) const;
    void writeBaseFile(std::string_view name, std::string_view bytes) const;
    Volume volumeAt(std::string_view relative);  // from the fake mount table

    // The folder and everything inside it lie on a volume that cannot be read: 68.
    void makeUnready(const std::u16string& folder);
    // The folder itself cannot be opened at all, as without read permission: 70.
    void makeDenied(const std::u16string& folder);
    // Takes back every fault but the drive without a medium, which can never be read.
    void clearFaults();

    TempDir tmp;
    PosixPlatform posix;
    FaultPlatform platform;
    RecordingMessages messages;
    std::unique_ptr<Form1> form;
    int closeRequests = 0;

    static constexpr std::string_view kBase = "\xE4\xBD\x9C\xE6\xA5\xAD";  // 作業 in UTF-8
};

}  // namespace minamori::testing
