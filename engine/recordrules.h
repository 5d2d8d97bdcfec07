// Which data records of the input become output records.
#pragma once

namespace ftk {

// The magnitude column's raw value marks an observation without a magnitude.
bool IsMissingMag(double magnitude);

// The record read at the very end of the input is only the empty remainder
// after the last line (trailing blank lines or spaces).
bool IsBlankTail(double jd, double column2, double column3, bool inputAtEnd);

} // namespace ftk
