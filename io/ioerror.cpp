/*
 * Builds ConversionError for data errors, located by line and token, and for refused reads or
 * writes, worded by ioErrorText.
 */
#include "io/ioerror.h"

#include <utility>

namespace ftk {

ConversionError::ConversionError(const std::string& text, std::int64_t line, std::string token)
    : std::runtime_error(text), line_(line), token_(std::move(token)) {}

ConversionError::ConversionError(int systemError, IoSide side)
    : std::runtime_error(ioErrorText(systemError)), line_(0), systemError_(systemError),
      side_(side) {}

void throwIoError(int err, IoSide side) { throw ConversionError(err, side); }

} // namespace ftk
