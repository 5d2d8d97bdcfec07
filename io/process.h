// The process a program runs as: the standard streams it starts with and
// writes its messages on, and its command line. One interface over POSIX
// (process_posix.cpp) and Win32 (process_win32.cpp).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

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

// The text of a command-line argument that is a text of the records, not a
// file name. POSIX: the argument as it is. Windows: in the ANSI code page
// where every character of it has an ANSI form (the 8-bit texts of the
// records are ANSI texts, as the window writes them), else the argument as
// it is; the argument being a name's form of the wide command line
// (narrowName), which may be UTF-8 where the ANSI bytes are.
std::string argumentText(const std::string& argument);

// Writes text on standard error, whole where the stream takes it; errno is
// kept. A message is no part of a run's work, so a stream that does not
// take it (closed, full, a pipe whose reader has gone) loses it and changes
// nothing else: it never ends the program by SIGPIPE, and never fails the
// run.
void writeToStandardError(std::string_view text);

// Where a window program prints its answers (--help, --version): standard
// output, or on Windows, where that is no file or pipe, the console the
// program was started from. A window program gets no console of its own
// there, nor a standard output the C library can write: it attaches to its
// parent's console, and started without one (from Explorer) it stays
// without, and no console window opens.
std::FILE* windowProgramOutput();

} // namespace ftk
