#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "form/Form1.h"
#include "platform/PlatformError.h"
#include "platform/posix/PosixPlatform.h"
#include "support/FaultPlatform.h"
#include "support/RecordingMessages.h"
#include "support/TempDir.h"

namespace minamori::testing {

// "sakujo07.txt" for list 7.
std::string listFileName(int listNumber);

// A form over a temporary BaseDir with the list handlers connected as the window connects
// them, on the real platform with faults on demand. List files are given and checked as raw
// bytes.
class ListsTest : public ::testing::Test {
protected:
    ListsTest();

    void writeListFile(int listNumber, std::string_view bytes) const;
    std::string listFileBytes(int listNumber) const;
    bool listFileExists(int listNumber) const;

    // ListNumber := listNumber, then LoadList.
    void loadList(int listNumber);

    // DeleteEntries(0 .. EntryCount-1).
    std::vector<std::u16string> usedEntries() const;
    // Whether every entry from EntryCount upwards is "".
    bool unusedEntriesAreEmpty() const;

    // Every read (write) of the list file fails with code, until platform.clearFaults().
    void failReadsOf(int listNumber, ErrorCode code);
    void failWritesOf(int listNumber, ErrorCode code);

    TempDir dir;
    PosixPlatform posix;
    FaultPlatform platform{posix};
    RecordingMessages messages;
    Form1 form{platform, messages};
};

}  // namespace minamori::testing
