// How the desktop knows the program: the icon on each of its windows, and
// the name of its menu entry (its desktop file).
#pragma once

#include <QIcon>

namespace ftk {

// The program's icon, in each size it is drawn in.
QIcon programIcon();

// Gives every window of the application the program's icon, and names the
// menu entry the windows belong to.
void setProgramIdentity();

} // namespace ftk
