// The rules on a conversion's fields that the window and the command line
// share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ftk {

// The magnitude column: its standard deviation is in the next one, so the
// last data column (13) is never the magnitude's.
inline constexpr int kFirstMagColumn = 2;
inline constexpr int kLastMagColumn = 12;
// The window accepts columns 2 to 6 and steps through 2, 4 and 6.
inline constexpr int kLastWindowMagColumn = 6;
inline constexpr int kWindowMagColumnStep = 2;

// The standard deviation's column for the magnitude's.
constexpr int errorColumnOf(int magColumn) { return magColumn + 1; }

// The longest star's name and observer's abbreviation, in bytes: each
// fills its record field of 10 columns. The manual page reads the number
// here.
inline constexpr std::size_t kMaxNameBytes = 10;

// The observer's abbreviation converted and saved when none is given.
inline constexpr const char* kDefaultObserver = "--";

// A text that goes into a record as it is (a name, the comparison, the
// filter) holds no CR, LF or NUL byte: each would split the record, or cut
// its text short for a reader of the file.
bool isRecordText(std::string_view text);

// Reads the comparison magnitude as real text, leading spaces allowed.
// false when it is not a number; a value beyond the double range throws
// ConversionError ("Floating point overflow"), the same failure as a data
// token's.
bool readComparisonMag(std::string_view text, double& value);

} // namespace ftk
