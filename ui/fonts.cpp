#include "ui/fonts.h"

#include <QColor>
#include <QFontDatabase>
#include <QPalette>
#include <QStringList>
#include <QWidget>

namespace ftk {

QFont sansSerifFont(int pixelHeight, bool bold) {
    QFont font;
#ifdef _WIN32
    // Windows has "MS Sans Serif" as a bitmap font, which Qt asks for by its
    // cell height (13 px at 8 points) and so gets the 10-point strike: only
    // a scalable one is taken. Else its TrueType successor, "Microsoft Sans
    // Serif"; then PT Sans where it is installed (wine on Debian sees it), as
    // on Linux; last Tahoma, whose captions run past their room.
    QStringList families{QStringLiteral("Microsoft Sans Serif"), QStringLiteral("PT Sans"),
                         QStringLiteral("Tahoma")};
    if (QFontDatabase::isSmoothlyScalable(QStringLiteral("MS Sans Serif")))
        families.prepend(QStringLiteral("MS Sans Serif"));
    font.setFamilies(families);
    // Unhinted, the captions take the widths they were laid out with (as on
    // Linux), not GDI's wider rounded ones; Qt draws them with DirectWrite.
    font.setHintingPreference(QFont::PreferNoHinting);
#else
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("PT Sans")});
#endif
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

// The grey of disabled text: 6.5 : 1 against the face colour, so that its
// thin anti-aliased strokes still paint about 5 : 1; the default grey
// (#bebebe) paints 1.5 : 1 and is barely readable.
static const QColor kDisabledText(0x55, 0x55, 0x55);

QFont windowFont() { return sansSerifFont(kWindowFontHeight); }

void setWindowLook(QWidget& window) {
    QPalette look = window.palette();
    look.setColor(QPalette::Window, look.color(QPalette::Button));
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        look.setColor(QPalette::Disabled, role, kDisabledText);
    window.setPalette(look);
    window.setAutoFillBackground(true);
}

} // namespace ftk
