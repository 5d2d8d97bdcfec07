// Failures that end a conversion or a settings read or write at once, with
// their texts.
#pragma once

#include <stdexcept>
#include <string>

namespace ftk {

// An unexpected failure: a data token that is not a number, a number beyond
// the double range, or a read or write the operating system refused.
// what() is the user-facing text; line() (1-based, 0 when unknown) and
// token() locate data errors for the command-line converter.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const std::string& text, long line = 0, std::string token = {});
    long line() const noexcept { return line_; }
    const std::string& token() const noexcept { return token_; }

private:
    long line_;
    std::string token_;
};

inline constexpr const char* kInvalidNumericInput = "Invalid numeric input";
inline constexpr const char* kFloatingPointOverflow = "Floating point overflow";
// The text both front ends show for std::bad_alloc, from whichever thread.
inline constexpr const char* kOutOfMemory = "Out of memory";

// The text for a refused read or write with system error number err:
// "File not found", "Invalid filename", "Too many open files",
// "File access denied", or "I/O error N".
std::string ioErrorText(int err);

// Throws ConversionError(ioErrorText(err)).
[[noreturn]] void throwIoError(int err);

} // namespace ftk
