#include "children.h"
#include "konverze_FTK2ZEF.h"
#include "testfiles.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using ftktest::readFile;
using ftktest::TempDir;
using ftktest::writeFile;

const std::string kRecord = "2452345.4567 1.234 0.012 3 4 5 6 7 8 9 10 11 12\r\n";
const std::string kInput =
    "H1\r\nH2\r\n" + kRecord + "2452346.4567 99.999 0.012 3 4 5 6 7 8 9 10 11 12\r\n" + kRecord;
const std::string kLine =
    "CH Cyg    2452345.4567  1.234     2002-03-11.957      --        0.012 A CCD+V\r\n";
const std::string kTryHelp = "Try 'ftk2zef-convert --help'.\n";

struct Result {
    int exitCode;
    std::string out;
    std::string err;
};

// A run that ends in neither time is killed by its alarm (exit code -1).
constexpr unsigned kRunSeconds = 60;
constexpr std::size_t kNoLimit = 0;

// Runs the converter inside dir, its standard output and error into files;
// within addressSpace bytes, unless that is kNoLimit.
Result run(const TempDir& dir, std::vector<std::string> args, std::size_t addressSpace = kNoLimit) {
    const std::string outPath = dir.path(".stdout"), errPath = dir.path(".stderr");
    args.insert(args.begin(), FTK2ZEF_CONVERT);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (out < 0 || err < 0 || ::chdir(dir.dir().c_str()) != 0 || ::dup2(out, 1) < 0 ||
            ::dup2(err, 2) < 0)
            ::_exit(127);
        if (addressSpace != kNoLimit && !ftktest::limitAddressSpace(addressSpace).empty())
            ::_exit(127);
        ::alarm(kRunSeconds);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(outPath), readFile(errPath)};
}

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
                                "Cannot open the input file!"},
                    FailureCase{"outputIsTheInput",
                                kInput,
                                {"-s", "X", "in.dat", "./in.dat"},
                                "Cannot create the output file!"},
                    FailureCase{
                        "fullDisk", kInput, {"-s", "X", "in.dat", "/dev/full"}, "I/O error 28"},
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

// A settings line holds no CR, but may hold an LF or a NUL: refused where
// it would reach the records, and named by its line.
TEST(Cli, RefusesSettingsTextsThatWouldSplitARecord) {
    const struct {
        int line; // 1-based
        std::string value;
    } cases[] = {{4, "CH\nCyg"}, {5, "A\n"}, {6, std::string("V\0X", 3)}, {7, "\nAB"}};
    const std::vector<std::string> good = {"in.dat", "out.txt", "2",  "CH Cyg", "A",
                                           "V",      "AB",      "no", "0"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        writeFile(dir.path("in.dat"), kInput);
        std::vector<std::string> lines = good;
        lines[static_cast<std::size_t>(c.line - 1)] = c.value;
        std::string settings;
        for (const std::string& line : lines)
            settings += line + "\r\n";
        writeFile(dir.path("init.cfg"), settings);
        const Result r = run(dir, {"--config", "init.cfg", "in.dat", "out.txt"});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, "ftk2zef-convert: init.cfg: line " + std::to_string(c.line) +
                             " must not hold a CR, LF or NUL byte\n" + kTryHelp);
        EXPECT_FALSE(std::filesystem::exists(dir.path("out.txt")));
    }
}

