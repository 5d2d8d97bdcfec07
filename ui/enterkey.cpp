#include "ui/enterkey.h"

#include <QKeyEvent>
#include <QPushButton>

namespace ftk {

namespace {

class EnterPresses : public QObject {
public:
    explicit EnterPresses(QPushButton& button) : QObject(&button), button_(button) {
        button.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &button_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad's Enter comes with the keypad modifier; any other
        // modifier makes it another key.
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // A held key presses the button once, as a held Space does.
        if (!key->isAutoRepeat())
            button_.click();
        return true;
    }

private:
    QPushButton& button_;
};

} // namespace

void pressOnEnter(QPushButton& button) { new EnterPresses(button); }

} // namespace ftk
