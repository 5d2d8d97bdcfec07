// The help window: explains the four text fields of the main window's
// " Needed Info " group box. Closing it only hides it.
#pragma once

#include <QWidget>

class QPlainTextEdit;

class TInfo : public QWidget {
    Q_OBJECT

public:
    explicit TInfo(QWidget* parent = nullptr);

    // Keeps Memo1 filling the client area.
    void FormResize();

    QPlainTextEdit* Memo1;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

extern TInfo* Info;
