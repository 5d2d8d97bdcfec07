// A command-line argument that is a text of the records, not a file name
// (argumenttext_posix.cpp, argumenttext_win32.cpp).
#pragma once

#include <string>

namespace ftk {

// The text of argument as the records take it. POSIX: the argument as it
// is. Windows: in the ANSI code page where every character of it has an
// ANSI form (the 8-bit texts of the records are ANSI texts, as the window
// writes them), else the argument as it is; the argument being a name's
// form of the wide command line (narrowName), which may be UTF-8 where the
// ANSI bytes are.
std::string argumentText(const std::string& argument);

} // namespace ftk
