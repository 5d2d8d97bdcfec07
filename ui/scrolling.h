// A window whose controls stay within the mouse's reach where the screen
// is smaller than the window (a small screen, a large scale factor): the
// window is fitted to the screen (see placement.h) and its controls scroll.
#pragma once

class QWidget;

namespace ftk {

// From now on, wherever window is smaller than the room its controls take,
// scroll bars at its right and bottom edges scroll its controls, as the
// mouse wheel over the window does, and a control that takes the focus
// scrolls into sight. Where the window is large enough, nothing is added
// and every control stays at its place.
void scrollWhenCut(QWidget& window);

} // namespace ftk
