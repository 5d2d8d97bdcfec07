// What the engine's tests of whole conversions share: a header, the worked
// example's data line and record, one ConvertFile run, and a request into
// a held descriptor.
#pragma once

#include "engine/konverze_FTK2ZEF.h"
#include "tests/support/workedexample.h"

#include <string>

namespace ftktest {

inline const std::string kHeader = "Fotrakon 2.1 header, text 1,5\r\nJD  V  err\r\n";
inline const std::string kRecord = kExampleData;
inline const std::string kLine = kExampleRecord + std::string("\r\n");

struct RunOutcome {
    bool result;
    std::string message;
    int omitted;
};

inline RunOutcome convert(const std::string& input, const std::string& output,
                          double comparisonMag = 0, int magColumn = 2,
                          const std::string& star = "CH Cyg", const std::string& observer = "--") {
    RunOutcome run{false, {}, -7};
    run.result = ftk::ConvertFile(input, output, star, observer, "A", "V", comparisonMag, magColumn,
                                  magColumn + 1, run.message, run.omitted);
    return run;
}

// The command line's way in: descriptors it holds open, standard input and
// output among them.
inline ftk::ConversionRequest requestInto(int outputFd, const std::string& input) {
    ftk::ConversionRequest request;
    request.input = input;
    request.output = ftk::OpenFile{outputFd};
    request.starName = "CH Cyg";
    request.observerAbbrev = "--";
    request.comparison = "A";
    request.filter = "V";
    return request;
}

} // namespace ftktest
