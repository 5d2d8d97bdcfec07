// The options in any order, their refusals with the reason and a pointer
// to --help, and the help and version.
#include "tests/cli/clitest.h"
#include "tests/support/converter.h"
#include "tests/support/testfiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace clitest {
namespace {

// Options may come after the file names, also where POSIXLY_CORRECT would
// stop option parsing at the first of them; after "--" all are file names.
TEST(Cli, TakesOptionsInAnyOrder) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    // Set in the test's own environment, which the converter inherits when started. An option
    // parser that honours it would stop at in.dat, the very first argument, and take all that
    // follows for file names.
    ftktest::setEnvironment("POSIXLY_CORRECT", "1");
    // Each way to give a value appears once: attached to the short option (-sCH Cyg), as the next
    // argument (-c A) and after an equals sign (--filter=V). The last argument is OUTPUT only
    // because of the "--" before it: -q is also an option the converter knows, and without "--"
    // in.dat would be left as the one file name.
    const Result r = runConverter(dir, {"in.dat", "-sCH Cyg", "-c", "A", "--filter=V", "--", "-q"});
    // The variable belongs to the whole test process, so it is reset right after the run;
    // otherwise later tests in the same process would run with it too.
    ftktest::setEnvironment("POSIXLY_CORRECT", nullptr);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // A run that succeeds still writes to standard error: this summary, compared whole. The count
    // of one also fixes the singular "line", where a count of 0 is written with "lines".
    EXPECT_EQ(r.err, "in.dat: 2 records written to -q, 1 non-blank line omitted\n");
    // The file is looked up under the literal name -q, which shows that the argument after "--"
    // was used as a name and not read as an option.
    EXPECT_EQ(readFile(dir.path("-q")), kLine + kLine);
}

