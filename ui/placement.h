// Where the program's windows stand and how big they are, frame included.
#pragma once

#include <QSize>

class QWidget;

namespace ftk {

enum class Placement { systemChoice, desktopCentre };

// Gives window the outer size outer, frame included, from the time it is
// first shown; some window systems report the frame only after that, and
// the size is fitted once more when they do. With desktopCentre the frame
// then stands at the centre of the desktop. Later moves and resizes by the
// user are left alone.
void keepOuterSize(QWidget& window, QSize outer, Placement placement);

// Keeps window's frame at the centre of the desktop from the time it is
// first shown, once more when the window system reports the frame.
void keepCentred(QWidget& window);

// Moves window so that its frame stands at the centre of the desktop.
void centreOnDesktop(QWidget& window);

} // namespace ftk
