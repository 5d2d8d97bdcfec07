// The program's modal message boxes: error, warning and confirmation, each
// centred on the screen, and the box of the application's error report.
#pragma once

#include <QMessageBox>
#include <QString>

namespace ftk {

enum class MessageKind {
    error,       // "Error", stop icon, "OK"
    warning,     // "Warning", exclamation icon, "&Yes" / "&No"
    confirmation // "Confirm", question icon, "&Yes" / "&No"
};

// How a box was answered. closed: its title-bar close button, which is
// neither Yes nor No (Esc answers No in a Yes/No box).
enum class Answer { ok, yes, no, closed };

// Shows a modal box of that kind; a CR in text starts a new line.
Answer showMessage(MessageKind kind, const QString& text);

// Shows a modal stop-icon box with an "OK" button and the given title.
void showStopBox(const QString& title, const QString& text);

// The box behind showMessage: tells the close button apart from Esc and No,
// answers the Y and N keys, is wide enough for its title, and centres
// itself on the screen when shown.
class MessageBox : public QMessageBox {
public:
    MessageBox(QMessageBox::Icon icon, const QString& title, const QString& text, bool yesNo);

    // Runs the box modally and returns its answer.
    Answer ask();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* yes_ = nullptr;
    QPushButton* no_ = nullptr;
    QPushButton* ok_ = nullptr;
    bool closedByFrame_ = false;
};

} // namespace ftk
