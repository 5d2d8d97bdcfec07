// The application's start-up: the main window, then the hidden help window.
#pragma once

namespace ftk {

// Creates Form1 (running its FormCreate; a failure there is reported and
// start-up goes on) and then Info, hidden.
void createWindows();

// What the event loop does first: shows Form1 if creation left it hidden
// (init.cfg missing or unreadable).
void showMainWindow();

// Deletes both windows.
void destroyWindows();

} // namespace ftk
