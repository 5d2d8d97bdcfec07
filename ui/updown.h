// An up-down spinner attached to the right edge of an edit box: its arrows,
// and the Up and Down keys in the edit box, step the number in the box
// between a minimum and a maximum, without wrapping, and rewrite the box.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace ftk {

class UpDown : public QWidget {
public:
    UpDown(QLineEdit& buddy, int minimum, int maximum, int step, int position, QWidget* parent);

    // Steps by count steps (negative: down) from the number in the box.
    void stepBy(int count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit& buddy_;
    QToolButton* up_;
    QToolButton* down_;
    int minimum_;
    int maximum_;
    int step_;
    int position_;
};

} // namespace ftk
