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
#include "controls/VolumeSnapshot.h"
#include "form/UserMessages.h"
#include "form/UserQuestions.h"
#include "platform/Platform.h"
#include "renaming/ListContents.h"
#include "rules/WorkProgress.h"

namespace minamori {

// The one window: its state record and its controls. Every handler and routine of the program
// works on one Form1; nothing else holds state. The Qt window only mirrors these controls.
class Form1 {
public:
    static constexpr int kDeleteEntrySlots = kListEntrySlots;  // indices 0..1000
    static constexpr int kMaxEntryCount = kMaxListEntries;

    // The controls start as on a new window: the drive, folder and file lists on the working
    // directory (read without raising notifications), captions as first shown. No handler is
    // connected yet; see connectHandlers.
    Form1(Platform& platform, UserMessages& messages);
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    Platform& platform;
    // The mounted volumes as the drive and folder lists read them: once per user action.
    VolumeSnapshot mountedVolumes;
    UserMessages& messages;
    // Told of the commit's renames as they go; the window sets its progress dialog here.
    WorkProgress* progress = &noProgress_;
    void resetProgress() { progress = &noProgress_; }
    // Where the handlers that have no questions of their own passed in ask the user (the exit
    // button); without one, each question takes its default answer.
    UserQuestions* questions = nullptr;

    // The state record.
    std::u16string BaseDir;  // the working directory at start-up, ending in "/"
    int ListNumber = 0;      // 0..20; 0 while history mode is on
    std::int16_t SavedListNumber = 0;
    int AnywhereMode = 0;  // 1 while Check1 is checked: anywhere mode and history mode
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
    // Set once the start-up has shown its folder and loaded list 01; before that the shutdown
    // sequence has nothing to save, and the settings file keeps the folder it names.
    bool startupFinished = false;
    std::u16string CollidingName;
    int CollisionFound = 0;
    // Beside the provisional names, for the window's marks: whether the numbering gave the
    // name of file i a counter (or counted one up). Empty while Text1 shows no names.
    std::vector<bool> numberedNames;

    // The controls, by their names, each with its role. Line1 and Line2 are only drawn and
    // have no model.
    Button Command1;   // provisional renaming
    Button Command2;   // commit: rename the files on disk
    Button Command3;   // save the list; in history mode, add a pair to the history
    Button Command4;   // exit
    Button Command5;   // previous list (←)
    Button Command6;   // next list (→)
    DriveList Drive1;  // the drive of the folder to work in
    FolderList Dir1;   // the folder to work in; its changes pass on to File1
    FileList File1;    // the files of that folder: the items to rename
    TextBox Text1;     // the provisional names, one per line
    TextBox Text2;     // deletion-list editor: the pattern lines (hidden in history mode)
    TextBox Text3;     // the replacement text (line 2 of a list file)
    TextBox Text4;     // the list's title; in history mode the search text (line 1)
    ListBox List1;     // the change history in history mode, one "search:replacement" per item
    CheckBox Check1;   // anywhere mode and history mode on or off
    Label Label1;      // the working directory, set at start-up; never seen
    Label Label2;      // note under the editor; changes with history mode
    Label Label3;      // caption of the list editor
    Label Label4;      // caption of Text1
    Label Label5;      // caption of File1
    Label Label6;      // caption of Text3
    Label Label7;      // caption of Text2 or List1; changes with history mode
    Label Label8;      // caption of Text4; changes with history mode
    Label Label9;      // shows ListNumber
    Label Label10;     // caption of Label9
    Label Label11;     // caption of the renaming buttons
    Label Label12;     // caption of Check1

    // Raised by the exit button: the window closes, which runs the shutdown sequence.
    Signal<> closeRequested;

    // History mode goes with anywhere mode: the editor shows list 00, the change history.
    bool historyModeOn() const { return AnywhereMode == 1; }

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
