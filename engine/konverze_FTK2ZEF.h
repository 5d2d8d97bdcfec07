// The output record and the conversion of one data file.
#pragma once

#include <cstddef>
#include <string>

namespace ftk {

// What ConvertFile reports: its text on success, and its four refusals.
inline constexpr const char* kAllDone = "All done successfully...";
inline constexpr const char* kStarNameTooLong = "Star's name is too long! (max. 10 char.)";
inline constexpr const char* kObserverTooLong =
    "Observer's abbreviation is too long! (max. 10 char.)";
inline constexpr const char* kCannotOpenInput = "Cannot open the input file!";
inline constexpr const char* kCannotCreateOutput = "Cannot create the output file!";

// text unchanged when longer than width, else padded with spaces to width.
std::string PadTo(const std::string& text, std::size_t width);

// One output record, without its line end.
std::string FormatRecord(const std::string& starName, const std::string& observerAbbrev,
                         const std::string& comparison, double jd, double magnitude, double stdDev,
                         const std::string& filter);

// The magnitude column's raw value marks an observation without a magnitude.
bool IsMissingMag(double magnitude);

// The record read at the very end of the input is only the empty remainder
// after the last line (trailing blank lines or spaces).
bool IsBlankTail(double jd, double column2, double column3, bool inputAtEnd);

// Converts inputPath into outputPath. Returns false with one of the four
// refusal messages; throws ConversionError for bad data or refused I/O.
// magColumn and errorColumn are 2..13 (column 1 is the Julian Date).
bool ConvertFile(const std::string& inputPath, const std::string& outputPath,
                 const std::string& starName, const std::string& observerAbbrev,
                 const std::string& comparison, const std::string& filter, double comparisonMag,
                 int magColumn, int errorColumn, std::string& message, int& omitted);

// ConvertFile into outputFd, already open for writing (standard output, a
// pipe); outputFd stays open. The same refusals, with "Cannot create the
// output file!" when outputFd writes into the input file itself.
bool ConvertFileToDescriptor(const std::string& inputPath, int outputFd,
                             const std::string& starName, const std::string& observerAbbrev,
                             const std::string& comparison, const std::string& filter,
                             double comparisonMag, int magColumn, int errorColumn,
                             std::string& message, int& omitted);

} // namespace ftk
