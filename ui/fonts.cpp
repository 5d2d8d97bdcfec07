#include "fonts.h"

#include <QPalette>
#include <QStringList>
#include <QWidget>

namespace ftk {

QFont sansSerifFont(int pixelHeight, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("PT Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

void setWindowLook(QWidget& window) {
    window.setFont(sansSerifFont(kWindowFontHeight));
    QPalette look = window.palette();
    look.setColor(QPalette::Window, look.color(QPalette::Button));
    window.setPalette(look);
    window.setAutoFillBackground(true);
}

} // namespace ftk
