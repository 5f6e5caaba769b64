#include "handlers/lists/ListFile.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/PlatformError.h"
#include "platform/TextFile.h"
#include "rules/StarRule.h"
#include "texts/Notice.h"
#include "texts/NumberText.h"

namespace minamori {
namespace {

constexpr std::u16string_view kLineEnd = u"\r\n";

// A pattern line is still used while at most this many entries were taken before it; a star
// line read at exactly this count still gives all seven, so at most 997 entries are loaded.
constexpr int kEntryLimit = 990;
static_assert(kEntryLimit + kStarRuleEntryCount == Form1::kMaxEntryCount);
static_assert(Form1::kMaxEntryCount <= Form1::kDeleteEntrySlots);

// Everything a load puts into the state record and the editor, gathered before any of it is
// assigned, so that a failed read leaves the editor as it was.
struct LoadedList {
    std::u16string title;
    std::u16string replacement;
    std::array<std::u16string, Form1::kDeleteEntrySlots> entries;
    int entryCount = 0;
    std::u16string patternText;  // the kept pattern lines, each followed by CR LF
};

// Takes the lines of a list file one by one: the title, the replacement, then the pattern
// lines. False once the entry limit was passed, as every later line is dropped then.
class ListLineReader {
public:
    bool take(std::u16string line) {
        ++lineNumber_;
        if (lineNumber_ == 1) {
            loaded_.title = std::move(line);
            return true;
        }
        if (lineNumber_ == 2) {
            loaded_.replacement = std::move(line);
            return true;
        }
        if (line.empty()) {
            return true;
        }
        if (isStarLine(line)) {
            for (std::u16string& entry : starRuleEntries(line)) {
                loaded_.entries[static_cast<std::size_t>(loaded_.entryCount++)] = std::move(entry);
            }
        } else {
            loaded_.entries[static_cast<std::size_t>(loaded_.entryCount++)] = line;
        }
        loaded_.patternText += line;
        loaded_.patternText += kLineEnd;
        return loaded_.entryCount <= kEntryLimit;
    }

    // A file of fewer than two lines reads as if the missing lines were empty.
    LoadedList&& result() && { return std::move(loaded_); }

private:
    int lineNumber_ = 0;
    LoadedList loaded_;
};

LoadedList readListFile(Platform& platform, const std::u16string& path) {
    ListLineReader reader;
    readTextLinesWhile(platform, path,
                       [&reader](std::u16string line) { return reader.take(std::move(line)); });
    return std::move(reader).result();
}

// The list file, parsed; a missing file is first created with three empty lines.
LoadedList readOrCreateListFile(Platform& platform, const std::u16string& path) {
    try {
        return readListFile(platform, path);
    } catch (const PlatformError& error) {
        if (error.code() != ErrorCode::FileNotFound) {
            throw;
        }
    }
    writeTextLines(platform, path, {u"", u"", u""});
    return readListFile(platform, path);
}

}  // namespace

std::u16string ListFileName(const Form1& form, int listNumber) {
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) about u"0" + text.
    std::u16string padded(1, u'0');
    padded += digitsText(listNumber);
    return form.BaseDir + u"sakujo" + padded.substr(padded.size() - 2) + u".txt";
}

void LoadList(Form1& form) {
    const std::u16string path = ListFileName(form, form.ListNumber);
    LoadedList loaded;
    try {
        loaded = readOrCreateListFile(form.platform, path);
    } catch (const LineTooLongError& error) {
        // Made elsewhere, with a line no list takes: shown empty, and so not edited, it is
        // not written over unless the user saves it.
        loaded = LoadedList{};
        form.messages.tell(ListLineTooLong{.path = path, .line = error.line()});
    }

    form.Label9.setCaption(digitsText(form.ListNumber));
    form.DeleteEntries = std::move(loaded.entries);
    form.EntryCount = loaded.entryCount;
    form.ListTitle = std::move(loaded.title);
    form.Replacement = std::move(loaded.replacement);
    form.Text2.setText(std::move(loaded.patternText));
    form.Text4.setText(form.ListTitle);
    form.Text3.setText(form.Replacement);
    form.PatternSnapshot = form.Text2.text();
}

void SaveList(Form1& form) {
    writeTextLines(form.platform, ListFileName(form, form.ListNumber),
                   {form.Text4.text(), form.Text3.text(), form.Text2.text()});
}

bool saveListOrTellUser(Form1& form) {
    try {
        SaveList(form);
        return true;
    } catch (const PlatformError& error) {
        form.messages.tell(stepFailed(FailedStep::SaveList, error));
        return false;
    }
}

bool loadListOrTellUser(Form1& form) {
    try {
        LoadList(form);
        return true;
    } catch (const PlatformError& error) {
        form.messages.tell(stepFailed(FailedStep::LoadList, error));
        return false;
    }
}

}  // namespace minamori
