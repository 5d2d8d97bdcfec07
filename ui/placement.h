// Where the program's windows stand and how big they are, frame included.
#pragma once

#include <QSize>

class QWidget;

namespace ftk {

// Sizes window so that its outer size, frame included, is outer. Where the
// window system reports no frame (yet), the client area takes the whole size.
void setOuterSize(QWidget& window, QSize outer);

// Moves window so that its frame stands at the centre of the desktop.
void centreOnDesktop(QWidget& window);

} // namespace ftk
