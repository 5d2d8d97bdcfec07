/*
 * Runs the converter program in a fresh temporary folder for each check and compares its exit
 * code, both output streams and the files it leaves with what is expected. The inputs are mostly
 * built from a few shared constants, so one short input with two good records and one omitted line
 * serves many tests, and the expected bytes come from a fixed record or from calling the engine
 * directly on the same input. Exit code 0 stands for success, 1 for a conversion that failed or
 * was refused over an existing output, and 2 for bad options or settings, which end with a hint at
 * the help. Tables of cases drive the usage, failure and batch refusal tests. Later tests cover
 * streamed input, memory limits, batches into a folder, the check mode and the light curve
 * pictures.
 */
#include "engine/konverze_FTK2ZEF.h"
#include "tests/cli/converter.h"
#include "tests/support/children.h"
#include "tests/support/testfiles.h"
#include "tests/support/workedexample.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using clitest::Result;
using clitest::run;
using ftktest::readFile;
using ftktest::TempDir;
using ftktest::writeFile;

// One input line with its line end. Tests append it as often as they need records, so an expected
// line number is two header lines plus the count of records before the spot.
const std::string kRecord = ftktest::kExampleData + std::string("\r\n");
// Two header lines, a good record, a line whose magnitude in column 2 is 99.999, and the good
// record again. With column 2 the middle line is omitted, which is why so many tests expect kLine
// twice and an omitted count of 1.
const std::string kInput =
    "H1\r\nH2\r\n" + kRecord + "2452346.4567 99.999 0.012 3 4 5 6 7 8 9 10 11 12\r\n" + kRecord;
// What kRecord becomes for star CH Cyg, comparison A, filter V, magnitude column 2 and no
// observer. It holds only for these options; tests with others compare with engineOutput or spell
// the record out.
const std::string kLine = ftktest::kExampleRecord + std::string("\r\n");
// The second line of each usage error, the ones with exit code 2. Errors with exit code 1 come
// without it, so comparing the whole of the error stream also tells the two kinds apart.
const std::string kTryHelp = "Try 'ftk2zef-convert --help'.\n";

// Converts in.dat of the folder by a direct call into the engine and returns the bytes written, as
// the reference for a run of the program. The caller must have written in.dat first. Comparison A
// and filter V are fixed here, so the run compared with it must use the same two. The error column
// is the one after the magnitude column: 4 goes with 5.
std::string engineOutput(const TempDir& dir, const std::string& star, const std::string& observer,
                         double comparisonMag, int magColumn) {
    std::string message;
    int omitted = 0;
    // A failed conversion fails the calling test here but does not stop it. Some tests call this
    // twice in one folder, so the engine has to replace the engine.txt of the first call.
    EXPECT_TRUE(ftk::ConvertFile(dir.path("in.dat"), dir.path("engine.txt"), star, observer, "A",
                                 "V", comparisonMag, magColumn, magColumn + 1, message, omitted));
    return readFile(dir.path("engine.txt"));
}

