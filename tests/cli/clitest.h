// What the command-line tests share: the converter run as a program, a
// small data file with one omitted observation, the record it gives, and
// the engine's own output to hold the converter's against.
#pragma once

#include "engine/konverze_FTK2ZEF.h"
#include "tests/support/casename.h"
#include "tests/support/converter.h"
#include "tests/support/testfiles.h"
#include "tests/support/workedexample.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

// The command-line tests are written in this namespace, with the support
// they all use at hand.
namespace clitest {

using ftktest::Converter;
using ftktest::namesIn;
using ftktest::readFile;
using ftktest::runConverter;
using ftktest::TempDir;
using ftktest::writeFile;
using Names = std::vector<std::string>;
using Result = ftktest::RunResult;

inline const std::string kRecord = ftktest::kExampleData + std::string("\r\n");
inline const std::string kInput =
    "H1\r\nH2\r\n" + kRecord + "2452346.4567 99.999 0.012 3 4 5 6 7 8 9 10 11 12\r\n" + kRecord;
inline const std::string kLine = ftktest::kExampleRecord + std::string("\r\n");
// What a usage error prints on standard error: its reason, and where to
// look for the right use.
inline std::string usageError(const std::string& reason) {
    return "ftk2zef-convert: " + reason + "\nTry 'ftk2zef-convert --help'.\n";
}

// A settings file: its lines input, output, magnitude column, star,
// comparison, filter, observer, absolute photometry, comparison magnitude.
inline std::string settingsFile(const std::string& column, const std::string& observer,
                                const std::string& absolute, const std::string& comparisonMag) {
    return "in.dat\r\nout.txt\r\n" + column + "\r\nCH Cyg\r\nA\r\nV\r\n" + observer + "\r\n" +
           absolute + "\r\n" + comparisonMag + "\r\n";
}

// The engine's records of in.dat in dir, written to engine.txt.
inline std::string engineOutput(const TempDir& dir, const std::string& star,
                                const std::string& observer, double comparisonMag, int magColumn) {
    std::string message;
    int omitted = 0;
    EXPECT_TRUE(ftk::ConvertFile(dir.path("in.dat"), dir.path("engine.txt"), star, observer, "A",
                                 "V", comparisonMag, magColumn, magColumn + 1, message, omitted));
    return readFile(dir.path("engine.txt"));
}

using ftktest::CaseName;

// Arguments the converter refuses as a wrong use, with the reason it gives.
// Every system's cases and those of one system only are instantiated apart.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* reason;
};

inline void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class CliUsageTest : public testing::TestWithParam<UsageCase> {};

// A file named in messages, and how they show its name.
struct NameCase {
    const char* name;
    std::string file;
    std::string shown;
};

inline void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class CliNameTest : public testing::TestWithParam<NameCase> {};

} // namespace clitest
