// Reading numbers from text: real text (data tokens, the comparison magnitude)
// and integer text (column numbers typed into fields).
#pragma once

#include "engine/decimalshortcut.h" // decimalByShortcut

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ftk {

enum class ReadStatus { ok, notANumber, overflow };

// The most digits whose integer is always gathered exactly: any 19 digits
// fit in 64 bits. Only a number with no more may take a shortcut.
inline constexpr int kMaxExactDigits = 19;

// Reads real text: an optional sign, digits with an optional point (either
// run may be empty, so "." reads 0), an optional exponent; nothing may
// follow. Leading spaces are skipped only when skipLeadingSpaces is set
// (fields allow them, data tokens hold none). The digits are gathered and
// scaled once by a power of ten in 64-bit-significand extended precision,
// then rounded to double. A value beyond the double range is overflow.
// value is written only on ok.
ReadStatus readReal(std::string_view text, double& value, bool skipLeadingSpaces = false);

// readReal without its shortcuts: every number goes through the extended
// arithmetic. The shortcuts are proven to give the same doubles; tests use
// this to check them.
ReadStatus readRealExtended(std::string_view text, double& value, bool skipLeadingSpaces = false);

// The status readReal would return for a data token (no leading spaces),
// without converting it where the result cannot be in doubt: a token with
// no exponent and at most 308 digits is never too large.
ReadStatus checkReal(std::string_view token);

// The value of a token the scanner found plain (a sign or none, then
// digits with at most one point, at most 64 bytes): it always reads, and
// is never beyond the double range.
double plainTokenValue(std::string_view token);

// Reads integer text: leading spaces, an optional sign, one or more digits,
// the value fitting in a signed 32-bit integer, nothing after. Returns false
// when it does not read; value is written only on success.
bool readInteger(std::string_view text, int& value);

} // namespace ftk
