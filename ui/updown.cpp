#include "ui/updown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

#include "engine/realtext.h"
#include "ui/localtext.h"

namespace ftk {

static QToolButton* arrowButton(Qt::ArrowType arrow, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    // What a screen reader calls the arrow, which shows no text.
    button->setAccessibleName(arrow == Qt::UpArrow ? QStringLiteral("Up") : QStringLiteral("Down"));
    button->setAutoRepeat(true);
    // The edit box keeps the focus, as with the system's own spinner.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

UpDown::UpDown(QLineEdit& buddy, int minimum, int maximum, int step, int position, QWidget* parent)
    : QWidget(parent), buddy_(buddy), up_(arrowButton(Qt::UpArrow, this)),
      down_(arrowButton(Qt::DownArrow, this)), minimum_(minimum), maximum_(maximum), step_(step),
      position_(position) {
    setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(down_, &QToolButton::clicked, this, [this] { stepBy(-1); });
    buddy_.installEventFilter(this);
}

void UpDown::stepBy(int count) {
    // Like the system's spinner, start from the number the box holds now
    // when it reads as one, else from the last position.
    int current = position_;
    readInteger(localBytes(buddy_.text()), current);
    const long long wanted =
        static_cast<long long>(current) + static_cast<long long>(count) * step_;
    position_ = static_cast<int>(std::clamp<long long>(wanted, minimum_, maximum_));
    buddy_.setText(QString::number(position_));
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &buddy_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepBy(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDown::resizeEvent(QResizeEvent*) {
    const int upHeight = height() / 2;
    up_->setGeometry(0, 0, width(), upHeight);
    down_->setGeometry(0, upHeight, width(), height() - upHeight);
}

} // namespace ftk
