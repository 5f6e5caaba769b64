#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "form/Form1.h"
#include "platform/PlatformError.h"
#include "platform/posix/PosixPlatform.h"
#include "support/ForwardingPlatform.h"
#include "support/RecordingMessages.h"
#include "support/TempDir.h"

namespace minamori::testing {

// The real platform, with reads or writes of one file name made to fail on demand.
class ListFaultPlatform : public ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;

    std::string readFile(const std::u16string& path) override;
    void readFileInPieces(const std::u16string& path,
                          const std::function<bool(std::string_view piece)>& take) override;
    void writeFileAtomically(const std::u16string& path, std::string_view bytes) override;

    struct Fault {
        std::u16string fileName;  // the last component of the path that fails
        ErrorCode code;
    };
    std::optional<Fault> failingRead;
    std::optional<Fault> failingWrite;
};

// "sakujo07.txt" for list 7.
std::string listFileName(int listNumber);

// A form over a temporary BaseDir with the list handlers connected as the window connects
// them. List files are given and checked as raw bytes.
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

    void failReadsOf(int listNumber, ErrorCode code);
    void failWritesOf(int listNumber, ErrorCode code);

    TempDir dir;
    PosixPlatform posix;
    ListFaultPlatform platform{posix};
    RecordingMessages messages;
    Form1 form{platform, messages};
};

}  // namespace minamori::testing