// A comparison text of a megabyte (line 5 of the settings file: the command
// line takes no argument that long) is copied whole into every record.
TEST(Cli, CopiesAMegabyteComparisonIntoEveryRecord) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    const std::string comparison(1000 * 1000, 'c');
    writeFile(dir.path("init.cfg"),
              "in.dat\r\nout.txt\r\n2\r\nCH Cyg\r\n" + comparison + "\r\nV\r\n\r\nno\r\n\r\n");
    const Result r = run(dir, {"--config", "init.cfg", "in.dat", "out.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string line = kLine;
    line.replace(line.find(" A CCD+"), 3, " " + comparison + " ");
    EXPECT_TRUE(readFile(dir.path("out.txt")) == line + line) << "the records differ";
}

// The omitted count of a streamed input, a pipe fed by a process of its own
// as fast as the converter reads. The long build streams 2^31 + 5 lines, more
// than an int counts (tens of gigabytes: minutes); the usual one fewer.
TEST(Cli, CountsEveryOmittedLineOfAStreamedInput) {
#if defined(FTK2ZEF_LONG_TESTS)
    constexpr long long kOmitted = (1LL << 31) + 5;
#else
    constexpr long long kOmitted = (1LL << 20) + 5;
#endif
    TempDir dir;
    const std::string fifo = dir.path("in.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pid_t feeder = ::fork();
    ASSERT_GE(feeder, 0);
    if (feeder == 0) {
        const std::string omittedLine = "0 99.999 0 0 0 0 0 0 0 0 0 0 0\r\n";
        constexpr long long kBlockLines = 32 * 1024;
        std::string block;
        for (long long i = 0; i < kBlockLines; ++i)
            block += omittedLine;
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        bool ok = fd >= 0 && ::write(fd, "h\r\nh\r\n", 6) == 6;
        for (long long left = kOmitted; ok && left > 0; left -= kBlockLines) {
            const std::size_t bytes =
                static_cast<std::size_t>(std::min(left, kBlockLines)) * omittedLine.size();
            for (std::size_t done = 0; ok && done < bytes;) {
                const ssize_t n = ::write(fd, block.data() + done, bytes - done);
                ok = n > 0;
                done += ok ? static_cast<std::size_t>(n) : 0;
            }
        }
        ::_exit(ok ? 0 : 1);
    }
    const Result r = run(dir, {"-s", "X", "-c", "A", "-f", "V", "in.fifo", "out.txt"});
    int status = 0;
    ::waitpid(feeder, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the feeder did not finish";
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "Converted successfully. " + std::to_string(kOmitted) +
                         " non-blank lines omitted.\n");
    EXPECT_EQ(readFile(dir.path("out.txt")), "");
}

// Address-space limits in steps of a mebibyte, from too small for the
// converter to start up to enough for every thread it may start (each
// takes 8 MiB of stack): each of its allocations, on the main thread and on
// the workers, is the one refused in some run. Each run either converts all
// or ends in "Out of memory", never in an abort.
TEST(Cli, OutOfMemoryIsAnErrorAtEveryLimit) {
    const std::string skip =
        ftktest::inChild([] { return ftktest::limitAddressSpace(std::size_t{1} << 40); });
    if (ftktest::isSkip(skip))
        GTEST_SKIP() << skip;
    TempDir dir;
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
        SCOPED_TRACE(args[args.size() - 2]);
        const Result free = run(dir, args);
        ASSERT_EQ(free.exitCode, 0) << free.err;
        const std::string expected = readFile(dir.path("out.txt"));
        int outOfMemory = 0;
        bool converted = false;
        for (std::size_t limit = kMiB; limit <= kMost; limit += kMiB) {
            SCOPED_TRACE(std::to_string(limit / kMiB) + " MiB");
            const Result r = run(dir, args, limit);
            converted = r.exitCode == 0;
            if (r.exitCode == 127)
                continue; // too little to load the program at all
            if (converted) {
                EXPECT_EQ(r.err, free.err);
                EXPECT_TRUE(readFile(dir.path("out.txt")) == expected) << "the records differ";
            } else {
                ++outOfMemory;
                EXPECT_EQ(r.exitCode, 1);
                EXPECT_EQ(r.err, "ftk2zef-convert: Out of memory\n");
            }
        }
        EXPECT_GT(outOfMemory, 0) << "no limit ran out of memory";
        EXPECT_TRUE(converted) << kMost / kMiB << " MiB were not enough";
    }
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
