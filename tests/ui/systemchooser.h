// Windows: the system's own file dialog, which a QFileDialog opens in its
// place there (it is no Qt window), found, read and answered through the
// system's messages, as a user's keys and clicks reach it.
#pragma once

#include <QString>
#include <QStringList>

struct SeenChooser;

namespace systemchooser {

// The shown dialog of the system's that this thread opened last (the file
// dialog, or a box over it), as an opaque handle; 0 when none is shown.
quintptr shown();

// The title of a dialog.
QString title(quintptr dialog);

// What dialog shows: its title, filters, file-name box, whether it stays
// on top; when awaited is given, whether its list comes to show that name.
void read(quintptr dialog, const QString& awaited, SeenChooser& seen);

// Puts name into dialog's file-name box, pasted whole or typed key by key,
// and presses Open (Enter, when typed); an empty name presses Cancel (No
// in a box).
void answer(quintptr dialog, QString name, bool typed);

} // namespace systemchooser
