// What the command line's start differs in between POSIX (startup_posix.cpp)
// and Windows (startup_win32.cpp): the arguments the program takes, and
// standard output and error.
#pragma once

namespace ftkcli {

// Called first in main. POSIX: argv as it is. Windows: each argument taken
// from the wide command line, in the ANSI code page where it fits (the
// 8-bit texts of the records are ANSI texts), else in UTF-8, which the
// program's file names take as well, so that a file whose name lies outside
// the ANSI code page opens; standard output and error are made binary, so
// that nothing translates the line ends of records or messages.
void prepareStart(int& argc, char**& argv);

} // namespace ftkcli
