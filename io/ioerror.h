// Failures that end a conversion or a settings read or write at once, with
// their texts.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ftk {

// Which of a run's files a refused read or write was on, for a message that
// names it.
enum class IoSide { unknown, input, output };

// An unexpected failure: a data token that is not a number, a number beyond
// the double range, or a read or write the operating system refused.
// what() is the user-facing text; line() (1-based, 0 when unknown) and
// token() locate data errors for the command-line converter; systemError()
// (0 for a data error) and side() tell it which file and why for a refused
// read or write.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const std::string& text, std::int64_t line = 0,
                             std::string token = {});
    // A refused read or write: the text is ioErrorText(systemError).
    ConversionError(int systemError, IoSide side);
    std::int64_t line() const noexcept { return line_; }
    const std::string& token() const noexcept { return token_; }
    int systemError() const noexcept { return systemError_; }
    IoSide side() const noexcept { return side_; }

private:
    std::int64_t line_; // a streamed input may have more lines than a 32-bit long counts
    std::string token_;
    int systemError_ = 0;
    IoSide side_ = IoSide::unknown;
};

inline constexpr const char* kInvalidNumericInput = "Invalid numeric input";
inline constexpr const char* kFloatingPointOverflow = "Floating point overflow";
// The text both front ends show for std::bad_alloc, from whichever thread.
inline constexpr const char* kOutOfMemory = "Out of memory";

// The text for a refused read or write with system error number err (errno
// on POSIX, GetLastError's code on Windows; given with the system's file
// calls, in systemfiles_posix.cpp and systemfiles_win32.cpp): "File not found", "Invalid
// filename", "Too many open files", "File access denied", on Windows also
// "File in use by another program" and "Disk full", or "I/O error N".
std::string ioErrorText(int err);

// Throws ConversionError(err, side).
[[noreturn]] void throwIoError(int err, IoSide side = IoSide::unknown);

} // namespace ftk
