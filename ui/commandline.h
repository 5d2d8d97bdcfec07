// What the window program answers on its command line before it opens any
// window: --version and --help. Everything else is left to Qt, which reads
// its own options (-platform, -display, ...).
#pragma once

#include <string>

namespace ftk {

// When an argument is --version or --help, the version line or the help:
// the program prints it and ends with status 0, without needing a display.
// Otherwise empty.
std::string informationAnswer(int argc, const char* const* argv);

} // namespace ftk
