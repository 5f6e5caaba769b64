#include "handlers/lists/ListEditor.h"

#include <algorithm>

#include "handlers/lists/HistoryMode.h"
#include "handlers/lists/ListFile.h"

namespace minamori {
namespace {

constexpr int kFirstList = 1;
constexpr int kLastList = 20;

// ← and →: save an edited list under its number, then load the neighbour, held within 1..20.
void stepToList(Form1& form, int step) {
    if (form.historyModeOn()) {
        return;
    }
    form.PendingRename = 0;
    // An edit that could not be saved stays in the editor rather than being loaded over.
    if (form.listIsEdited() && !saveListOrTellUser(form)) {
        return;
    }
    form.blankProvisionalNames();
    const int shownList = form.ListNumber;
    form.ListNumber = std::clamp(shownList + step, kFirstList, kLastList);
    // The editor still shows the old list when the new one cannot be read; its number goes
    // back with it, so that a later save does not write it into the other list's file.
    if (!loadListOrTellUser(form)) {
        form.ListNumber = shownList;
    }
}

}  // namespace

void onCommand5Click(Form1& form) {
    stepToList(form, -1);
}

void onCommand6Click(Form1& form) {
    stepToList(form, +1);
}

void onCommand3Click(Form1& form) {
    if (form.historyModeOn()) {
        addHistoryPair(form);
    }
    if (!saveListOrTellUser(form)) {
        return;
    }
    form.blankProvisionalNames();
    form.PendingRename = 0;
    loadListOrTellUser(form);
}

}  // namespace minamori
