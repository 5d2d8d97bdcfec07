// The help window stays on top of the program's other windows; a dialog
// the program waits on comes above it all the same, as the system's own
// boxes do, or the user could not see what is waited for.
#pragma once

class QDialog;

namespace ftk {

// Whether one of the program's windows that stay on top is shown.
bool windowOnTopShown();

// Runs dialog modally and returns its result. While a window that stays on
// top is shown, the dialog comes above it: a Qt dialog by its flag, and a
// dialog of the system's own that it opens in its place (the file choosers
// on Windows) when the system activates it.
int execAboveWindowsOnTop(QDialog& dialog);

} // namespace ftk
