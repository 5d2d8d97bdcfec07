#include "placement.h"

#include <QScreen>
#include <QWidget>

namespace ftk {

void setOuterSize(QWidget& window, QSize outer) {
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    window.resize(outer - frame);
}

void centreOnDesktop(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect desktop = screen->virtualGeometry();
    const QSize outer = window.frameGeometry().size();
    window.move(desktop.x() + (desktop.width() - outer.width()) / 2,
                desktop.y() + (desktop.height() - outer.height()) / 2);
}

} // namespace ftk
