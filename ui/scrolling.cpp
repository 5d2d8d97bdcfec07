#include "ui/scrolling.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace ftk {

namespace {

// Room left beyond the last controls when they are scrolled to the end,
// and around a control scrolled into sight.
constexpr int kMargin = 8;
constexpr int kWheelStep = 20;

class Scroller : public QObject {
public:
    explicit Scroller(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* now) { bringIntoSight(now); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_)
            return false;
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LayoutRequest: fit(); break;
        case QEvent::Wheel:
            // A wheel turned over the window, or over a control that does
            // not take it, scrolls the window.
            if (QScrollBar* bar = shownBar()) {
                QCoreApplication::sendEvent(bar, event);
                return true;
            }
            break;
        default: break;
        }
        return false;
    }

private:
    // The window's own controls, which scroll: not its bars, nor the
    // windows it owns (the choosers).
    QList<QWidget*> controls() const {
        QList<QWidget*> found;
        for (QWidget* child : window_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow() && child != vertical_ && child != horizontal_)
                found << child;
        }
        return found;
    }

    // The room the controls take from the window's corner, unscrolled.
    QSize reach() const {
        QRect room;
        for (const QWidget* control : controls()) {
            if (!control->isHidden())
                room |= control->geometry();
        }
        room.translate(offset_);
        return {std::max(0, room.right() + 1), std::max(0, room.bottom() + 1)};
    }

    QScrollBar* bar(QScrollBar*& bar, Qt::Orientation orientation) {
        if (!bar) {
            bar = new QScrollBar(orientation, &window_);
            bar->setObjectName(orientation == Qt::Vertical ? QStringLiteral("verticalScrollBar")
                                                           : QStringLiteral("horizontalScrollBar"));
            // Tab keeps walking the window's controls alone.
            bar->setFocusPolicy(Qt::NoFocus);
            bar->setSingleStep(kWheelStep);
            connect(bar, &QScrollBar::valueChanged, this, [this] { scrollToBars(); });
        }
        return bar;
    }

    QScrollBar* shownBar() const {
        if (vertical_ && vertical_->isVisible())
            return vertical_;
        if (horizontal_ && horizontal_->isVisible())
            return horizontal_;
        return nullptr;
    }

    // Shows the bars the window's size needs, each taking room from the
    // other's direction, and keeps the controls scrolled within range.
    void fit() {
        const QSize reached = reach();
        const QSize size = window_.size();
        const int thickness = window_.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        bool across = size.width() < reached.width();
        bool down = size.height() < reached.height();
        down = down || (across && size.height() - thickness < reached.height());
        across = across || (down && size.width() - thickness < reached.width());
        const QSize view(size.width() - (down ? thickness : 0),
                         size.height() - (across ? thickness : 0));
        const QSize content = reached + QSize(kMargin, kMargin);
        if (down || vertical_)
            place(bar(vertical_, Qt::Vertical), down,
                  QRect(view.width(), 0, thickness, view.height()),
                  content.height() - view.height(), view.height());
        if (across || horizontal_)
            place(bar(horizontal_, Qt::Horizontal), across,
                  QRect(0, view.height(), view.width(), thickness), content.width() - view.width(),
                  view.width());
        scrollToBars();
    }

    static void place(QScrollBar* bar, bool shown, QRect where, int range, int page) {
        bar->setGeometry(where);
        bar->setRange(0, shown ? std::max(0, range) : 0);
        bar->setPageStep(page);
        bar->setVisible(shown);
        bar->raise();
    }

    // Moves the controls to where the bars have scrolled them.
    void scrollToBars() {
        const QPoint to(horizontal_ ? horizontal_->value() : 0, vertical_ ? vertical_->value() : 0);
        const QPoint by = offset_ - to;
        if (by.isNull())
            return;
        for (QWidget* control : controls())
            control->move(control->pos() + by);
        offset_ = to;
    }

    // Scrolls the window until widget, one of its controls, is in sight.
    void bringIntoSight(QWidget* widget) {
        if (!widget || widget->window() != &window_ || !shownBar())
            return;
        const QRect place(widget->mapTo(&window_, QPoint(0, 0)), widget->size());
        const auto follow = [](QScrollBar* bar, int start, int end, int viewEnd) {
            if (!bar || !bar->isVisible())
                return;
            if (end + kMargin > viewEnd)
                bar->setValue(bar->value() + end + kMargin - viewEnd);
            else if (start - kMargin < 0)
                bar->setValue(bar->value() + start - kMargin);
        };
        const int viewBottom =
            horizontal_ && horizontal_->isVisible() ? horizontal_->y() : window_.height();
        const int viewRight =
            vertical_ && vertical_->isVisible() ? vertical_->x() : window_.width();
        follow(vertical_, place.top(), place.bottom() + 1, viewBottom);
        follow(horizontal_, place.left(), place.right() + 1, viewRight);
    }

    QWidget& window_;
    QScrollBar* vertical_ = nullptr;
    QScrollBar* horizontal_ = nullptr;
    QPoint offset_; // how far the controls are scrolled
};

} // namespace

void scrollWhenCut(QWidget& window) { new Scroller(window); }

} // namespace ftk
