// What the engine's tests of whole conversions share: a header, a record
// and its line, and one ConvertFile run.
#pragma once

#include "engine/konverze_FTK2ZEF.h"

#include <string>

namespace ftktest {

inline const std::string kHeader = "Fotrakon 2.1 header, text 1,5\r\nJD  V  err\r\n";
inline const std::string kRecord = "2452345.4567 1.234 0.012 3 4 5 6 7 8 9 10 11 12";
// kRecord as written with the star CH Cyg, observer --, comparison A, filter V.
inline const std::string kLine =
    "CH Cyg    2452345.4567  1.234     2002-03-11.957      --        0.012 A CCD+V\r\n";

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

} // namespace ftktest
