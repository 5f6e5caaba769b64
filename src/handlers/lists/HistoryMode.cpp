#include "handlers/lists/HistoryMode.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "handlers/lists/ListFile.h"
#include "platform/PlatformError.h"
#include "platform/TextFile.h"
#include "texts/Captions.h"
#include "texts/Notice.h"

namespace minamori {
namespace {

constexpr int kHistoryList = 0;
constexpr char16_t kPairSeparator = u':';

enum class HistoryCaptions { On, Off };

void setHistoryCaptions(Form1& form, HistoryCaptions captionSet) {
    const bool on = captionSet == HistoryCaptions::On;
    form.Label8.setCaption(on ? captions::kLabel8On : captions::kLabel8Off);
    form.Label2.setCaption(on ? captions::kLabel2On : captions::kLabel2Off);
    form.Label7.setCaption(on ? captions::kLabel7On : captions::kLabel7Off);
    form.Command3.setCaption(on ? captions::kCommand3On : captions::kCommand3Off);
}

// The history lines as the pattern editor holds them: every non-empty item, each followed by
// CR LF.
std::u16string historyText(const ListBox& history) {
    std::u16string text;
    for (const std::u16string& item : history.items()) {
        if (item.empty()) {
            continue;
        }
        text += item;
        text += u"\r\n";
    }
    return text;
}

void fillHistoryFromEntries(Form1& form) {
    form.List1.clear();
    for (int k = 0; k < form.EntryCount; ++k) {
        const std::u16string& entry = form.DeleteEntries[static_cast<std::size_t>(k)];
        if (!entry.empty()) {
            form.List1.addItem(entry);
        }
    }
}

// The mode, the captions, the editor shown and the list number of each side, without loading.
void enterHistoryMode(Form1& form) {
    form.AnywhereMode = 1;
    setHistoryCaptions(form, HistoryCaptions::On);
    form.Text2.setVisible(false);
    form.SavedListNumber = static_cast<std::int16_t>(form.ListNumber);
    form.ListNumber = kHistoryList;
}

void leaveHistoryMode(Form1& form) {
    form.AnywhereMode = 0;
    setHistoryCaptions(form, HistoryCaptions::Off);
    form.Text2.setVisible(true);
    form.ListNumber = form.SavedListNumber;
}

// A switch whose list cannot be read is taken back: the editor still shows the list of the
// mode it came from, and it must not be saved under the other mode's number. Setting the check
// box back runs onCheck1Click once more, which finds the mode unchanged and does nothing.
void switchHistoryModeOn(Form1& form) {
    enterHistoryMode(form);
    form.PendingRename = 0;
    form.blankProvisionalNames();
    if (!loadListOrTellUser(form)) {
        leaveHistoryMode(form);
        form.Check1.setValue(0);
        return;
    }
    fillHistoryFromEntries(form);
}

void switchHistoryModeOff(Form1& form) {
    leaveHistoryMode(form);
    form.PendingRename = 0;
    form.blankProvisionalNames();
    if (!loadListOrTellUser(form)) {
        enterHistoryMode(form);
        form.Check1.setValue(1);
    }
}

}  // namespace

void onCheck1Click(Form1& form) {
    const int anywhereMode = form.Check1.value() == 1 ? 1 : 0;
    // Only a change between checked and not checked switches; a change between unchecked and
    // grayed, or a switch being taken back, leaves the mode as it is.
    if (anywhereMode == form.AnywhereMode) {
        return;
    }
    if (anywhereMode == 1) {
        switchHistoryModeOn(form);
        return;
    }
    switchHistoryModeOff(form);
}

void onList1Click(Form1& form) {
    const std::u16string pair = form.List1.text();
    const std::size_t separator = pair.find(kPairSeparator);
    if (separator == std::u16string::npos) {
        return;
    }
    form.ListTitle = pair.substr(0, separator);
    form.Replacement = pair.substr(separator + 1);
    form.Text4.setText(form.ListTitle);
    form.Text3.setText(form.Replacement);
}

void onList1DblClick(Form1& form) {
    const int selected = form.List1.listIndex();
    if (selected < 0) {
        return;
    }
    form.List1.removeItem(selected);
    form.Text2.setText(historyText(form.List1));
    // Written directly, without a reload: list 00 now counts as edited, so the next renaming
    // or the shutdown saves and reloads it.
    try {
        writeTextLines(form.platform, ListFileName(form, kHistoryList),
                       {form.Text4.text(), form.Text3.text(), form.Text2.text()});
    } catch (const PlatformError& error) {
        form.messages.tell(stepFailed(FailedStep::SaveHistory, error));
    }
}

void addHistoryPair(Form1& form) {
    form.List1.addItem(form.Text4.text() + kPairSeparator + form.Text3.text());
    form.Text2.setText(historyText(form.List1));
}

}  // namespace minamori
