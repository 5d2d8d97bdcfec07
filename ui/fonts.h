// The program's fonts, the nearest sans-serif to "MS Sans Serif" at a pixel
// height, and the look its windows share.
#pragma once

#include <QFont>

class QWidget;

namespace ftk {

inline constexpr int kWindowFontHeight = 11; // "MS Sans Serif" 8 points at 96 dots per inch

// Where "MS Sans Serif" is missing, PT Sans: of Debian's sans-serif fonts at
// this height, the one whose captions come nearest to their designed widths
// without passing the room the layout leaves them (Liberation Sans, with
// Arial's widths, runs up to 8 px over; its narrow variant falls 20% short).
QFont sansSerifFont(int pixelHeight, bool bold = false);

// The font of every window of the program, its message boxes and Qt's
// file chooser too: the window font at its height.
QFont windowFont();

// The face colour of buttons as the background, and a disabled text that
// stays readable.
void setWindowLook(QWidget& window);

} // namespace ftk
