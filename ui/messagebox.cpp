#include "ui/messagebox.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>

#include "ui/ontop.h"
#include "ui/placement.h"

namespace ftk {

// The program's texts end lines with a lone CR; the label breaks at LF.
static QString displayText(QString text) {
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

MessageBox::MessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                       bool yesNo) {
    // As the system's boxes do, a box comes above every window of the
    // program, the help window that stays on top included: else the program
    // would wait for an answer to a box hidden behind it.
    if (windowOnTopShown())
        setWindowFlag(Qt::WindowStaysOnTopHint);
    keepCentred(*this);
    setIcon(icon);
    setWindowTitle(title);
    setTextFormat(Qt::PlainText);
    setText(displayText(text));
    if (yesNo) {
        yes_ = addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
        no_ = addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        setDefaultButton(yes_);
        setEscapeButton(no_);
    } else {
        ok_ = addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        setDefaultButton(ok_);
        setEscapeButton(ok_);
    }
}

Answer MessageBox::ask() {
    closedByFrame_ = false;
    exec();
    if (closedByFrame_)
        return Answer::closed;
    if (yes_ && clickedButton() == yes_)
        return Answer::yes;
    if (no_ && clickedButton() == no_)
        return Answer::no;
    return Answer::ok;
}

void MessageBox::closeEvent(QCloseEvent* event) {
    // QMessageBox turns a close into a click on the escape button; remember
    // that it was the close so ask() does not report it as No.
    closedByFrame_ = true;
    QMessageBox::closeEvent(event);
}

void MessageBox::keyPressEvent(QKeyEvent* event) {
    const bool plain =
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && yes_ && event->key() == Qt::Key_Y) {
        yes_->click();
        return;
    }
    if (plain && no_ && event->key() == Qt::Key_N) {
        no_->click();
        return;
    }
    QMessageBox::keyPressEvent(event);
}

// The width a window manager's title bar needs to show title whole: the
// title in the system's title font in bold, beside an icon and three
// buttons, each about as wide as the bar is high, and some space around
// each.
static int titleBarWidth(const QString& title) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int barHeight = metrics.height() + 8;
    return metrics.horizontalAdvance(title) + 5 * barHeight;
}

bool MessageBox::event(QEvent* event) {
    const bool handled = QMessageBox::event(event);
    // QMessageBox sets its size when shown and on every layout request, for
    // its text and buttons alone: widen it for its title each time.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::LayoutRequest) && isVisible()) {
        const int titleWidth = titleBarWidth(windowTitle());
        if (width() < titleWidth) {
            setFixedWidth(titleWidth);
            centreOnScreen(*this);
        }
    }
    return handled;
}

void MessageBox::showEvent(QShowEvent* event) {
    // The box takes its size here: centre it at that size.
    QMessageBox::showEvent(event);
    centreOnScreen(*this);
    if (defaultButton())
        defaultButton()->setFocus();
}

static QMessageBox::Icon iconOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::warning: return QMessageBox::Warning;
    case MessageKind::confirmation: return QMessageBox::Question;
    case MessageKind::error: break;
    }
    return QMessageBox::Critical;
}

static QString titleOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::warning: return QStringLiteral("Warning");
    case MessageKind::confirmation: return QStringLiteral("Confirm");
    case MessageKind::error: break;
    }
    return QStringLiteral("Error");
}

Answer showMessage(MessageKind kind, const QString& text) {
    MessageBox box(iconOf(kind), titleOf(kind), text, kind != MessageKind::error);
    return box.ask();
}

void showStopBox(const QString& title, const QString& text) {
    MessageBox box(QMessageBox::Critical, title, text, false);
    box.ask();
}

} // namespace ftk
