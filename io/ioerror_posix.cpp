#include "io/ioerror.h"

#include <cerrno>

namespace ftk {

// The four named texts are those the program has always shown for the DOS
// error numbers 2 to 5; the POSIX errors below are the ones that mean the same.
std::string ioErrorText(int err) {
    switch (err) {
    case ENOENT: return "File not found";
    case ENOTDIR:
    case ENAMETOOLONG: return "Invalid filename";
    case EMFILE:
    case ENFILE: return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS: return "File access denied";
    default: return "I/O error " + std::to_string(err);
    }
}

} // namespace ftk
