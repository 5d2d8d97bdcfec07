// Where the program's windows stand and how big they are, frame included.
#pragma once

#include <QSize>

class QWidget;

namespace ftk {

enum class Placement { systemChoice, screenCentre };

// Gives window the outer size outer, frame included, from the time it is
// first shown; some window systems report the frame only after that, and
// the size is fitted once more when they do. With screenCentre the frame
// then stands at the centre of its screen (see centreOnScreen). Later moves
// and resizes by the user are left alone.
void keepOuterSize(QWidget& window, QSize outer, Placement placement);

// Keeps window's frame at the centre of its screen from the time it is
// first shown, once more when the window system reports the frame.
void keepCentred(QWidget& window);

// Moves window so that its frame stands at the centre of the free area
// (without panels) of the screen that holds the main window, or of its own
// screen while there is none; a window larger than that area is made to
// fit it, so that it never reaches beyond it.
void centreOnScreen(QWidget& window);

} // namespace ftk
