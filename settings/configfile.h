// How init.cfg is replaced by its new text, the part of SaveConfig that
// differs between POSIX (configfile_posix.cpp) and Win32
// (configfile_win32.cpp).
#pragma once

#include <string>

namespace ftk {

// Puts text in the place of the file at path once it is complete and on
// disk, the old file's attributes (POSIX: its mode and, for root, its
// owner) carried over; where the folder takes no new file but the old file
// may be written, it is written in place. false when it cannot be created
// or the old one is read-only; throws ConversionError (I/O error) when a
// write fails after that.
bool replaceConfigFile(const std::string& path, const std::string& text);

} // namespace ftk
