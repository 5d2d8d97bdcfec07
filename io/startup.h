// What a command-line program settles about its process before it opens
// anything (startup_posix.cpp and startup_win32.cpp).
#pragma once

#include <cstdio>

namespace ftk {

// Opens each of standard input, output and error that the caller left
// closed on /dev/null, so that no file the program opens takes its number
// and receives what was meant for the stream. Reading or writing the
// stream still fails, as on a closed one.
// On Windows also makes the three streams binary, so that nothing
// translates the line ends of records or messages.
void openClosedStandardStreams();

// The arguments the program takes. POSIX: argv as it is. Windows: each
// argument taken from the wide command line as a name (narrowName), which
// the program's files open as the name given, also where it lies outside
// the ANSI code page; the texts of the records take their ANSI form from it
// (argumentText).
void takeCommandLine(int& argc, char**& argv);

// Where a window program prints its answers (--help, --version): standard
// output, or on Windows, where that is no file or pipe, the console the
// program was started from. A window program gets no console of its own
// there, nor a standard output the C library can write: it attaches to its
// parent's console, and started without one (from Explorer) it stays
// without, and no console window opens.
std::FILE* windowProgramOutput();

} // namespace ftk
