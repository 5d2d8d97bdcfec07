#include "io/ioerror.h"

#include <cerrno>
#include <utility>

namespace ftk {

ConversionError::ConversionError(const std::string& text, long line, std::string token)
    : std::runtime_error(text), line_(line), token_(std::move(token)) {}

ConversionError::ConversionError(int systemError, IoSide side)
    : std::runtime_error(ioErrorText(systemError)), line_(0), systemError_(systemError),
      side_(side) {}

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

void throwIoError(int err, IoSide side) { throw ConversionError(err, side); }

} // namespace ftk
