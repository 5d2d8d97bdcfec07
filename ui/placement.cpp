#include "ui/placement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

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
        } else if ((type == QEvent::Paint || type == QEvent::Move || type == QEvent::Resize) &&
                   shown_ && !framed_ && !frameSize(window_).isNull()) {
            // The frame is known by the first paint, move or resize after the
            // window system framed the window (a window that needs no
            // repaint then is only moved); fit once that event is over.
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
        if (placement_ == Placement::screenCentre)
            centreOnScreen(window_);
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

void keepCentred(QWidget& window) { new OuterSizeKeeper(window, QSize(), Placement::screenCentre); }

// The screen the program's windows belong on: the one that holds the
// centre of the main window (the window the program ends with), else the
// window's own.
static QScreen* screenOfMainWindow(const QWidget& window) {
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowType() == Qt::Window &&
            top->testAttribute(Qt::WA_QuitOnClose)) {
            if (QScreen* screen = QGuiApplication::screenAt(top->frameGeometry().center()))
                return screen;
        }
    }
    return window.screen();
}

// Room for a frame the window system has not reported (it may never, when
// it told a placeholder first): a title bar and a border.
static QSize frameAllowance(const QWidget& window) {
    const QStyle* style = window.style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    const int bar = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return {2 * border, bar + 2 * border};
}

void centreOnScreen(QWidget& window) {
    const QScreen* screen = screenOfMainWindow(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QSize frame = frameSize(window);
    bool frameKnown = !frame.isNull();
#ifdef _WIN32
    // Windows gives a window its frame when it makes it, and never later,
    // so a made window's frame is the one it keeps; under wine its sides
    // can stand a pixel inside the window: the frame is taken as given.
    if (window.testAttribute(Qt::WA_WState_Created)) {
        frame = window.frameGeometry().size() - window.size();
        frameKnown = true;
    }
#endif
    QSize outer = window.size() + (frameKnown ? frame : frameAllowance(window));
    int top = area.y();
    // Larger than the screen's free area (a large scale factor): made to
    // fit, so that its title bar and its edges stay within reach. Without
    // the frame, the window system may put the frame or the window itself
    // where it is moved to: leave room for a frame on either side.
    if (outer.width() > area.width() || outer.height() > area.height()) {
        const QSize room = frameKnown ? frame : 2 * frameAllowance(window);
        window.resize(window.size().boundedTo(area.size() - room));
        outer = window.size() + room;
        if (!frameKnown)
            top += frameAllowance(window).height();
    }
    const int x = area.x() + (area.width() - outer.width()) / 2;
    const int y = area.y() + (area.height() - outer.height()) / 2;
    window.move(std::max(x, area.x()), std::max(y, top));
}

} // namespace ftk
