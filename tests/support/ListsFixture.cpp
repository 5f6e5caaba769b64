#include "support/ListsFixture.h"

#include <algorithm>

#include "handlers/lists/HistoryMode.h"
#include "handlers/lists/ListEditor.h"
#include "handlers/lists/ListFile.h"

namespace minamori::testing {
namespace {

bool pathEndsWith(const std::u16string& path, const std::u16string& fileName) {
    return path.size() > fileName.size() &&
           path.compare(path.size() - fileName.size(), fileName.size(), fileName) == 0 &&
           path[path.size() - fileName.size() - 1] == u'/';
}

PosixPlatform::Options optionsIn(const TempDir& dir) {
    PosixPlatform::Options options;
    options.lockPath = dir.pathOf("instance.lock");
    return options;
}

std::u16string fileName16(int listNumber) {
    const std::string name = listFileName(listNumber);
    return {name.begin(), name.end()};
}

}  // namespace

std::string ListFaultPlatform::readFile(const std::u16string& path) {
    if (failingRead && pathEndsWith(path, failingRead->fileName)) {
        throw PlatformError(failingRead->code, path, "injected read failure");
    }
    return ForwardingPlatform::readFile(path);
}

void ListFaultPlatform::readFileInPieces(const std::u16string& path,
                                         const std::function<bool(std::string_view piece)>& take) {
    if (failingRead && pathEndsWith(path, failingRead->fileName)) {
        throw PlatformError(failingRead->code, path, "injected read failure");
    }
    ForwardingPlatform::readFileInPieces(path, take);
}

void ListFaultPlatform::writeFileAtomically(const std::u16string& path, std::string_view bytes) {
    if (failingWrite && pathEndsWith(path, failingWrite->fileName)) {
        throw PlatformError(failingWrite->code, path, "injected write failure");
    }
    ForwardingPlatform::writeFileAtomically(path, bytes);
}

ListsTest::ListsTest() : posix(optionsIn(dir)) {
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

std::vector<std::u16string> ListsTest::usedEntries() const {
    return {form.DeleteEntries.begin(), form.DeleteEntries.begin() + form.EntryCount};
}

bool ListsTest::unusedEntriesAreEmpty() const {
    return std::all_of(form.DeleteEntries.begin() + form.EntryCount, form.DeleteEntries.end(),
                       [](const std::u16string& entry) { return entry.empty(); });
}

void ListsTest::failReadsOf(int listNumber, ErrorCode code) {
    platform.failingRead = ListFaultPlatform::Fault{fileName16(listNumber), code};
}

void ListsTest::failWritesOf(int listNumber, ErrorCode code) {
    platform.failingWrite = ListFaultPlatform::Fault{fileName16(listNumber), code};
}

}  // namespace minamori::testing