// The first run checks the bytes against a fixed record, the second against the engine with other
// values for star, observer, comparison magnitude and column.
TEST(Cli, WritesWhatTheEngineWrites) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    const Result r = run(dir, {"-s", "CH Cyg", "-c", "A", "-f", "V", "in.dat", "out.txt"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "Converted successfully. 1 non-blank lines omitted.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile(dir.path("out.txt")), kLine + kLine);

    // Long options in both spellings, with the value after an equals sign and as the next
    // argument. The comparison magnitude has a leading space, which must be accepted and read as
    // 1.5. With -q the success message is absent, hence the empty error stream.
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
    // An empty observer is allowed, unlike an empty comparison, and gives the same record as no
    // observer at all.
    const Result r =
        run(dir, {"-s", "CH Cyg", "-c", "A", "-f", "V", "--observer", "", "in.dat", "-"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kLine + kLine);
    EXPECT_EQ(r.err, "Converted successfully. 1 non-blank lines omitted.\n");
    // The name - selects standard output, so no file of that name may appear. The success message
    // goes to the error stream and leaves the records on standard output unmixed.
    EXPECT_FALSE(std::filesystem::exists(dir.path("-")));
}

// Options may come after the file names, also where POSIXLY_CORRECT would
// stop option parsing at the first of them; after "--" all are file names.
TEST(Cli, TakesOptionsInAnyOrder) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    ::setenv("POSIXLY_CORRECT", "1", 1);
    // The star's value is attached to its short option. The last argument looks like the quiet
    // option but follows --, so it names the output; the success message expected below shows that
    // it was not taken as an option as well.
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
    // The same input under two names: the program reads the one with the byte E9 in its name,
    // while engineOutput reads in.dat.
    writeFile(dir.path("in\xE9.dat"), kInput);
    const Result r =
        run(dir, {"-s", "\xE9 Cyg", "-c", "A", "-f", "V", "in\xE9.dat", "out\xE9.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The values --, 0 and 2 are what the program must use when observer, comparison magnitude and
    // magnitude column are not given.
    EXPECT_EQ(readFile(dir.path("out\xE9.txt")), engineOutput(dir, "\xE9 Cyg", "--", 0, 2));
}

// Refuses first and then forces on the same folder, so the second run meets the very file that the
// first one had to leave alone.
TEST(Cli, OverwritesOnlyWithForce) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    writeFile(dir.path("out.txt"), "keep");
    const std::vector<std::string> args = {"-s", "CH Cyg", "-c",     "A",
                                           "-f", "V",      "in.dat", "out.txt"};
    const Result refused = run(dir, args);
    EXPECT_EQ(refused.exitCode, 1);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The reason after the file name is left open.
    EXPECT_EQ(refused.err.rfind("ftk2zef-convert: out.txt: ", 0), 0u) << refused.err;
    EXPECT_EQ(readFile(dir.path("out.txt")), "keep");

    std::vector<std::string> forced = args;
    // The option goes to the front, before all others, and the rest of the command line stays the
    // same, so only --force can account for the different outcome.
    forced.insert(forced.begin(), "--force");
    EXPECT_EQ(run(dir, forced).exitCode, 0);
    EXPECT_EQ(readFile(dir.path("out.txt")), kLine + kLine);
}

// A command line that must be refused, and the reason expected between the program's name and the
// help hint. The name becomes part of the test's name, where GoogleTest takes only letters, digits
// and underscores.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* reason;
};

// Test names show the case, not its bytes.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

// Empty, because each test makes its own folder; the class only ties the parameter type to the
// tests and to the list of cases below.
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

// The columns 1 and 13 lie just outside the range 2 to 12. The value -5 after -m must be taken as
// its value and not as an option. The prefix --comp fits both --comparison and --comparison-mag,
// hence ambiguous. In -qx the letter q is a known flag, so only x is named. Reading /dev/zero as
// settings never reaches an end, so the program has to give up by itself.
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
                  "cannot open the settings file none.cfg, or it is damaged"},
        UsageCase{"endlessConfig",
                  {"--config", "/dev/zero", "in.dat", "out.txt"},
                  "cannot open the settings file /dev/zero, or it is damaged"},
        // Texts copied into every record: a line end or NUL there splits them.
        UsageCase{"starWithCR",
                  {"-s", "CH Cyg\r", "-c", "A", "-f", "V", "in.dat", "out.txt"},
                  "--star must not hold a CR, LF or NUL byte"},
        UsageCase{"comparisonWithLF",
                  {"-s", "X", "-c", "A\nX", "-f", "V", "in.dat", "out.txt"},
                  "--comparison must not hold a CR, LF or NUL byte"},
        UsageCase{"filterEndingInCRLF",
                  {"-s", "X", "-c", "A", "-f", "V\r\n", "in.dat", "out.txt"},
                  "--filter must not hold a CR, LF or NUL byte"},
        UsageCase{"observerWithLF",
                  {"-s", "X", "-c", "A", "-f", "V", "--observer", "\nAB", "in.dat", "out.txt"},
                  "--observer must not hold a CR, LF or NUL byte"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

// An input and arguments that pass the option parser but fail in the conversion, with the message
// expected after the program's name. The arguments hold only what differs; the test puts the
// comparison, the filter and --force before them.
struct FailureCase {
    const char* name;
    std::string input;
    std::vector<std::string> args;
    const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class CliFailureTest : public testing::TestWithParam<FailureCase> {};

// The error stream must hold the message alone, without the help hint of a usage error.
TEST_P(CliFailureTest, ExitsWithOneAndTheEngineMessage) {
    const FailureCase& c = GetParam();
    TempDir dir;
    writeFile(dir.path("in.dat"), c.input);
    // With --force, a target that exists, such as /dev/full or the input itself, is not turned
    // down for existing, and the run gets as far as the error the case is about.
    std::vector<std::string> args = {"-c", "A", "-f", "V", "--force"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = run(dir, args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, std::string("ftk2zef-convert: ") + c.message + "\n");
    // The input must survive the failure. This matters most where the output is another spelling
    // of the input's name, since opening it for writing would have emptied it.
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

// First everything but the file names comes from the settings, then options replace them one by
// one.
TEST(Cli, TakesDefaultsFromTheSettingsFile) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    // Absolute photometry is on, so the comparison magnitude of 10 counts. The empty observer must
    // come out as --, like an observer that was not given.
    writeFile(dir.path("init.cfg"), settingsFile("4", "", "yes", "10"));
    const Result r = run(dir, {"--config", "init.cfg", "in.dat", "defaults.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir.path("defaults.txt")), engineOutput(dir, "CH Cyg", "--", 10, 4));

    // The options win over the settings: column 2 over 4, observer ob over the empty one, and
    // comparison magnitude 0 over 10. A zero given as an option must count as given and not fall
    // back to the settings. Comparison and filter still come from the file.
    const Result o = run(dir, {"--config", "init.cfg", "-s", "X", "-m", "2", "--observer", "ob",
                               "--comparison-mag", "0", "in.dat", "overrides.txt"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(readFile(dir.path("overrides.txt")), engineOutput(dir, "X", "ob", 0, 2));
}

// A FIFO is no settings file: --config naming one without a writer ends
// at once with a usage error, and writes nothing. In a child, so that a
// run that waits for a writer runs into the alarm.
TEST(Cli, RefusesAFifoAsTheSettingsFileWithoutWaiting) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    ASSERT_EQ(mkfifo(dir.path("init.cfg").c_str(), 0600), 0);
    // The child returns exit code and error text as one string, since a string is what comes back
    // from it. The other required options are all given, so the settings file is the only reason
    // left to refuse.
    const std::string outcome = ftktest::inChild(
        [&] {
            const Result r =
                run(dir, {"--config", "init.cfg", "-s", "X", "-c", "A", "-f", "V", "in.dat", "o"});
            return std::to_string(r.exitCode) + " " + r.err;
        },
        20);
    // The code comes first and is followed by a space, so two characters are enough to tell a 2
    // from any other outcome.
    EXPECT_EQ(outcome.substr(0, 2), "2 ") << outcome;
    EXPECT_NE(outcome.find("init.cfg"), std::string::npos) << outcome;
    // The output would have been named o; the folder holds just the two files made above.
    EXPECT_EQ(ftktest::namesIn(dir.dir()), (std::vector<std::string>{"in.dat", "init.cfg"}));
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
    // A comparison magnitude of 0 adds nothing, so the records equal those without absolute
    // photometry.
    EXPECT_EQ(readFile(dir.path("given.txt")), kLine + kLine);
}

// Lines: input, output, magnitude column, star, comparison, filter,
// observer, absolute photometry, comparison magnitude; line `line` (1-based)
// replaced by value.
std::string settingsWith(int line, const std::string& value) {
    // A complete valid settings file of nine lines, with observer AB and absolute photometry off.
    std::vector<std::string> lines = {"in.dat", "out.txt", "2",  "CH Cyg", "A",
                                      "V",      "AB",      "no", "0"};
    lines[static_cast<std::size_t>(line - 1)] = value;
    std::string settings;
    for (const std::string& text : lines)
        settings += text + "\r\n";
    return settings;
}

// A settings line holds no line break (its value ends before a lone CR or
// LF), but may hold a NUL: refused where it would reach the records, and
// named by its line.
TEST(Cli, RefusesSettingsTextsThatWouldSplitARecord) {
    // The four texts that go into each record: star, comparison, filter and observer.
    for (const int line : {4, 5, 6, 7}) {
        SCOPED_TRACE(line);
        TempDir dir;
        writeFile(dir.path("in.dat"), kInput);
        // The length is given because a plain C string would end at the NUL, leaving a harmless V.
        writeFile(dir.path("init.cfg"), settingsWith(line, std::string("V\0X", 3)));
        const Result r = run(dir, {"--config", "init.cfg", "in.dat", "out.txt"});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, "ftk2zef-convert: init.cfg: line " + std::to_string(line) +
                             " must not hold a CR, LF or NUL byte\n" + kTryHelp);
        EXPECT_FALSE(std::filesystem::exists(dir.path("out.txt")));
    }
}

// A line holding a lone LF or CR (a pasted text the window once saved)
// gives its text up to that byte, and the records hold just that.
TEST(Cli, TakesASettingsTextUpToItsLineBreak) {
    // Each case has the settings line to replace, its value, and the record expected without its
    // line end. The star CH is padded to ten characters like CH Cyg, so the columns after it stay
    // in place. In the last case the text before the line feed is empty, so the observer becomes
    // -- and not AB, which is just the shared record; its last two bytes are cut off because the
    // comparison below adds them again.
    const struct {
        int line;
        std::string value;
        std::string record;
    } cases[] = {
        {4, "CH\nCyg",
         "CH        2452345.4567  1.234     2002-03-11.957      AB        0.012 A CCD+V"},
        {5, "A\rB",
         "CH Cyg    2452345.4567  1.234     2002-03-11.957      AB        0.012 A CCD+V"},
        {6, "V\n", "CH Cyg    2452345.4567  1.234     2002-03-11.957      AB        0.012 A CCD+V"},
        {7, "\nAB", kLine.substr(0, kLine.size() - 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        writeFile(dir.path("in.dat"), kInput);
        writeFile(dir.path("init.cfg"), settingsWith(c.line, c.value));
        const Result r = run(dir, {"--config", "init.cfg", "-q", "in.dat", "out.txt"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(readFile(dir.path("out.txt")), c.record + "\r\n" + c.record + "\r\n");
    }
}

// A comparison text of a megabyte (line 5 of the settings file: the command
// line takes no argument that long) is copied whole into every record.
TEST(Cli, CopiesAMegabyteComparisonIntoEveryRecord) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    // One letter repeated, without spaces or line ends, so it can be put into the expected record
    // as it is.
    const std::string comparison(1000 * 1000, 'c');
    // Observer and comparison magnitude are blank lines here. They still have to be present, since
    // a setting is found by its line number.
    writeFile(dir.path("init.cfg"),
              "in.dat\r\nout.txt\r\n2\r\nCH Cyg\r\n" + comparison + "\r\nV\r\n\r\nno\r\n\r\n");
    const Result r = run(dir, {"--config", "init.cfg", "in.dat", "out.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string line = kLine;
    // Replaces the three characters of the comparison A and its two spaces. The search text runs
    // on into the filter so that it cannot match elsewhere in the line.
    line.replace(line.find(" A CCD+"), 3, " " + comparison + " ");
    // A plain comparison inside EXPECT_TRUE, because EXPECT_EQ would print both strings of
    // megabytes when they differ.
    EXPECT_TRUE(readFile(dir.path("out.txt")) == line + line) << "the records differ";
}

// The omitted count of a streamed input, a pipe fed by a process of its own
// as fast as the converter reads. The long build streams 2^31 + 5 lines, more
// than an int counts (tens of gigabytes: minutes); the usual one fewer.
TEST(Cli, CountsEveryOmittedLineOfAStreamedInput) {
#if defined(FTK2ZEF_LONG_TESTS)
    // This is 2147483653, while the largest 32-bit int is 2147483647.
    constexpr long long kOmitted = (1LL << 31) + 5;
#else
    // This is 1048581, or 32 full blocks of 32768 lines and 5 lines more, so the shorter build
    // also sends a last block that is only partly used.
    constexpr long long kOmitted = (1LL << 20) + 5;
#endif
    TempDir dir;
    const std::string fifo = dir.path("in.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The feeder must run beside the converter: a pipe holds little, so its writer waits until the
    // reader takes data, and one process doing first one and then the other would stand still.
    const pid_t feeder = ::fork();
    ASSERT_GE(feeder, 0);
    // The child does nothing but write and leaves through _exit, so it runs neither the destructor
    // of the shared folder object nor the exit handlers of the test program.
    if (feeder == 0) {
        const std::string omittedLine = "0 99.999 0 0 0 0 0 0 0 0 0 0 0\r\n";
        // A line has 32 bytes, so a block is 1 MiB. Building it once and sending it again and
        // again keeps the feeder's memory small even for the long count.
        constexpr long long kBlockLines = 32 * 1024;
        std::string block;
        for (long long i = 0; i < kBlockLines; ++i)
            block += omittedLine;
        // Opening a FIFO for writing waits until a reader has opened it, which here is the
        // converter started by the parent.
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        // The two header lines are 6 bytes. A write this small goes into a pipe whole, so no loop
        // is needed for it.
        bool ok = fd >= 0 && ::write(fd, "h\r\nh\r\n", 6) == 6;
        for (long long left = kOmitted; ok && left > 0; left -= kBlockLines) {
            // The last round sends only what is left: 5 lines are 160 bytes. After it the counter
            // drops below zero, which ends the loop.
            const std::size_t bytes =
                static_cast<std::size_t>(std::min(left, kBlockLines)) * omittedLine.size();
            // A write may take fewer bytes than offered, so it goes on from where the last one
            // stopped.
            for (std::size_t done = 0; ok && done < bytes;) {
                const ssize_t n = ::write(fd, block.data() + done, bytes - done);
                // An error or a write of nothing ends both loops and makes the exit code 1.
                ok = n > 0;
                done += ok ? static_cast<std::size_t>(n) : 0;
            }
        }
        ::_exit(ok ? 0 : 1);
    }
    const Result r = run(dir, {"-s", "X", "-c", "A", "-f", "V", "in.fifo", "out.txt"});
    int status = 0;
    ::waitpid(feeder, &status, 0);
    // Should the converter stop reading early, the feeder's next write fails or, by default, a
    // SIGPIPE ends it; either way this shows that not all of the input was taken.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the feeder did not finish";
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "Converted successfully. " + std::to_string(kOmitted) +
                         " non-blank lines omitted.\n");
    // The input has no line to convert, so the output stays empty although the conversion counts
    // as successful.
    EXPECT_EQ(readFile(dir.path("out.txt")), "");
}

// Address-space limits in steps of a mebibyte, from too small for the
// converter to start up to enough for every thread it may start (each
// takes 8 MiB of stack): each of its allocations, on the main thread and on
// the workers, is the one refused in some run. Each run either converts all
// or ends in "Out of memory", never in an abort.
TEST(Cli, OutOfMemoryIsAnErrorAtEveryLimit) {
#if defined(FTK2ZEF_EMULATED)
    GTEST_SKIP() << "under an emulator the limits bind the emulator, not the converter";
#endif
    // Tries in a child whether the address space can be limited here at all. The limit of 1 TiB is
    // far above what the test needs, and setting it in a child leaves the test program itself
    // unlimited.
    const std::string skip =
        ftktest::inChild([] { return ftktest::limitAddressSpace(std::size_t{1} << 40); });
    if (ftktest::isSkip(skip))
        GTEST_SKIP() << skip;
    TempDir dir;
    // Enough records to give the program work for more than one thread; the second run instead
    // uses a short input with very long records.
    std::string many = "H1\r\nH2\r\n";
    for (int i = 0; i < 20000; ++i)
        many += kRecord;
    writeFile(dir.path("many.dat"), many);
    writeFile(dir.path("in.dat"), kInput);
    // Records of a quarter megabyte: the workers' buffers are the large ones.
    writeFile(dir.path("long.cfg"), "in.dat\r\nout.txt\r\n2\r\nCH Cyg\r\n" +
                                        std::string(256 * 1024, 'c') + "\r\nV\r\n\r\nno\r\n\r\n");
    const std::vector<std::vector<std::string>> runs = {
        {"-s", "CH Cyg", "-c", "A", "-f", "V", "--force", "many.dat", "out.txt"},
        {"--config", "long.cfg", "--force", "in.dat", "out.txt"},
    };
    constexpr std::size_t kMiB = 1024 * 1024;
    constexpr std::size_t kMost = 96 * kMiB;
    for (const std::vector<std::string>& args : runs) {
        // The last but one argument is the input's name, which tells the two runs apart in a
        // failure.
        SCOPED_TRACE(args[args.size() - 2]);
        // A run without a limit gives the message and the bytes that each successful limited run
        // must match. If even this one fails, nothing below would mean anything, so the test
        // stops.
        const Result free = run(dir, args);
        ASSERT_EQ(free.exitCode, 0) << free.err;
        const std::string expected = readFile(dir.path("out.txt"));
        int outOfMemory = 0;
        bool converted = false;
        for (std::size_t limit = kMiB; limit <= kMost; limit += kMiB) {
            SCOPED_TRACE(std::to_string(limit / kMiB) + " MiB");
            clitest::RunOptions limited;
            // Runs ahead of the converter in the process that becomes it, so the limit binds that
            // process and not the tests. If the limit cannot be set, it leaves with 127, which the
            // loop passes over.
            limited.beforeStart = [limit] {
                if (!ftktest::limitAddressSpace(limit).empty())
                    ::_exit(127);
            };
            const Result r = run(dir, args, limited);
            // Set anew at each limit, so after the loop it tells how the largest one ended.
            converted = r.exitCode == 0;
            if (r.exitCode == 127)
                continue; // too little to load the program at all
            if (converted) {
                EXPECT_EQ(r.err, free.err);
                EXPECT_TRUE(readFile(dir.path("out.txt")) == expected) << "the records differ";
            } else {
                // Counted so that the check after the loop can tell a program that handles the
                // shortage from a test that never caused one.
                ++outOfMemory;
                EXPECT_EQ(r.exitCode, 1);
                EXPECT_EQ(r.err, "ftk2zef-convert: Out of memory\n");
            }
        }
        // Both ends of the range are checked: some limit must have run out of memory after the
        // program had loaded, and the last one, 96 MiB, must have been enough.
        EXPECT_GT(outOfMemory, 0) << "no limit ran out of memory";
        EXPECT_TRUE(converted) << kMost / kMiB << " MiB were not enough";
    }
}

TEST(Cli, PrintsHelpAndVersion) {
    TempDir dir;
    const Result help = run(dir, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: ", 0), 0u) << help.out;
    // The last two entries are parts of the usage lines for a batch and for a check, the others
    // are entries of the option list. The rest of the wording is free to change.
    for (const char* option : {"--mag-column <N>", "--output-dir <DIR>", "--check", "--plot[=FILE]",
                               "--output-dir DIR INPUT...", "--check INPUT..."})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_EQ(run(dir, {"-h"}).out, help.out);
    const Result version = run(dir, {"-V"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "ftk2zef-convert 1.0\n");
}

// Many files into one folder: each output the bytes of a single conversion
// of its input, the bad one reported where it is bad, and the rest still
// converted. More files than the machine has processors, so that several
// run at once.
TEST(CliBatch, ConvertsEveryGoodFileAndLocatesTheBadOne) {
    TempDir dir;
    std::filesystem::create_directory(dir.path("out"));
    std::filesystem::create_directory(dir.path("single"));
    const int kFiles = 12;
    std::vector<std::string> args = {"-s", "CH Cyg", "-c", "A", "-f", "V", "--output-dir", "out"};
    // File number i gets i + 1 records, so the files differ in length as well as in their values.
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "night" + std::to_string(i) + ".dat";
        // Each file its own records, so that a mix-up between files shows.
        std::string input = "H1\r\nH2\r\n";
        for (int k = 0; k <= i; ++k)
            input += std::to_string(2452345 + k) + ".5 1." + std::to_string(i) +
                     " 0.01 3 4 5 6 7 8 9 10 11 12\r\n";
        if (i == 5)
            input += "2452399.5 12,345\r\n";
        writeFile(dir.path(name), input);
        args.push_back(name);
    }
    const Result r = run(dir, args);
    // One bad file is enough for exit code 1, though the other eleven are converted.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("ftk2zef-convert: night5.dat:9: Invalid numeric input: \"12,345\"\n"),
              std::string::npos)
        << r.err;
    // The reports follow the order of the inputs even though several files are converted at once.
    // The two names also check the singular and the plural of the record count.
    EXPECT_NE(r.err.find("night0.dat: 1 record written to out/night0.txt, 0 non-blank lines "
                         "omitted\nnight1.dat: 2 records written to out/night1.txt"),
              std::string::npos)
        << r.err;
    // All twelve files together hold 1 + 2 + ... + 12 = 78 records. The six of the failed file are
    // not counted, which leaves 72.
    EXPECT_NE(r.err.find("\n12 files: 11 converted, 1 failed, 0 skipped; 72 records written, 0 "
                         "non-blank lines omitted\n"),
              std::string::npos)
        << r.err;
    for (int i = 0; i < kFiles; ++i) {
        if (i == 5)
            continue;
        const std::string stem = "night" + std::to_string(i);
        // The same input converted alone, into a folder of its own so that the batch's output is
        // not touched. Quiet, since only the bytes matter.
        ASSERT_EQ(run(dir, {"-s", "CH Cyg", "-c", "A", "-f", "V", "-q", stem + ".dat",
                            "single/" + stem + ".txt"})
                      .exitCode,
                  0);
        EXPECT_EQ(readFile(dir.path("out/" + stem + ".txt")),
                  readFile(dir.path("single/" + stem + ".txt")))
            << stem;
    }
}

// The output's name is the input's without its folder and its last extension, plus .txt. So
// a.b.dat keeps the a.b, night2 has nothing to lose, and the dot at the start of .hidden does not
// begin an extension.
TEST(CliBatch, NamesEachOutputForItsInput) {
    TempDir dir;
    std::filesystem::create_directory(dir.path("out"));
    std::filesystem::create_directory(dir.path("sub"));
    for (const char* name : {"night1.dat", "night2", "a.b.dat", "sub/night3.dat", ".hidden"})
        writeFile(dir.path(name), kInput);
    const Result r = run(dir, {"-s", "CH Cyg", "-c", "A", "-f", "V", "-q", "--output-dir", "out",
                               "night1.dat", "night2", "a.b.dat", "sub/night3.dat", ".hidden"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ftktest::namesIn(dir.path("out")),
              (std::vector<std::string>{".hidden.txt", "a.b.txt", "night1.txt", "night2.txt",
                                        "night3.txt"}));
    EXPECT_EQ(readFile(dir.path("out/night3.txt")), kLine + kLine);
}

TEST(CliBatch, SkipsOutputsThatExistUnlessForced) {
    TempDir dir;
    std::filesystem::create_directory(dir.path("out"));
    writeFile(dir.path("a.dat"), kInput);
    writeFile(dir.path("b.dat"), kInput);
    writeFile(dir.path("out/a.txt"), "keep");
    const std::vector<std::string> args = {"-s", "CH Cyg",       "-c",  "A",     "-f",
                                           "V",  "--output-dir", "out", "a.dat", "b.dat"};
    // In a batch an existing output is skipped and the exit code stays 0, while a single
    // conversion refuses it with code 1.
    const Result skipped = run(dir, args);
    EXPECT_EQ(skipped.exitCode, 0);
    // The summary counts only what was written in this run, so the skipped file adds neither
    // records nor omitted lines. The batch says line for a count of 1, whereas the message of a
    // single conversion keeps the plural.
    EXPECT_EQ(skipped.err,
              "a.dat: skipped, out/a.txt exists (use --force to replace it)\n"
              "b.dat: 2 records written to out/b.txt, 1 non-blank line omitted\n"
              "2 files: 1 converted, 0 failed, 1 skipped; 2 records written, 1 non-blank line "
              "omitted\n");
    EXPECT_EQ(readFile(dir.path("out/a.txt")), "keep");

    std::vector<std::string> forced = args;
    // Added after the file names this time, where options must still be recognised.
    forced.push_back("--force");
    EXPECT_EQ(run(dir, forced).exitCode, 0);
    EXPECT_EQ(readFile(dir.path("out/a.txt")), kLine + kLine);
}

// A batch looks each of its names up a few times, however many there are:
// before, every output was looked up against every input, 2 * N * N
// lookups for N files (180,000 for 300). Counted with strace.
TEST(CliBatch, LooksEachFileUpAFewTimesWhateverTheirNumber) {
#ifdef FTK2ZEF_EMULATED
    GTEST_SKIP() << "strace would count the emulator's calls";
#endif
    if (std::system("command -v strace >/dev/null") != 0)
        GTEST_SKIP() << "strace is not installed (scripts/test installs it)";
    constexpr int kFiles = 300;
    // The bound grows with the number of files: 300 files may take up to 12,000 lookups. Looking
    // each output up against each input would take far more and fail.
    constexpr int kMostLookupsEach = 40;
    TempDir dir;
    std::filesystem::create_directory(dir.path("out"));
    for (int i = 0; i < kFiles; ++i)
        writeFile(dir.path("n" + std::to_string(i) + ".dat"), kInput);
    // The command changes into the folder first, so the shell expands the input names there. With
    // -f the calls of all threads are counted, and -c writes a table of counts instead of a line
    // for each call.
    const std::string command = "cd '" + dir.dir() +
                                "' && strace -f -c -o calls.txt -e trace=newfstatat,fstat,stat,"
                                "lstat,statx '" FTK2ZEF_CONVERT
                                "' -q -s X -c A -f V --output-dir out n*.dat";
    // strace ends with the exit code of the program it ran, so this also checks that the batch
    // succeeded.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ftktest::namesIn(dir.path("out")).size(), static_cast<std::size_t>(kFiles));
    // The summary's last line: "100.00 SECONDS USECS CALLS [ERRORS] total".
    const std::string calls = readFile(dir.path("calls.txt"));
    // Finds the word total, then the line break before it, so that reading starts with the first
    // column of that line.
    const std::size_t total = calls.rfind("\n", calls.rfind("total"));
    std::istringstream line(calls.substr(total + 1));
    std::string share, seconds;
    long usecs = 0, count = -1;
    // Only the first four columns are read. The error count after them may be missing, so it must
    // not be relied on. Where a column cannot be read, the count does not reach the lower bound
    // below.
    line >> share >> seconds >> usecs >> count;
    // At least one lookup per file has to show up; otherwise the trace did not see the work and
    // the upper bound would prove nothing.
    EXPECT_GT(count, kFiles) << calls;
    EXPECT_LT(count, kFiles * kMostLookupsEach) << calls;
}

TEST(CliBatch, ReportsOnlyFailuresWhenQuiet) {
    TempDir dir;
    std::filesystem::create_directory(dir.path("out"));
    writeFile(dir.path("a.dat"), kInput);
    // The quiet option hides the line for a.dat and the summary but not the failure, and the
    // missing file does not keep the good one from being converted.
    const Result r = run(dir, {"-s", "CH Cyg", "-c", "A", "-f", "V", "-q", "--output-dir", "out",
                               "a.dat", "missing.dat"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(
        r.err,
        "ftk2zef-convert: missing.dat: Cannot open the input file! (No such file or directory)\n");
    EXPECT_EQ(readFile(dir.path("out/a.txt")), kLine + kLine);
}

// Arguments that a batch must turn down as a whole, with the reason expected after the program's
// name.
struct BatchRefusalCase {
    const char* name;
    std::vector<std::string> args; // after the record's options
    const char* reason;
};

void PrintTo(const BatchRefusalCase& c, std::ostream* os) { *os << c.name; }

class CliBatchRefusalTest : public testing::TestWithParam<BatchRefusalCase> {};

// Refused before anything is converted: exit 2, and the folder as it was.
TEST_P(CliBatchRefusalTest, ExitsWithTwoAndWritesNothing) {
    const BatchRefusalCase& c = GetParam();
    TempDir dir;
    std::filesystem::create_directory(dir.path("out"));
    writeFile(dir.path("a.dat"), kInput);
    writeFile(dir.path("b.dat"), kInput);
    // This file can serve as an input that already lies in the output folder under the very name
    // its output would get.
    writeFile(dir.path("out/in.txt"), kInput);
    // One file under two names: b.dat and out/linked.txt. Converting linked.dat would write to
    // out/linked.txt and so destroy the input b.dat, which comparing names alone cannot show.
    std::filesystem::create_hard_link(dir.path("b.dat"), dir.path("out/linked.txt"));
    writeFile(dir.path("linked.dat"), kInput);
    // An ordinary file, for the case that gives one as the output folder.
    writeFile(dir.path("file"), "");
    const std::vector<std::string> before = ftktest::namesIn(dir.path("out"));
    std::vector<std::string> args = {"-s", "CH Cyg", "-c", "A", "-f", "V"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = run(dir, args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, std::string("ftk2zef-convert: ") + c.reason + "\n" + kTryHelp);
    // The names in the folder are compared with those listed before the run, so an output of an
    // earlier, valid input would show as well.
    EXPECT_EQ(ftktest::namesIn(dir.path("out")), before);
}

// In the first case sub/a.txt does not exist: the clash is found from the names alone, before an
// input is opened. In several cases a valid a.dat comes first and still must not be converted.
INSTANTIATE_TEST_SUITE_P(
    Refusals, CliBatchRefusalTest,
    testing::Values(
        BatchRefusalCase{"twoInputsOneOutput",
                         {"--output-dir", "out", "a.dat", "sub/a.txt"},
                         "two inputs would both be converted into out/a.txt"},
        BatchRefusalCase{"outputIsAnInput",
                         {"--output-dir", "out", "a.dat", "out/in.txt"},
                         "the output out/in.txt would be the input out/in.txt"},
        BatchRefusalCase{"outputIsAnInputByAHardLink",
                         {"--output-dir", "out", "b.dat", "linked.dat"},
                         "the output out/linked.txt would be the input b.dat"},
        BatchRefusalCase{"missingFolder",
                         {"--output-dir", "none", "a.dat"},
                         "the output folder none does not exist"},
        BatchRefusalCase{"notAFolder", {"--output-dir", "file", "a.dat"}, "file is not a folder"},
        BatchRefusalCase{"standardInput",
                         {"--output-dir", "out", "a.dat", "-"},
                         "INPUT - is not allowed with --output-dir"},
        BatchRefusalCase{"noInput", {"--output-dir", "out"}, "expected at least one INPUT"},
        BatchRefusalCase{"plotFile",
                         {"--output-dir", "out", "--plot=a.svg", "a.dat"},
                         "--plot=FILE is for a single conversion; with --output-dir use --plot"}),
    [](const testing::TestParamInfo<BatchRefusalCase>& info) { return info.param.name; });

// Three bad tokens, one of them past the last converted column and one on
// the second line of a record, all listed with their lines and columns.
TEST(CliCheck, ListsEveryBadTokenWithItsLineAndColumn) {
    TempDir dir;
    writeFile(dir.path("bad.dat"),
              "H1\r\nH2\r\n" + kRecord + "2452346.5 12,345 0.01 3 4 5 6 7 8 9 10 11 12\r\n" +
                  "2452347.5 1.5 0.01 3 4 5 6 7 8 9 10 11 1e999\r\n" +
                  "2452348.5 1.5 0.01 3 4 5 6\r\n\t7 x8 9 10 11 12\r\n" + kRecord);
    writeFile(dir.path("good.dat"), kInput);
    const Result r = run(dir, {"--check", "bad.dat", "good.dat"});
    EXPECT_EQ(r.exitCode, 1);
    // Problems found by a check are its result and go to standard output; the error stream stays
    // empty. A file with problems does not stop the next one from being checked.
    EXPECT_EQ(r.out, "bad.dat:4:11: Invalid numeric input: \"12,345\"\n"
                     "bad.dat:5:40: Floating point overflow: \"1e999\"\n"
                     "bad.dat:7:4: Invalid numeric input: \"x8\"\n"
                     "bad.dat: 3 problems; 2 records would be written, 0 non-blank lines omitted\n"
                     "good.dat: no problems; 2 records would be written, 1 non-blank line "
                     "omitted\n");
    EXPECT_EQ(r.err, "");
    // A check leaves no new file behind.
    EXPECT_EQ(ftktest::namesIn(dir.dir()), (std::vector<std::string>{"bad.dat", "good.dat"}));

    // Without problems a quiet check prints nothing, and the exit code alone tells the result.
    const Result good = run(dir, {"--check", "-m", "4", "-q", "good.dat"});
    EXPECT_EQ(good.exitCode, 0);
    EXPECT_EQ(good.out, "");
    // A file that cannot be opened is an error of the run and not a finding, so it is reported on
    // the error stream, with exit code 1.
    const Result missing = run(dir, {"--check", "none.dat", "good.dat"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(
        missing.err,
        "ftk2zef-convert: none.dat: Cannot open the input file! (No such file or directory)\n");
}

// The first problem a check lists is the error the conversion stops at:
// the same line, text and token.
TEST(CliCheck, FirstProblemIsTheConversionsError) {
    const std::string fixture = readFile(FTK2ZEF_FIXTURES "/chcyg.dat");
    const struct {
        const char* name;
        std::string input;
    } cases[] = {
        {"fixtureDecimalComma", std::string(fixture).replace(fixture.find("-0.498"), 6, "-0,498")},
        {"fixtureOverflowInLastColumn", fixture + "2452350.5 1 2 3 4 5 6 7 8 9 10 11 1e400\r\n"},
        {"badHeaderIsSkipped", "1,5 x\r\n1e999\r\n" + kRecord + "abc def\r\n"},
        {"recordOverTwoLines", "H1\r\nH2\r\n2452345.5 1 2 3 4 5\r\n6 7 8 9 -- 11 12 13 x\r\n"},
        {"longToken",
         "H1\r\nH2\r\n" + std::string(64, '1') + "e" + std::string(64, '1') + " 1 2\r\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        writeFile(dir.path("in.dat"), c.input);
        // Both runs use magnitude column 4, so that they look at the same values.
        const Result converted =
            run(dir, {"-s", "CH Cyg", "-c", "A", "-f", "V", "-m", "4", "in.dat", "out.txt"});
        const Result checked = run(dir, {"--check", "-m", "4", "in.dat"});
        ASSERT_EQ(converted.exitCode, 1) << c.name;
        EXPECT_EQ(checked.exitCode, 1) << c.name;
        // "ftk2zef-convert: in.dat:LINE: TEXT: "TOKEN"" against
        // "in.dat:LINE:COLUMN: TEXT: "TOKEN"".
        const std::string error = converted.err.substr(converted.err.find("in.dat:"));
        // The line end is kept, since the conversion's message has one too.
        const std::string first = checked.out.substr(0, checked.out.find('\n') + 1);
        // The file name and its colon take 7 characters, so the search starts at the line number
        // and finds the colon after it; the next search finds the one after the column number.
        const std::size_t line = first.find(':', 7);
        const std::size_t column = first.find(':', line + 1);
        // Without a second colon there is no column to cut out, and taking the rest from there
        // would throw.
        ASSERT_NE(column, std::string::npos) << c.name << ": " << checked.out;
        // Leaves out the column number: in.dat:4:11: followed by a text becomes in.dat:4: followed
        // by the same text.
        EXPECT_EQ(first.substr(0, line) + first.substr(column), error) << c.name;
    }
}

TEST(CliCheck, CountsWhatTheConversionWrites) {
    TempDir dir;
    const std::string fixture = readFile(FTK2ZEF_FIXTURES "/chcyg.dat");
    writeFile(dir.path("in.dat"), fixture);
    // Different magnitude columns of the same input, as the number of omitted lines can depend on
    // the column.
    for (const char* column : {"2", "4", "6"}) {
        const Result converted = run(dir, {"-s", "CH Cyg", "-c", "A", "-f", "V", "--force", "-m",
                                           column, "in.dat", "out.txt"});
        ASSERT_EQ(converted.exitCode, 0);
        const std::string output = readFile(dir.path("out.txt"));
        // Each record ends with one line feed, so counting these counts the records.
        const long records = std::count(output.begin(), output.end(), '\n');
        // The text before the number, "Converted successfully. ", is 24 characters long, and the
        // number ends at the next space.
        const std::string omitted = converted.err.substr(24, converted.err.find(' ', 24) - 24);
        const Result checked = run(dir, {"--check", "-m", column, "in.dat"});
        EXPECT_EQ(checked.exitCode, 0);
        // The expected text is built from the conversion's own numbers, so the check has to agree
        // with it in both counts and use the singular for 1.
        EXPECT_EQ(checked.out, "in.dat: no problems; " + std::to_string(records) + " record" +
                                   (records == 1 ? "" : "s") + " would be written, " + omitted +
                                   " non-blank line" + (omitted == "1" ? "" : "s") + " omitted\n")
            << "column " << column;
    }
}

// A command line with --plot or --check that is refused, and the reason expected.
struct PlotUsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* reason;
};

TEST(CliPlot, RefusesWhatCannotBeDrawn) {
    // Without a file name of its own the picture is named after the output, which standard output
    // cannot provide. A check writes no files, so it excludes both options that ask for some.
    const PlotUsageCase cases[] = {
        {"plotBesideStandardOutput",
         {"-s", "X", "-c", "A", "-f", "V", "--plot", "in.dat", "-"},
         "--plot without FILE needs an OUTPUT file, not -"},
        {"checkWithPlot",
         {"--check", "--plot", "in.dat"},
         "--check writes nothing: it takes neither --output-dir nor --plot"},
        {"checkWithOutputDir",
         {"--check", "--output-dir", ".", "in.dat"},
         "--check writes nothing: it takes neither --output-dir nor --plot"},
    };
    for (const PlotUsageCase& c : cases) {
        TempDir dir;
        writeFile(dir.path("in.dat"), kInput);
        const Result r = run(dir, c.args);
        EXPECT_EQ(r.exitCode, 2) << c.name;
        EXPECT_EQ(r.err, std::string("ftk2zef-convert: ") + c.reason + "\n" + kTryHelp) << c.name;
        EXPECT_EQ(ftktest::namesIn(dir.dir()), (std::vector<std::string>{"in.dat"})) << c.name;
    }
    // A picture that would replace the data it shows.
    TempDir dir;
    // The picture for the output in.txt would be in.svg, which is the input here. That comes to
    // light as a failure with code 1 and not as a usage error, and the input must keep its bytes.
    writeFile(dir.path("in.svg"), kInput);
    const Result r = run(dir, {"-s", "X", "-c", "A", "-f", "V", "--plot", "in.svg", "in.txt"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ftk2zef-convert: in.svg: the light curve would replace its own data\n");
    EXPECT_EQ(readFile(dir.path("in.svg")), kInput);
}

// Beside the output, named for a single conversion, and beside each output
// of a batch; --plot=FILE also with the records on standard output.
TEST(CliPlot, WritesThePictureWhereAsked) {
    TempDir dir;
    std::filesystem::create_directory(dir.path("out"));
    writeFile(dir.path("in.dat"), kInput);
    writeFile(dir.path("b.dat"), kInput);
    const std::vector<std::string> record = {"-s", "CH Cyg", "-c", "A", "-f", "V", "-q"};
    // Puts the common options before the given ones. The arguments are taken by value, so each
    // call changes only its own copy.
    const auto with = [&](std::vector<std::string> args) {
        args.insert(args.begin(), record.begin(), record.end());
        return run(dir, args);
    };
    // Three ways to name the picture: night.svg after the output night.txt, curve.svg as given,
    // and one beside each output of the batch.
    EXPECT_EQ(with({"--plot", "in.dat", "night.txt"}).exitCode, 0);
    EXPECT_EQ(with({"--plot=curve.svg", "in.dat", "-"}).out, kLine + kLine);
    EXPECT_EQ(with({"--plot", "--output-dir", "out", "in.dat", "b.dat"}).exitCode, 0);
    EXPECT_EQ(ftktest::namesIn(dir.path("out")),
              (std::vector<std::string>{"b.svg", "b.txt", "in.svg", "in.txt"}));
    // All four pictures come from the same input, so each must state the same counts. The rest of
    // the drawing is not compared.
    for (const char* svg : {"night.svg", "curve.svg", "out/in.svg", "out/b.svg"}) {
        const std::string picture = readFile(dir.path(svg));
        EXPECT_EQ(picture.rfind("<?xml", 0), 0u) << svg;
        EXPECT_NE(picture.find("2 records, 1 omitted"), std::string::npos) << svg;
    }
}

} // namespace
