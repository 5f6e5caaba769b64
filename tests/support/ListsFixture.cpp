/*
 * Sets up a form over a temporary folder, connects its list controls to their handlers and gives
 * tests short ways to prepare and check list files. The tests read and write those files through
 * dir while the form works through the fault-injecting platform, so a planned fault strikes the
 * form and leaves the test's own access alone. Files and faults are both named through
 * listFileName, so a list number means the same file in either.
 */
#include "support/ListsFixture.h"

#include <algorithm>

#include "handlers/lists/HistoryMode.h"
#include "handlers/lists/ListEditor.h"
#include "handlers/lists/ListFile.h"

namespace minamori::testing {
namespace {

std::u16string fileName16(int listNumber) {
    const std::string name = listFileName(listNumber);
    return {name.begin(), name.end()};
}

}  // namespace

ListsTest::ListsTest() : posix(dir.platformOptions()) {
    form.BaseDir = dir.path16() + u"/";
    form.Check1.clicked.connect([this] { onCheck1Click(form); });
    form.List1.clicked.connect([this] { onList1Click(form); });
    form.List1.doubleClicked.connect([this] { onList1DblClick(form); });
    form.Command3.clicked.connect([this] { onCommand3Click(form); });
    form.Command5.clicked.connect([this] { onCommand5Click(form); });
    form.Command6.clicked.connect([this] { onCommand6Click(form); });
}

std::string listFileName(int listNumber) {
    const std::string digits = std::to_string(listNumber);
    // Pads to two digits at least: 7 becomes 07, while 12 and 123 stay as they are.
    return "sakujo" + std::string(digits.size() < 2 ? "0" : "") + digits + ".txt";
}

void ListsTest::writeListFile(int listNumber, std::string_view bytes) const {
    dir.createFile(listFileName(listNumber), bytes);
}

std::string ListsTest::listFileBytes(int listNumber) const {
    return dir.readFile(listFileName(listNumber));
}

bool ListsTest::listFileExists(int listNumber) const {
    return dir.exists(listFileName(listNumber));
}

void ListsTest::loadList(int listNumber) {
    form.ListNumber = listNumber;
    LoadList(form);
}

// Needs EntryCount to lie between 0 and the size of DeleteEntries; at 0 the result is empty.
std::vector<std::u16string> ListsTest::usedEntries() const {
    return {form.DeleteEntries.begin(), form.DeleteEntries.begin() + form.EntryCount};
}

bool ListsTest::unusedEntriesAreEmpty() const {
    // With EntryCount at the full size the range is empty, and the answer is true.
    return std::all_of(form.DeleteEntries.begin() + form.EntryCount, form.DeleteEntries.end(),
                       [](const std::u16string& entry) { return entry.empty(); });
}

void ListsTest::failReadsOf(int listNumber, ErrorCode code) {
    platform.failOn(Operation::ReadFile, fileName16(listNumber), code);
}

void ListsTest::failWritesOf(int listNumber, ErrorCode code) {
    platform.failOn(Operation::WriteFile, fileName16(listNumber), code);
}

}  // namespace minamori::testing
