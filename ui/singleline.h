// Single-line fields, as the system's edit boxes keep them: never a line
// break or a NUL in the text.
#pragma once

class QLineEdit;

namespace ftk {

// Keeps field's text to one line: a text put in (pasted, typed or set by
// the program) keeps what comes before its first CR, LF or NUL, and the
// field's text after the place it went in stays as it was.
void keepOneLine(QLineEdit& field);

} // namespace ftk
