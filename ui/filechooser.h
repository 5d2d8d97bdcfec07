// The window's two file choosers: on Windows the system's own file dialog,
// elsewhere Qt's, each run into the field it fills.
#pragma once

class QFileDialog;
class QLineEdit;
class QString;
class QWidget;

namespace ftk {

// A chooser named name (the tests find it so) with that title and the
// window's two filters, "All Files (*.*)" and "Data Files (*.dat)", which
// takes names that do not exist yet and asks nothing about an existing one.
QFileDialog* fileChooser(QWidget* parent, const char* name, const QString& title);

// Runs dialog, above a help window that stays on top; a pick goes into
// field, and the process's current directory follows its folder. As with
// the system's chooser, the first run opens in the current directory, a
// later one in the folder of the dialog's own previous pick, with that
// pick in its file-name box. The listing shows every file as it is now.
void pickInto(QFileDialog& dialog, QLineEdit& field);

} // namespace ftk