// Names and texts are bytes: one that is no UTF-8 reaches the files as given.
TEST(Cli, PassesEightBitArgumentsThrough) {
    TempDir dir;
    // Both names hold the same bytes. The converter is pointed at the second file, while
    // engineOutput below is given the folder but no input name.
    writeFile(dir.path("in.dat"), kInput);
    // A hex escape in C++ runs on through every hex digit after it, so what follows \xE9 matters:
    // the dot ends it here and the space ends it in the star's name, but a letter from a to f
    // would be swallowed. In UTF-8 the byte E9 must be followed by continuation bytes, which a dot
    // or a space is not.
    writeFile(dir.path("in\xE9.dat"), kInput);
    const Result r =
        runConverter(dir, {"-s", "\xE9 Cyg", "-c", "A", "-f", "V", "in\xE9.dat", "out\xE9.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // kLine is what the runs for CH Cyg are compared with; this star has another name, so the
    // expected records come from engineOutput, given the same E9 byte. The comparison covers the
    // byte inside the records as well as in both file names.
    EXPECT_EQ(readFile(dir.path("out\xE9.txt")), engineOutput(dir, "\xE9 Cyg", "--", 0, 2));
}

// One body for every UsageCase, including those that the POSIX and Windows option tests
// instantiate under their own prefixes. A change to these checks therefore binds those cases too.
TEST_P(CliUsageTest, ExitsWithTwoAndAReason) {
    const UsageCase& c = GetParam();
    TempDir dir;
    // With the input in place, no case can be refused merely because in.dat is missing.
    writeFile(dir.path("in.dat"), kInput);
    const Result r = runConverter(dir, c.args);
    // A command line or settings file that cannot be used ends with 2; the output tests expect 1
    // when an input or output file cannot be used, so a caller can tell the two apart.
    EXPECT_EQ(r.exitCode, 2);
    // Compared whole, so a second complaint or extra text after the reason fails the case.
    EXPECT_EQ(r.err, usageError(c.reason));
    // For the cases that name out.txt as OUTPUT, the refusal has to come before the file is
    // created.
    EXPECT_FALSE(std::filesystem::exists(dir.path("out.txt")));
}

// Where several things are wrong, the expected reason fixes which is told first:
// unknownOptionForgingALine lacks -c and -f too, yet the unknown option is named. Long options are
// shown up to the equals sign, so --colour=red gives '--colour'. In -qx, q is accepted and x
// refused. The columns 1 and 13 lie just outside 2 to 12, and -5 after -m is read as its value,
// not as an option. 1E400 exceeds the largest double, about 1.8E308. No case passes a NUL, since
// it would end the argument.
INSTANTIATE_TEST_SUITE_P(
    Usage, CliUsageTest,
    testing::Values(
        UsageCase{"unknownOption",
                  {"-s", "X", "-c", "A", "-f", "V", "--colour", "in.dat", "out.txt"},
                  "unrecognized option '--colour'"},
        UsageCase{"unknownOptionWithValue",
                  {"-s", "X", "-c", "A", "-f", "V", "--colour=red", "in.dat", "out.txt"},
                  "unrecognized option '--colour'"},
        UsageCase{"unknownShortOption",
                  {"-s", "X", "-c", "A", "-f", "V", "-qx", "in.dat", "out.txt"},
                  "unrecognized option '-x'"},
        // Shown quoted, as a file name is, where a control byte in it could
        // clear the terminal or forge a line.
        UsageCase{"unknownOptionWithAnEscape",
                  {"-s", "X", "-c", "A", "-f", "V", "--colour\033[2J", "in.dat", "out.txt"},
                  "unrecognized option '--colour'$'\\033''[2J'"},
        UsageCase{"unknownOptionForgingALine",
                  {"-s", "X", "--x\nftk2zef-convert: ok=1", "in.dat", "out.txt"},
                  "unrecognized option '--x'$'\\n''ftk2zef-convert: ok'"},
        UsageCase{"unknownShortControl",
                  {"-s", "X", "-c", "A", "-f", "V", "-q\033", "in.dat", "out.txt"},
                  "unrecognized option '-'$'\\033'"},
        UsageCase{"ambiguousOption",
                  {"-s", "X", "--comp", "A", "-f", "V", "in.dat", "out.txt"},
                  "option '--comp' is ambiguous; possibilities: '--comparison' '--comparison-mag'"},
        UsageCase{"valueForAFlag",
                  {"-s", "X", "-c", "A", "-f", "V", "--force=yes", "in.dat", "out.txt"},
                  "option '--force' doesn't allow an argument"},
        UsageCase{"missingValue",
                  {"-c", "A", "-f", "V", "in.dat", "out.txt", "--star"},
                  "option '--star' requires an argument"},
        UsageCase{"missingShortValue",
                  {"-c", "A", "-f", "V", "in.dat", "out.txt", "-s"},
                  "option '-s' requires an argument"},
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
        // Beyond the double range: refused as every bad --comparison-mag is,
        // not as a failure of the conversion.
        UsageCase{
            "comparisonMagOverflow",
            {"-s", "X", "-c", "A", "-f", "V", "--comparison-mag", "1E400", "in.dat", "out.txt"},
            "--comparison-mag: Floating point overflow: \"1E400\""},
        UsageCase{"comparisonMagUnderTheDoubleRange",
                  {"-s", "X", "-c", "A", "-f", "V", "--comparison-mag=-1E400", "in.dat", "out.txt"},
                  "--comparison-mag: Floating point overflow: \"-1E400\""},
        UsageCase{"oneFileOnly",
                  {"-s", "X", "-c", "A", "-f", "V", "in.dat"},
                  "expected INPUT and OUTPUT"},
        // An empty name is no file, shown as '' where it is named.
        UsageCase{"emptyOutput",
                  {"-s", "X", "-c", "A", "-f", "V", "in.dat", ""},
                  "OUTPUT '' names no file"},
        UsageCase{"emptyInput",
                  {"-s", "X", "-c", "A", "-f", "V", "", "out.txt"},
                  "INPUT '' names no file"},
        UsageCase{"emptyInputChecked", {"--check", "in.dat", ""}, "INPUT '' names no file"},
        UsageCase{"emptyInputInABatch",
                  {"-s", "X", "-c", "A", "-f", "V", "--output-dir", ".", "in.dat", ""},
                  "INPUT '' names no file"},
        UsageCase{"emptyOutputFolder",
                  {"-s", "X", "-c", "A", "-f", "V", "--output-dir", "", "in.dat"},
                  "the output folder '' does not exist"},
        UsageCase{"emptyConfig",
                  {"--config", "", "in.dat", "out.txt"},
                  "cannot open the settings file '' (No such file or directory)"},
        UsageCase{"emptyPlot",
                  {"-s", "X", "-c", "A", "-f", "V", "--plot=", "in.dat", "out.txt"},
                  "--plot= names no file: give --plot=FILE, or --plot for the picture beside "
                  "OUTPUT"},
        UsageCase{"missingConfig",
                  {"--config", "none.cfg", "in.dat", "out.txt"},
                  "cannot open the settings file none.cfg (No such file or directory)"},
        UsageCase{"configInAMissingFolder",
                  {"--config", "none/init.cfg", "in.dat", "out.txt"},
                  "cannot open the settings file none/init.cfg (No such file or directory)"},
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
    CaseName());

TEST(Cli, PrintsHelpAndVersion) {
    // The folder stays empty: help and version must work without an input file or the otherwise
    // required options.
    TempDir dir;
    const Result help = runConverter(dir, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // The program's name, not the path it was started by.
    EXPECT_EQ(help.out.rfind("Usage: ftk2zef-convert [options] INPUT OUTPUT\n", 0), 0u) << help.out;
    // Just these fragments are fixed, so the rest of the help can be reworded freely. Angle
    // brackets mark the entries that describe an option, while the last two are forms of the whole
    // command line. The loop goes on after a miss, and the streamed text tells which fragment was
    // absent.
    for (const char* option : {"--mag-column <N>", "--output-dir <DIR>", "--check", "--plot[=FILE]",
                               "--output-dir DIR INPUT...", "--check INPUT..."})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    // Compared with the full text of --help, so the short option cannot drift from the long one.
    EXPECT_EQ(runConverter(dir, {"-h"}).out, help.out);
    const Result version = runConverter(dir, {"-V"});
    EXPECT_EQ(version.exitCode, 0);
    // The number is spelled out here, so raising the program's version means changing this line as
    // well.
    EXPECT_EQ(version.out, "ftk2zef-convert 1.0\n");
}

} // namespace
} // namespace clitest
