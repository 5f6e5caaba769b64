#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "form/Form1.h"
#include "handlers/lists/ListFile.h"
#include "support/FormTestBed.h"

namespace minamori::testing {

// The list tests: a form of the bed in BaseDir, before any list is loaded. List files are given
// and checked as raw bytes (the bed's writeListFile, listFileBytes...).
class ListsTest : public ::testing::Test {
protected:
    // ListNumber := listNumber, then LoadList.
    void loadList(int listNumber) {
        form.ListNumber = listNumber;
        LoadList(form);
    }

    // DeleteEntries(0 .. EntryCount-1).
    std::vector<std::u16string> usedEntries() const {
        return {form.DeleteEntries.begin(), form.DeleteEntries.begin() + form.EntryCount};
    }
    // Whether every entry from EntryCount upwards is "".
    bool unusedEntriesAreEmpty() const {
        return std::all_of(form.DeleteEntries.begin() + form.EntryCount, form.DeleteEntries.end(),
                           [](const std::u16string& entry) { return entry.empty(); });
    }

    FormTestBed bed;
    const TreeFolder& dir = bed.baseDir;  // BaseDir
    FaultPlatform& platform = bed.platform;
    RecordingMessages& messages = bed.messages;
    Form1& form = bed.newFormInBase();
};

}  // namespace minamori::testing
