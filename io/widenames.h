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

// A wide text in the ANSI code page where every character of it has an
// ANSI form (the 8-bit texts of the records are ANSI texts), else in UTF-8,
// which wideName reads back.
std::string narrowName(const std::wstring& name);

} // namespace ftk
