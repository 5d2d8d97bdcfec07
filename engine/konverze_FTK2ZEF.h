// The conversion of one data file into ZEFORA records, and the record's
// layout it writes them in.
#pragma once

#include "piecepipeline.h"
#include "recordlayout.h"

#include <string>

namespace ftk {

// What ConvertFile reports: its text on success, and its four refusals.
inline constexpr const char* kAllDone = "All done successfully...";
inline constexpr const char* kStarNameTooLong = "Star's name is too long! (max. 10 char.)";
inline constexpr const char* kObserverTooLong =
    "Observer's abbreviation is too long! (max. 10 char.)";
inline constexpr const char* kCannotOpenInput = "Cannot open the input file!";
inline constexpr const char* kCannotCreateOutput = "Cannot create the output file!";

// The magnitude column's raw value marks an observation without a magnitude.
bool IsMissingMag(double magnitude);

// The record read at the very end of the input is only the empty remainder
// after the last line (trailing blank lines or spaces).
bool IsBlankTail(double jd, double column2, double column3, bool inputAtEnd);

// Converts inputPath into outputPath. Returns false with one of the four
// refusal messages (omitted then keeps its value); throws ConversionError
// for bad data or refused I/O. magColumn and errorColumn are 2..13 (column
// 1 is the Julian Date).
bool ConvertFile(const std::string& inputPath, const std::string& outputPath,
                 const std::string& starName, const std::string& observerAbbrev,
                 const std::string& comparison, const std::string& filter, double comparisonMag,
                 int magColumn, int errorColumn, std::string& message, int& omitted);

// The same, run with tuning instead of the defaults.
bool ConvertFile(const std::string& inputPath, const std::string& outputPath,
                 const std::string& starName, const std::string& observerAbbrev,
                 const std::string& comparison, const std::string& filter, double comparisonMag,
                 int magColumn, int errorColumn, std::string& message, int& omitted,
                 const PipelineTuning& tuning);

// The refusals that come before any file is touched: false, with the
// message, when the star's name or the observer's abbreviation is too long.
bool NamesFit(const std::string& starName, const std::string& observerAbbrev, std::string& message);

// ConvertFile from inputFd, already open for reading (standard input, a
// descriptor the caller opened), into outputFd, already open for writing;
// both stay open. The same refusals but for the input's opening, with
// "Cannot create the output file!" when outputFd writes into the input.
bool ConvertDescriptors(int inputFd, int outputFd, const std::string& starName,
                        const std::string& observerAbbrev, const std::string& comparison,
                        const std::string& filter, double comparisonMag, int magColumn,
                        int errorColumn, std::string& message, int& omitted,
                        const PipelineTuning& tuning = {});

// ConvertFile into outputFd, already open for writing (standard output, a
// pipe); outputFd stays open. The same refusals, with "Cannot create the
// output file!" when outputFd writes into the input file itself.
bool ConvertFileToDescriptor(const std::string& inputPath, int outputFd,
                             const std::string& starName, const std::string& observerAbbrev,
                             const std::string& comparison, const std::string& filter,
                             double comparisonMag, int magColumn, int errorColumn,
                             std::string& message, int& omitted, const PipelineTuning& tuning = {});

} // namespace ftk
