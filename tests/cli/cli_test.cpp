#include "converter.h"
#include "konverze_FTK2ZEF.h"
#include "testfiles.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

using clitest::Result;
using clitest::run;
using ftktest::readFile;
using ftktest::TempDir;
using ftktest::writeFile;

const std::string kRecord = "2452345.4567 1.234 0.012 3 4 5 6 7 8 9 10 11 12\r\n";
const std::string kInput =
    "H1\r\nH2\r\n" + kRecord + "2452346.4567 99.999 0.012 3 4 5 6 7 8 9 10 11 12\r\n" + kRecord;
const std::string kLine =
    "CH Cyg    2452345.4567  1.234     2002-03-11.957      --        0.012 A CCD+V\r\n";
const std::string kTryHelp = "Try 'ftk2zef-convert --help'.\n";

std::string engineOutput(const TempDir& dir, const std::string& star, const std::string& observer,
                         double comparisonMag, int magColumn) {
    std::string message;
    int omitted = 0;
    EXPECT_TRUE(ftk::ConvertFile(dir.path("in.dat"), dir.path("engine.txt"), star, observer, "A",
                                 "V", comparisonMag, magColumn, magColumn + 1, message, omitted));
    return readFile(dir.path("engine.txt"));
}

TEST(Cli, WritesWhatTheEngineWrites) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    const Result r = run(dir, {"-s", "CH Cyg", "-c", "A", "-f", "V", "in.dat", "out.txt"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "Converted successfully. 1 non-blank lines omitted.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile(dir.path("out.txt")), kLine + kLine);

    const Result column =
        run(dir, {"--star=V Cyg", "--comparison", "A", "--filter", "V", "-m", "4", "--observer",
                  "XY", "--comparison-mag", " 1.5", "-q", "in.dat", "column.txt"});
    EXPECT_EQ(column.exitCode, 0);
    EXPECT_EQ(column.err, "");
    EXPECT_EQ(readFile(dir.path("column.txt")), engineOutput(dir, "V Cyg", "XY", 1.5, 4));
}

TEST(Cli, WritesToStandardOutput) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    const Result r =
        run(dir, {"-s", "CH Cyg", "-c", "A", "-f", "V", "--observer", "", "in.dat", "-"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kLine + kLine);
    EXPECT_EQ(r.err, "Converted successfully. 1 non-blank lines omitted.\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path("-")));
}

// Options may come after the file names, also where POSIXLY_CORRECT would
// stop option parsing at the first of them; after "--" all are file names.
TEST(Cli, TakesOptionsInAnyOrder) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    ::setenv("POSIXLY_CORRECT", "1", 1);
    const Result r = run(dir, {"in.dat", "-sCH Cyg", "-c", "A", "--filter=V", "--", "-q"});
    ::unsetenv("POSIXLY_CORRECT");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "Converted successfully. 1 non-blank lines omitted.\n");
    EXPECT_EQ(readFile(dir.path("-q")), kLine + kLine);
}

// Names and texts are bytes: one that is no UTF-8 reaches the files as given.
TEST(Cli, PassesEightBitArgumentsThrough) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    writeFile(dir.path("in\xE9.dat"), kInput);
    const Result r =
        run(dir, {"-s", "\xE9 Cyg", "-c", "A", "-f", "V", "in\xE9.dat", "out\xE9.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir.path("out\xE9.txt")), engineOutput(dir, "\xE9 Cyg", "--", 0, 2));
}

TEST(Cli, OverwritesOnlyWithForce) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    writeFile(dir.path("out.txt"), "keep");
    const std::vector<std::string> args = {"-s", "CH Cyg", "-c",     "A",
                                           "-f", "V",      "in.dat", "out.txt"};
    const Result refused = run(dir, args);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err.rfind("ftk2zef-convert: out.txt: ", 0), 0u) << refused.err;
    EXPECT_EQ(readFile(dir.path("out.txt")), "keep");

    std::vector<std::string> forced = args;
    forced.insert(forced.begin(), "--force");
    EXPECT_EQ(run(dir, forced).exitCode, 0);
    EXPECT_EQ(readFile(dir.path("out.txt")), kLine + kLine);
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* reason;
};

// Test names show the case, not its bytes.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class CliUsageTest : public testing::TestWithParam<UsageCase> {};

