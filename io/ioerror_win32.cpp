#include "io/ioerror.h"

#include <windows.h>

namespace ftk {

// The four named texts are those the program has always shown for the
// system's error numbers 2 to 5; a file another program holds is told in
// words too, as the one fault on Windows that an observer mends by closing
// that program.
std::string ioErrorText(int err) {
    switch (err) {
    case ERROR_FILE_NOT_FOUND: return "File not found";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE: return "Invalid filename";
    case ERROR_TOO_MANY_OPEN_FILES: return "Too many open files";
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return "File access denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "File in use by another program";
    default: return "I/O error " + std::to_string(err);
    }
}

} // namespace ftk
