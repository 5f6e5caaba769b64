#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/Button.h"
#include "controls/CheckBox.h"
#include "controls/DriveList.h"
#include "controls/FileList.h"
#include "controls/FolderList.h"
#include "controls/Label.h"
#include "controls/ListBox.h"
#include "controls/TextBox.h"
#include "form/UserMessages.h"
#include "form/WorkProgress.h"
#include "platform/Platform.h"

namespace minamori {

// The one window: its state record and its controls. Every handler and routine of the program
// works on one Form1; nothing else holds state. The Qt window only mirrors these controls.
class Form1 {
public:
    static constexpr int kDeleteEntrySlots = 1001;  // indices 0..1000
    static constexpr int kMaxEntryCount = 997;

    // The controls start as on a new window: the drive, folder and file lists on the working
    // directory (read without raising notifications), captions as first shown. No handler is
    // connected yet; see connectHandlers.
    Form1(Platform& platform, UserMessages& messages);
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    Platform& platform;
    UserMessages& messages;
    // Told of the commit's renames as they go; the window sets its progress dialog here.
    WorkProgress* progress = &noProgress_;
    void resetProgress() { progress = &noProgress_; }

    // The state record.
    std::u16string BaseDir;  // the working directory at start-up, ending in "/"
    int ListNumber = 0;      // 0..20; 0 while history mode is on
    std::int16_t SavedListNumber = 0;
    int AnywhereMode = 0;
    std::u16string ListTitle;
    std::u16string Replacement;
    std::array<std::u16string, kDeleteEntrySlots> DeleteEntries;
    int EntryCount = 0;  // 0..997
    std::u16string PatternSnapshot;
    // The provisional names: index i for item i of File1, index n (one past the last) "".
    // Grows with the folder; there is no limit on the number of files.
    std::vector<std::u16string> NewNames;
    int PendingRename = 0;
    std::u16string LastGoodPath;
    int CheckIndex = 0;
    std::u16string CollidingName;
    int CollisionFound = 0;

    // The controls, by their names. Line1 and Line2 are only drawn and have no model.
    Button Command1;
    Button Command2;
    Button Command3;
    Button Command4;
    Button Command5;
    Button Command6;
    DriveList Drive1;
    FolderList Dir1;
    FileList File1;
    TextBox Text1;
    TextBox Text2;
    TextBox Text3;
    TextBox Text4;
    ListBox List1;
    CheckBox Check1;
    Label Label1;
    Label Label2;
    Label Label3;
    Label Label4;
    Label Label5;
    Label Label6;
    Label Label7;
    Label Label8;
    Label Label9;
    Label Label10;
    Label Label11;
    Label Label12;

    // Raised by the exit button: the window closes, which runs the shutdown sequence.
    Signal<> closeRequested;

    // The edited-list check: the pattern editor's text differs from the text right after the
    // last load. Edits of Text3 or Text4 alone do not count.
    bool listIsEdited() const { return Text2.text() != PatternSnapshot; }

    // Blanking the provisional names: NewNames(0..n) become "" (n the number of files) and
    // Text1 is emptied.
    void blankProvisionalNames();

private:
    NoProgress noProgress_;
};

}  // namespace minamori
