// The two files of a conversion: the input opened for reading, the output
// created without ever destroying the input.
#pragma once

#include "io/fileidentity.h"

#include <string>

namespace ftk {

// A descriptor open for reading, or -1 (missing, unreadable, or a folder)
// with error telling why (EISDIR for a folder; ERROR_ACCESS_DENIED on
// Windows). Others may read it but not write it while it is open.
int openInputFile(const std::string& path, int& error);

// A descriptor open for writing, emptied when it is a regular file, or -1
// when it cannot be created (error tells why) or names the file open as
// inputFd (any spelling, a symbolic or a hard link; error 0). The existing
// file is never truncated before that test.
int createOutputFile(const std::string& path, int inputFd, int& error);

} // namespace ftk
