// Windows only: the attributes of a file by its name.
#pragma once

#include <string>

namespace ftk {

// The attributes of the file named name (FILE_ATTRIBUTE_...), or
// INVALID_FILE_ATTRIBUTES when there is none.
unsigned long attributesOf(const std::string& name);

// The file named name is one the user made read-only. Windows refuses to
// write or replace it by itself; wine run by root does not (root may write
// any file there), so the program asks first and refuses alike.
bool isReadOnlyFile(const std::string& name);

} // namespace ftk
