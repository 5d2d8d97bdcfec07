// The output record and the conversion of one data file.
#pragma once

#include <string>

namespace ftk {

// text unchanged when longer than width, else padded with spaces to width.
std::string PadTo(const std::string& text, std::size_t width);

// One output record, without its line end.
std::string FormatRecord(const std::string& starName, const std::string& observerAbbrev,
                         const std::string& comparison, double jd, double magnitude,
                         double stdDev, const std::string& filter);

// The magnitude column's raw value marks an observation without a magnitude.
bool IsMissingMag(double magnitude);

// Converts inputPath into outputPath. Returns false with one of the four
// refusal messages; throws ConversionError for bad data or refused I/O.
// magColumn and errorColumn are 2..13 (column 1 is the Julian Date).
bool ConvertFile(const std::string& inputPath, const std::string& outputPath,
                 const std::string& starName, const std::string& observerAbbrev,
                 const std::string& comparison, const std::string& filter,
                 double comparisonMag, int magColumn, int errorColumn,
                 std::string& message, int& omitted);

} // namespace ftk
