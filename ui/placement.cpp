#include "ui/placement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace ftk {

namespace {

// What the frame adds to the window's size; none while the window system
// has not told it. Until then the frame geometry can be a placeholder
// smaller than the window itself (1 x 1 while a window manager maps it),
// which read as a frame would make the window far larger than asked.
QSize frameSize(const QWidget& window) {
    const QSize frame = window.frameGeometry().size() - window.size();
    return frame.width() < 0 || frame.height() < 0 ? QSize(0, 0) : frame;
}

class OuterSizeKeeper : public QObject {
public:
    // An invalid outer size leaves the window's size alone.
    OuterSizeKeeper(QWidget& window, QSize outer, Placement placement)
        : QObject(&window), window_(window), outer_(outer), placement_(placement) {
        if (outer_.isValid())
            window.resize(outer);
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_)
            return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::Show && !shown_) {
            shown_ = true;
            fit();
        } else if (type == QEvent::Paint && shown_ && !framed_ && !frameSize(window_).isNull()) {
            // The frame is known by the first paint after the window system
            // framed the window; fit once the paint is over.
            framed_ = true;
            QMetaObject::invokeMethod(
                this, [this] { fit(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void fit() {
        const QSize frame = frameSize(window_);
        framed_ = framed_ || !frame.isNull();
        if (outer_.isValid())
            window_.resize(outer_ - frame);
        if (placement_ == Placement::desktopCentre)
            centreOnDesktop(window_);
    }

    QWidget& window_;
    QSize outer_;
    Placement placement_;
    bool shown_ = false;
    bool framed_ = false;
};

} // namespace

void keepOuterSize(QWidget& window, QSize outer, Placement placement) {
    new OuterSizeKeeper(window, outer, placement);
}

void keepCentred(QWidget& window) {
    new OuterSizeKeeper(window, QSize(), Placement::desktopCentre);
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
