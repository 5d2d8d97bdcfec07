// The conversion of one data file into ZEFORA records: the one request
// both front ends convert and check with, the stated entry ConvertFile, and
// the record layout and the rules on records it writes by.
#pragma once

#include "engine/fieldrules.h"
#include "engine/pipelinetuning.h"
#include "engine/recordlayout.h"
#include "engine/recordrules.h"
#include "engine/runreport.h"

#include <string>
#include <variant>

namespace ftk {

// What ConvertFile reports: its text on success, and its four refusals.
inline constexpr const char* kAllDone = "All done successfully...";
inline constexpr const char* kStarNameTooLong = "Star's name is too long! (max. 10 char.)";
inline constexpr const char* kObserverTooLong =
    "Observer's abbreviation is too long! (max. 10 char.)";
// Those two are fixed words that state the limit: they follow it.
static_assert(kMaxNameBytes == 10, "the refusals of a name too long state its limit as 10");
inline constexpr const char* kCannotOpenInput = "Cannot open the input file!";
inline constexpr const char* kCannotCreateOutput = "Cannot create the output file!";

// A descriptor the caller holds open for a run and keeps open after it:
// standard input or output, a pipe, a file it created itself.
struct OpenFile {
    int fd;
};

// A file a run reads or writes: named by its path, opened and closed by the
// run, or one the caller holds open.
using RunFile = std::variant<std::string, OpenFile>;

// One conversion, every field named. The texts go into every record as
// they are; the columns are 2..13 (column 1 is the Julian Date).
struct ConversionRequest {
    RunFile input;
    RunFile output; // a check writes nothing
    std::string starName;
    std::string observerAbbrev;
    std::string comparison;
    std::string filter;
    double comparisonMag = 0; // added to every magnitude
    int magColumn = kFirstMagColumn;
    int errorColumn = errorColumnOf(kFirstMagColumn);
    PipelineTuning tuning;
    RecordObserver recordWritten; // when set
};

// What a run gave: done, with kAllDone and its counts; or refused, with the
// refusal's text and, when the system refused to open a file, its error
// number.
struct RunResult {
    bool done = false;
    std::string message;
    int systemError = 0;
    RunCounts counts;
};

// Converts request.input into request.output, refusing, before any file is
// touched, a star's name or an observer's abbreviation longer than 10
// bytes; then an input that cannot be opened, and an output that cannot be
// created or writes into the input. Throws ConversionError for bad data or
// a refused read or write, std::bad_alloc when memory runs out.
RunResult Convert(const ConversionRequest& request);

// Reads request.input as Convert would, writes nothing, and goes on after
// every bad token: each is told to problem in the order of the file, the
// first of them the error Convert stops at. The counts are those of the
// records without a problem. Only the input, its columns and the tuning
// are used; refuses an input that cannot be opened, and throws
// ConversionError for a refused read.
RunResult Check(const ConversionRequest& request, const ProblemObserver& problem);

// Convert with the stated arguments: false with one of the four refusal
// messages (omitted then keeps its value). A count beyond the int's range
// is given as its largest value: Convert gives every count.
bool ConvertFile(const std::string& inputPath, const std::string& outputPath,
                 const std::string& starName, const std::string& observerAbbrev,
                 const std::string& comparison, const std::string& filter, double comparisonMag,
                 int magColumn, int errorColumn, std::string& message, int& omitted);

// The refusals that come before any file is touched: false, with the
// message, when the star's name or the observer's abbreviation is too long.
bool NamesFit(const std::string& starName, const std::string& observerAbbrev, std::string& message);

} // namespace ftk
