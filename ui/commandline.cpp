/*
 * Looks through the command line for the two options that are answered with text alone, and
 * returns that text for the caller to print.
 */
#include "ui/commandline.h"

#include <cstring>

#include "engine/version.h"

namespace ftk {

namespace {

const char* const kHelp =
    "Usage: FTK2ZEF [--help | --version]\n"
    "Converts Fotrakon data files into ZEFORA records in a window. The fields\n"
    "are kept in init.cfg in the folder the program is started in.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Qt reads its own options, such as -platform NAME. Many files are\n"
    "converted from the command line with ftk2zef-convert.\n";

} // namespace

std::string informationAnswer(int argc, const char* const* argv) {
    // Starts at 1 to skip the program's name. The first match decides: "--help --version" gives
    // the help.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0)
            return std::string("FTK2ZEF ") + programVersion() + "\n";
        if (std::strcmp(argv[i], "--help") == 0)
            return kHelp;
    }
    // Empty tells the caller to go on and open the window.
    return {};
}

} // namespace ftk
