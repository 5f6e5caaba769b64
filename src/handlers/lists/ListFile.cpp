#include "handlers/lists/ListFile.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/PlatformError.h"
#include "platform/TextFile.h"
#include "renaming/ListContents.h"
#include "texts/Notice.h"
#include "texts/NumberText.h"

namespace minamori {
namespace {

// The list file, parsed; a missing file is first created with three empty lines.
ListContents readOrCreateListFile(Platform& platform, const std::u16string& path) {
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
    return listFileName(form.BaseDir, listNumber);
}

void LoadList(Form1& form) {
    const std::u16string path = ListFileName(form, form.ListNumber);
    ListContents loaded;
    try {
        loaded = readOrCreateListFile(form.platform, path);
    } catch (const LineTooLongError& error) {
        // Made elsewhere, with a line no list takes: shown empty, and so not edited, it is
        // not written over unless the user saves it.
        loaded = ListContents{};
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
