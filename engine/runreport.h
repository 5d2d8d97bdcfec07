// What a conversion or a check tells its caller beside the records it
// writes: the numbers of each record, the bad tokens of the input, and the
// counts once it has ended. Plain values, for the front ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ftk {

// The numbers a record is written with: its Julian Date, its magnitude
// (with the comparison's added) and its standard deviation.
struct RecordValues {
    double jd;
    double magnitude;
    double stdDev;
};

// Told the numbers of every record in the order they are written.
using RecordObserver = std::function<void(const RecordValues&)>;

// A token of the input that is no number (what is kInvalidNumericInput) or
// a number beyond the double range (kFloatingPointOverflow), at its line of
// the file and its column (bytes, 1 for a line's first).
struct DataProblem {
    std::string what;
    std::int64_t line;
    std::int64_t column; // a line may be longer than a 32-bit long counts
    std::string token;
};

// Told every bad token of a check, in the order of the file.
using ProblemObserver = std::function<void(const DataProblem&)>;

// What a run counted: the records written (for a check, that would be
// written) and the observations left out for a missing magnitude, among
// the records without a problem, and the problems a check found. Counts of
// any input, streamed without end: 64 bits never overflow.
struct RunCounts {
    std::int64_t records = 0;
    std::int64_t omitted = 0;
    std::int64_t problems = 0;
};

// A count as the front ends tell it, with its noun in the singular for 1
// and the plural otherwise: "1 record", "0 records", "2 records".
inline std::string countText(std::int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace ftk
