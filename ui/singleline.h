// Single-line fields, as the system's edit boxes keep them: what is typed
// or pasted into one is one line of text.
#pragma once

class QLineEdit;
class QString;

namespace ftk {

// Keeps what goes into field by typing or pasting to one line of text: of
// a text put in, what comes before its first CR, LF or NUL, less its other
// control bytes (1 to 31 and 127), which no record or settings line could
// hold as typed and the field would show as blanks. The field's text
// around the place it went in stays as it was.
void keepOneLine(QLineEdit& field);

// Puts text into field as it is, up to a NUL (which ends a name for the
// system): a value loaded from init.cfg or a file's name shows in full,
// line breaks included.
void setWholeText(QLineEdit& field, const QString& text);

} // namespace ftk
