// What a command-line program settles about its process before it opens
// anything (startup_posix.cpp and startup_win32.cpp).
#pragma once

namespace ftk {

// Opens each of standard input, output and error that the caller left
// closed on /dev/null, so that no file the program opens takes its number
// and receives what was meant for the stream. Reading or writing the
// stream still fails, as on a closed one.
// On Windows also makes the three streams binary, so that nothing
// translates the line ends of records or messages.
void openClosedStandardStreams();

// The arguments the program takes. POSIX: argv as it is. Windows: each
// argument taken from the wide command line, in the ANSI code page where it
// fits (the 8-bit texts of the records are ANSI texts), else in UTF-8,
// which the program's file names take as well, so that a file whose name
// lies outside the ANSI code page opens.
void takeCommandLine(int& argc, char**& argv);

} // namespace ftk
