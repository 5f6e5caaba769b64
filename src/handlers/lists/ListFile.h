#pragma once

#include <string>

#include "form/Form1.h"

namespace minamori {

// The list file of a list number: BaseDir + "sakujo" + two digits + ".txt".
std::u16string ListFileName(const Form1& form, int listNumber);

// Reads the list file of ListNumber into the state record and the editor (Text2, Text3,
// Text4, Label9), creating a missing file with three empty lines. Throws PlatformError when
// the file cannot be read or created; the editor then keeps what it showed.
void LoadList(Form1& form);

// Writes Text4, Text3 and Text2 to the list file of ListNumber, crash-safely. Throws
// PlatformError when it cannot; the file on disk is then unchanged.
void SaveList(Form1& form);

// SaveList; when it fails, tells the user and returns false. A caller that gets
// false must not load another list over the text that could not be saved.
bool saveListOrTellUser(Form1& form);

// LoadList; when it fails, tells the user and returns false.
bool loadListOrTellUser(Form1& form);

}  // namespace minamori
