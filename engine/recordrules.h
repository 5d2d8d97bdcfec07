// Which data records of the input become output records.
#pragma once

#include <string_view>

namespace ftk {

// The magnitude column's raw value marks an observation without a magnitude.
bool IsMissingMag(double magnitude);

// Whether a data token (a sign or none, then digits with at most one
// point) shows by its text alone a magnitude IsMissingMag would not mark,
// one that adding a comparison magnitude of 0 leaves as it is: a digit
// first (no sign, so not -0), and a whole part that is not 99, nor a
// leading zero before more digits (0099.999). Any other must be read.
bool ShowsPresentMag(std::string_view token);

// The record read at the very end of the input is only the empty remainder
// after the last line (trailing blank lines or spaces).
bool IsBlankTail(double jd, double column2, double column3, bool inputAtEnd);

} // namespace ftk
