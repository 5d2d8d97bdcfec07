// Enter on a push button that has the focus, as the system's buttons take it.
#pragma once

class QPushButton;

namespace ftk {

// Makes Enter (and the keypad's Enter) press button while it has the focus,
// as Space does, without making it a default button: with the focus
// anywhere else, Enter still does nothing.
void pressOnEnter(QPushButton& button);

} // namespace ftk
