// The program's fonts, the nearest sans-serif to "MS Sans Serif" at a pixel
// height, and the look its windows share.
#pragma once

#include <QFont>

class QWidget;

namespace ftk {

inline constexpr int kWindowFontHeight = 11; // "MS Sans Serif" 8 points at 96 dots per inch

// Liberation Sans has Arial's metrics, the closest the free fonts come to
// the captions' designed widths.
QFont sansSerifFont(int pixelHeight, bool bold = false);

// The window font, and the face colour of buttons as the background.
void setWindowLook(QWidget& window);

} // namespace ftk