TEST_P(CliUsageTest, ExitsWithTwoAndAReason) {
    const UsageCase& c = GetParam();
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    const Result r = run(dir, c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, std::string("ftk2zef-convert: ") + c.reason + "\n" + kTryHelp);
    EXPECT_FALSE(std::filesystem::exists(dir.path("out.txt")));
}

INSTANTIATE_TEST_SUITE_P(
    Usage, CliUsageTest,
    testing::Values(
        UsageCase{"unknownOption",
                  {"-s", "X", "-c", "A", "-f", "V", "--colour", "in.dat", "out.txt"},
                  "Unknown option 'colour'."},
        UsageCase{"unknownOptionWithValue",
                  {"-s", "X", "-c", "A", "-f", "V", "--colour=red", "in.dat", "out.txt"},
                  "Unknown option 'colour'."},
        UsageCase{"unknownShortOption",
                  {"-s", "X", "-c", "A", "-f", "V", "-qx", "in.dat", "out.txt"},
                  "Unknown option 'x'."},
        UsageCase{"ambiguousOption",
                  {"-s", "X", "--comp", "A", "-f", "V", "in.dat", "out.txt"},
                  "Ambiguous option 'comp'."},
        UsageCase{"valueForAFlag",
                  {"-s", "X", "-c", "A", "-f", "V", "--force=yes", "in.dat", "out.txt"},
                  "Unexpected value after '--force'."},
        UsageCase{"missingValue",
                  {"-c", "A", "-f", "V", "in.dat", "out.txt", "--star"},
                  "Missing value after '--star'."},
        UsageCase{"missingShortValue",
                  {"-c", "A", "-f", "V", "in.dat", "out.txt", "-s"},
                  "Missing value after '-s'."},
        UsageCase{"missingStar", {"-c", "A", "-f", "V", "in.dat", "out.txt"}, "--star is required"},
        UsageCase{"emptyComparison",
                  {"-s", "X", "-c", "", "-f", "V", "in.dat", "out.txt"},
                  "--comparison needs a non-empty value"},
        UsageCase{
            "missingFilter", {"-s", "X", "-c", "A", "in.dat", "out.txt"}, "--filter is required"},
        UsageCase{"columnOne",
                  {"-s", "X", "-c", "A", "-f", "V", "-m", "1", "in.dat", "out.txt"},
                  "--mag-column must be an integer from 2 to 12"},
        UsageCase{"columnThirteen",
                  {"-s", "X", "-c", "A", "-f", "V", "-m", "13", "in.dat", "out.txt"},
                  "--mag-column must be an integer from 2 to 12"},
        UsageCase{"columnNegative",
                  {"-s", "X", "-c", "A", "-f", "V", "-m", "-5", "in.dat", "out.txt"},
                  "--mag-column must be an integer from 2 to 12"},
        UsageCase{"columnNotANumber",
                  {"-s", "X", "-c", "A", "-f", "V", "-m", "2x", "in.dat", "out.txt"},
                  "--mag-column must be an integer from 2 to 12"},
        UsageCase{"decimalComma",
                  {"-s", "X", "-c", "A", "-f", "V", "--comparison-mag", "1,5", "in.dat", "out.txt"},
                  "--comparison-mag must be a real number with a decimal point"},
        UsageCase{"oneFileOnly",
                  {"-s", "X", "-c", "A", "-f", "V", "in.dat"},
                  "expected INPUT and OUTPUT"},
        UsageCase{"missingConfig",
                  {"--config", "none.cfg", "in.dat", "out.txt"},
                  "cannot open the settings file none.cfg"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

struct FailureCase {
    const char* name;
    std::string input;
    std::vector<std::string> args;
    const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class CliFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(CliFailureTest, ExitsWithOneAndTheEngineMessage) {
    const FailureCase& c = GetParam();
    TempDir dir;
    writeFile(dir.path("in.dat"), c.input);
    std::vector<std::string> args = {"-c", "A", "-f", "V", "--force"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = run(dir, args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, std::string("ftk2zef-convert: ") + c.message + "\n");
    EXPECT_EQ(readFile(dir.path("in.dat")), c.input);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, CliFailureTest,
    testing::Values(FailureCase{"starTooLong",
                                kInput,
                                {"-s", "V1234 Cygni", "in.dat", "out.txt"},
                                "Star's name is too long! (max. 10 char.)"},
                    FailureCase{"inputMissing",
                                kInput,
                                {"-s", "X", "missing.dat", "out.txt"},
                                "missing.dat: Cannot open the input file! (No such file or "
                                "directory)"},
                    FailureCase{"outputIsTheInput",
                                kInput,
                                {"-s", "X", "in.dat", "./in.dat"},
                                "./in.dat: Cannot create the output file! (it is the input file)"},
                    FailureCase{"fullDisk",
                                kInput,
                                {"-s", "X", "in.dat", "/dev/full"},
                                "/dev/full: I/O error 28 (No space left on device)"},
                    FailureCase{"decimalComma",
                                "H1\r\nH2\r\n" + kRecord + "2452346.5 12,345\r\n",
                                {"-s", "X", "in.dat", "out.txt"},
                                "in.dat:4: Invalid numeric input: \"12,345\""},
                    FailureCase{"overflow",
                                "H1\r\nH2\r\n1e999\r\n",
                                {"-s", "X", "in.dat", "out.txt"},
                                "in.dat:3: Floating point overflow: \"1e999\""},
                    FailureCase{"comparisonMagOverflow",
                                kInput,
                                {"-s", "X", "--comparison-mag", "1E400", "in.dat", "out.txt"},
                                "Floating point overflow"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Lines: input, output, magnitude column, star, comparison, filter,
// observer, absolute photometry, comparison magnitude.
std::string settingsFile(const std::string& column, const std::string& observer,
                         const std::string& absolute, const std::string& comparisonMag) {
    return "in.dat\r\nout.txt\r\n" + column + "\r\nCH Cyg\r\nA\r\nV\r\n" + observer + "\r\n" +
           absolute + "\r\n" + comparisonMag + "\r\n";
}

TEST(Cli, TakesDefaultsFromTheSettingsFile) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    writeFile(dir.path("init.cfg"), settingsFile("4", "", "yes", "10"));
    const Result r = run(dir, {"--config", "init.cfg", "in.dat", "defaults.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir.path("defaults.txt")), engineOutput(dir, "CH Cyg", "--", 10, 4));

    const Result o = run(dir, {"--config", "init.cfg", "-s", "X", "-m", "2", "--observer", "ob",
                               "--comparison-mag", "0", "in.dat", "overrides.txt"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(readFile(dir.path("overrides.txt")), engineOutput(dir, "X", "ob", 0, 2));
}

TEST(Cli, LooksOnlyAtTheSettingsLinesItUses) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    writeFile(dir.path("init.cfg"), settingsFile("2", "--", "no", "not a number"));
    EXPECT_EQ(run(dir, {"--config", "init.cfg", "in.dat", "out.txt"}).exitCode, 0);
    EXPECT_EQ(readFile(dir.path("out.txt")), kLine + kLine);

    writeFile(dir.path("init.cfg"), settingsFile("7a", "--", "yes", "1,5"));
    const Result column = run(dir, {"--config", "init.cfg", "in.dat", "column.txt"});
    EXPECT_EQ(column.exitCode, 2);
    EXPECT_EQ(column.err,
              "ftk2zef-convert: init.cfg: line 3 must be a magnitude column from 2 to 12\n" +
                  kTryHelp);
    const Result mag = run(dir, {"--config", "init.cfg", "-m", "2", "in.dat", "mag.txt"});
    EXPECT_EQ(mag.exitCode, 2);
    EXPECT_EQ(mag.err,
              "ftk2zef-convert: init.cfg: line 9 must be a real number with a decimal point\n" +
                  kTryHelp);
    EXPECT_EQ(run(dir, {"--config", "init.cfg", "-m", "2", "--comparison-mag", "0", "in.dat",
                        "given.txt"})
                  .exitCode,
              0);
    EXPECT_EQ(readFile(dir.path("given.txt")), kLine + kLine);
}

TEST(Cli, PrintsHelpAndVersion) {
    TempDir dir;
    const Result help = run(dir, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--mag-column <N>"), std::string::npos);
    EXPECT_EQ(run(dir, {"-h"}).out, help.out);
    const Result version = run(dir, {"-V"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "ftk2zef-convert 1.0\n");
}

} // namespace
