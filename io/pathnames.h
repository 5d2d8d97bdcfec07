// File names as std::filesystem paths and back, their bytes meaning what
// they meant (pathnames_posix.cpp, pathnames_win32.cpp): on POSIX a name is
// its bytes; on Windows it is UTF-8 or an ANSI text, which the library's
// own conversion of a std::string (the C locale's) misreads.
#pragma once

#include <filesystem>
#include <string>

namespace ftk {

std::filesystem::path pathOf(const std::string& name);

// The name of path with the system's separators, and with "/" (generic).
// Windows: as the command line's arguments are (narrowName), which pathOf
// reads back as the same path.
std::string nameOf(const std::filesystem::path& path);
std::string genericNameOf(const std::filesystem::path& path);

} // namespace ftk
