// Windows only: names between the program's 8-bit strings and the wide
// (UTF-16) API, so that a file whose name lies outside the ANSI code page
// opens all the same.
#pragma once

#include <string>

namespace ftk {

// The wide form of name: name read as UTF-8, or, where it is no UTF-8 (a
// name typed or kept in the ANSI code page, as init.cfg holds them), in the
// ANSI code page.
std::wstring wideName(const std::string& name);

// The UTF-8 form of a wide name (a command-line argument).
std::string utf8Name(const std::wstring& name);

// The ANSI code page's form of a wide text, false where a character of it
// has none.
bool ansiText(const std::wstring& wide, std::string& ansi);

// A wide name as the program's 8-bit names hold it, which wideName reads
// back as the same name: in the ANSI code page where every character of it
// has an ANSI form and those bytes are no UTF-8 of other characters (as
// init.cfg has always kept names), else in UTF-8.
std::string narrowName(const std::wstring& name);

} // namespace ftk
