// The output record and the conversion of one data file.
#pragma once

#include "prevJDUT.h"

#include <string>

namespace ftk {

// text unchanged when longer than width, else padded with spaces to width.
std::string PadTo(const std::string& text, std::size_t width);

// One output record, without its line end.
std::string FormatRecord(const std::string& starName, const std::string& observerAbbrev,
                         const std::string& comparison, double jd, double magnitude,
                         double stdDev, const std::string& filter);

// The texts of a record that stay the same for a whole run, laid out once,
// and the calendar date of the last day written (one night's observations
// share it, and the calendar steps cost several divisions).
struct RecordFrame {
    std::string star;      // padded to 10
    std::string observer;  // padded to 10
    std::string tail;      // " ", the comparison, " CCD+", the filter
    double dayNumber;      // of date; NaN before the first record
    CalendarDate date;
    std::string dayText;   // unused: the day text is now built on the stack
    // The date's year and month with their separators ("2002-03-"), with
    // room to copy it as one fixed-size piece.
    char yearMonth[32];
    unsigned char yearMonthSize;
};

RecordFrame MakeRecordFrame(const std::string& starName, const std::string& observerAbbrev,
                            const std::string& comparison, const std::string& filter);

// FormatRecord appended to out, without allocation once out and the frame
// have grown.
void AppendRecord(std::string& out, RecordFrame& frame, double jd, double magnitude,
                  double stdDev);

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
                 const std::string& comparison, const std::string& filter,
                 double comparisonMag, int magColumn, int errorColumn,
                 std::string& message, int& omitted);

} // namespace ftk

namespace ftk {

// ConvertFile into outputFd, already open for writing (standard output, a
// pipe); outputFd stays open. The same refusals, with "Cannot create the
// output file!" when outputFd writes into the input file itself.
bool ConvertFileToDescriptor(const std::string& inputPath, int outputFd,
                             const std::string& starName, const std::string& observerAbbrev,
                             const std::string& comparison, const std::string& filter,
                             double comparisonMag, int magColumn, int errorColumn,
                             std::string& message, int& omitted);

} // namespace ftk
