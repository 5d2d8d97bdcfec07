// How a complete replacement file takes its target's place, the part of
// ReplacementFile that differs between POSIX (replacement_posix.cpp) and
// Win32 (replacement_win32.cpp).
#pragma once

#include "io/replacement.h"

#include <string>

namespace ftk {

// Renames the closed file at path onto target. With Existing::keep it
// returns false, and removes the file at path, when a file named target is
// there by then. Throws ConversionError when the system refuses.
bool putInPlace(const std::string& path, const std::string& target, Existing existing);

// Makes the rename onto target durable.
void syncFolderOf(const std::string& target);

} // namespace ftk
