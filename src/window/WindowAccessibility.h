#pragma once

class QWidget;

namespace minamori {

// What assistive technology (a screen reader, over AT-SPI on Linux) is told of the window where
// Qt's own account misleads:
// - Form1 is a frame with the window's title, not a "filler";
// - Label9 is the list number: named by Label10's caption, its number the value (0 to 20);
// - Drive1 is named by its role, not by the volume it shows, which is its description;
// - Dir1 is a tree: each folder a tree item whose description says its level ("階層 3"), the
//   folders from the root to the one shown expanded, a subfolder expandable.
// The account is installed for the application once; other objects get Qt's own. Called with
// the window once its controls are built and named: an account Qt made of them before (as it
// does while a screen reader listens) is dropped, so that the next ask gets this one.
void installWindowAccessibility(QWidget* window);

}  // namespace minamori
