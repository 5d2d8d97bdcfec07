// What the command-line tests convert: a small data file with one omitted
// observation, the record it gives, and the engine's own output to hold
// the converter's against.
#pragma once

#include "engine/konverze_FTK2ZEF.h"
#include "tests/support/testfiles.h"

#include <gtest/gtest.h>
#include <string>

namespace clitest {

inline const std::string kRecord = "2452345.4567 1.234 0.012 3 4 5 6 7 8 9 10 11 12\r\n";
inline const std::string kInput =
    "H1\r\nH2\r\n" + kRecord + "2452346.4567 99.999 0.012 3 4 5 6 7 8 9 10 11 12\r\n" + kRecord;
inline const std::string kLine =
    "CH Cyg    2452345.4567  1.234     2002-03-11.957      --        0.012 A CCD+V\r\n";
inline const std::string kTryHelp = "Try 'ftk2zef-convert --help'.\n";

// The engine's records of in.dat in dir, written to engine.txt.
inline std::string engineOutput(const ftktest::TempDir& dir, const std::string& star,
                                const std::string& observer, double comparisonMag, int magColumn) {
    std::string message;
    int omitted = 0;
    EXPECT_TRUE(ftk::ConvertFile(dir.path("in.dat"), dir.path("engine.txt"), star, observer, "A",
                                 "V", comparisonMag, magColumn, magColumn + 1, message, omitted));
    return ftktest::readFile(dir.path("engine.txt"));
}

} // namespace clitest
