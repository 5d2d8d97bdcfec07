// What the window program answers on its command line before it opens any
// window: --version and --help. Everything else is left to Qt, which reads
// its own options (-platform, -display, ...).
#pragma once

#include <cstdio>

namespace ftk {

// When an argument is --version or --help, prints the version or the help
// to out and returns true: the program then ends with status 0, without
// needing a display. Otherwise prints nothing and returns false.
bool answeredInformation(int argc, const char* const* argv, std::FILE* out);

} // namespace ftk
