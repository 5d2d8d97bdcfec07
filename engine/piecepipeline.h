// The records of one open data file written to one open output: the input
// cut into pieces at line ends, converted side by side on a few threads,
// and written in order.
#pragma once

#include "engine/inputpieces.h"
#include "engine/recordlayout.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace ftk {

// More threads than this gain nothing: the thread that reads and writes the
// files is then the slower side.
inline constexpr std::size_t kDefaultMostWorkers = 6;

// The records held in memory at once, all pieces together: far more than
// the pieces of usual records fill, so that they never wait for it.
inline constexpr std::size_t kDefaultOutputBytes = 4 * 1024 * 1024;

// How a run is cut and spread over threads. None changes a byte of what it
// writes; tests and fuzzers take tiny pieces and budgets so that short
// inputs cross many cuts and pauses.
struct PipelineTuning {
    std::size_t pieceBytes = kDefaultPieceBytes;
    // Threads beside the caller's, as far as the machine has processors for
    // them; with none, every piece is converted on the caller's thread.
    std::size_t mostWorkers = kDefaultMostWorkers;
    // The budget for the records held at once. A piece whose records fill
    // its share stops there and goes on once they are written; records so
    // long (a long comparison text) that a thread's piece cannot hold one
    // take fewer threads, down to none: then at most one record more than
    // the budget is held.
    std::size_t outputBytes = kDefaultOutputBytes;
};

// What every record of a run is made of: its texts (each record ending its
// line), the columns it takes and what is added to the magnitude. Columns
// are 2..13 (column 1 is the Julian Date).
struct RunRecords {
    RecordTexts texts;
    int magColumn;
    int errorColumn;
    double comparisonMag;
};

// The numbers a record is written with: its Julian Date, its magnitude
// (with the comparison's added) and its standard deviation.
struct RecordValues {
    double jd;
    double magnitude;
    double stdDev;
};

// What a run tells beside its output, as it writes its records.
struct RunObserver {
    // Told the numbers of every record in the order they are written, when
    // set.
    std::function<void(const RecordValues&)> written;
    // The records written, once the run has ended.
    std::int64_t records = 0;
};

// A token of the input that is no number (what is kInvalidNumericInput) or
// a number beyond the double range (kFloatingPointOverflow), at its line of
// the file and its column (bytes, 1 for a line's first).
struct DataProblem {
    std::string what;
    std::int64_t line;
    long column;
    std::string token;
};

using ProblemObserver = std::function<void(const DataProblem&)>;

// What a check found: the records that would be written and the
// observations left out for a missing magnitude, among the records without
// a problem, and the problems.
struct CheckCounts {
    std::int64_t records = 0;
    std::int64_t omitted = 0;
    std::int64_t problems = 0;
};

// Skips the input's header and writes a record for each observation, as
// one pass from the start would; returns the observations left out for a
// missing magnitude. Throws ConversionError for bad data (with its line and
// token) or a refused read or write, once the records before it are written
// (and told to the observer, when given).
std::int64_t convertPieces(int inputFd, int outputFd, const RunRecords& records,
                           const PipelineTuning& tuning, RunObserver* observer = nullptr);

// Reads the input as convertPieces does, writing nothing, and goes on after
// a bad token as after a number: each one is told to problem, in the order
// of the file, the first of them the one convertPieces stops at. A record
// holding a problem is neither counted as written nor as left out. Throws
// ConversionError for a refused read.
CheckCounts checkPieces(int inputFd, int magColumn, int errorColumn, const PipelineTuning& tuning,
                        const ProblemObserver& problem);

} // namespace ftk
