// The conversion of one data file into ZEFORA records, and the record's
// layout it writes them in.
#pragma once

#include "engine/piecepipeline.h"
#include "engine/recordlayout.h"

#include <cstdint>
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
// for bad data or refused I/O, std::bad_alloc when memory runs out.
// magColumn and errorColumn are 2..13 (column 1 is the Julian Date). A
// count beyond the int's range is given as its largest value: the
// std::int64_t overloads give every count.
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

// The same, with the count of any size, telling the observer, when given,
// of the records written.
bool ConvertFile(const std::string& inputPath, const std::string& outputPath,
                 const std::string& starName, const std::string& observerAbbrev,
                 const std::string& comparison, const std::string& filter, double comparisonMag,
                 int magColumn, int errorColumn, std::string& message, std::int64_t& omitted,
                 const PipelineTuning& tuning = {}, RunObserver* observer = nullptr);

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
                        int errorColumn, std::string& message, std::int64_t& omitted,
                        const PipelineTuning& tuning = {}, RunObserver* observer = nullptr);

// ConvertFile into outputFd, already open for writing (standard output, a
// pipe); outputFd stays open. The same refusals, with "Cannot create the
// output file!" when outputFd writes into the input file itself.
bool ConvertFileToDescriptor(const std::string& inputPath, int outputFd,
                             const std::string& starName, const std::string& observerAbbrev,
                             const std::string& comparison, const std::string& filter,
                             double comparisonMag, int magColumn, int errorColumn,
                             std::string& message, int& omitted, const PipelineTuning& tuning = {});

// The same, with the count of any size.
bool ConvertFileToDescriptor(const std::string& inputPath, int outputFd,
                             const std::string& starName, const std::string& observerAbbrev,
                             const std::string& comparison, const std::string& filter,
                             double comparisonMag, int magColumn, int errorColumn,
                             std::string& message, std::int64_t& omitted,
                             const PipelineTuning& tuning = {}, RunObserver* observer = nullptr);

// Reads inputPath as ConvertFile would, writes nothing, and goes on after
// every bad token: each is told to problem in the order of the file, the
// first of them the error ConvertFile stops at. counts gets the records
// that would be written and those left out, of the records without a
// problem. Returns false with "Cannot open the input file!"; throws
// ConversionError for a refused read.
bool CheckFile(const std::string& inputPath, int magColumn, int errorColumn,
               const ProblemObserver& problem, CheckCounts& counts, std::string& message,
               const PipelineTuning& tuning = {});

} // namespace ftk
