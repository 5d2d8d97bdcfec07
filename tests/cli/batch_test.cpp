// Many files converted into one folder.
#include "tests/cli/clitest.h"
#include "tests/support/converter.h"
#include "tests/support/testfiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace clitest {
namespace {

// Many files into one folder: each output the bytes of a single conversion
// of its input, the bad one reported where it is bad, and the rest still
// converted. More files than the machine has processors, so that several
// run at once.
TEST(CliBatch, ConvertsEveryGoodFileAndLocatesTheBadOne) {
    TempDir dir;
    std::filesystem::create_directory(dir.path("out"));
    std::filesystem::create_directory(dir.path("single"));
    const int kFiles = 12;
    // One argument list names all twelve files; the output names are left to the converter, which
    // turns nightN.dat into out/nightN.txt.
    std::vector<std::string> args = {"-s", "CH Cyg", "-c", "A", "-f", "V", "--output-dir", "out"};
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "night" + std::to_string(i) + ".dat";
        // Each file its own records, so that a mix-up between files shows.
        std::string input = "H1\r\nH2\r\n";
        // File i gets i + 1 records, so night0 holds one and night11 holds twelve; the count alone
        // tells two files apart.
        for (int k = 0; k <= i; ++k)
            input += std::to_string(2452345 + k) + ".5 1." + std::to_string(i) +
                     " 0.01 3 4 5 6 7 8 9 10 11 12\r\n";
        if (i == 5)
            input += "2452399.5 12,345\r\n";
        writeFile(dir.path(name), input);
        args.push_back(name);
    }
    const Result r = runConverter(dir, args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("ftk2zef-convert: night5.dat:9: Invalid numeric input: \"12,345\"\n"),
              std::string::npos)
        << r.err;
    // The text searched for runs across a line end: night1's report must follow night0's directly,
    // so the reports keep the order of the arguments even when conversions overlap. It also covers
    // the singular "1 record".
    EXPECT_NE(r.err.find("night0.dat: 1 record written to out/night0.txt, 0 non-blank lines "
                         "omitted\nnight1.dat: 2 records written to out/night1.txt"),
              std::string::npos)
        << r.err;
    // All twelve files hold 1 + 2 + ... + 12 = 78 records. The six good ones of night5.dat are not
    // counted, because that file failed, which leaves 72.
    EXPECT_NE(r.err.find("\n12 files: 11 converted, 1 failed, 0 skipped; 72 records written, 0 "
                         "non-blank lines omitted\n"),
              std::string::npos)
        << r.err;
    for (int i = 0; i < kFiles; ++i) {
        if (i == 5)
            continue;
        const std::string stem = "night" + std::to_string(i);
        // The reference is made with the same record options, one file per run. A failure here
        // ends the test, since the comparison below would have nothing to compare with.
        ASSERT_EQ(runConverter(dir, {"-s", "CH Cyg", "-c", "A", "-f", "V", "-q", stem + ".dat",
                                     "single/" + stem + ".txt"})
                      .exitCode,
                  0);
        EXPECT_EQ(readFile(dir.path("out/" + stem + ".txt")),
                  readFile(dir.path("single/" + stem + ".txt")))
            << stem;
    }
}

TEST(CliBatch, NamesEachOutputForItsInput) {
    TempDir dir;
    std::filesystem::create_directory(dir.path("out"));
    std::filesystem::create_directory(dir.path("sub"));
    // Each name tries one part of the naming rule: a plain extension, none at all, two dots of
    // which only the last extension goes, a folder that is dropped, and a leading dot that does
    // not start an extension.
    for (const char* name : {"night1.dat", "night2", "a.b.dat", "sub/night3.dat", ".hidden"})
        writeFile(dir.path(name), kInput);
    const Result r =
        runConverter(dir, {"-s", "CH Cyg", "-c", "A", "-f", "V", "-q", "--output-dir", "out",
                           "night1.dat", "night2", "a.b.dat", "sub/night3.dat", ".hidden"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The whole listing is compared, so an extra file in the folder fails the test too. The
    // expected names stand in byte order: "." before "a" before "n".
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
    // The text is nothing a conversion would write, so any overwriting shows.
    writeFile(dir.path("out/a.txt"), "keep");
    const std::vector<std::string> args = {"-s", "CH Cyg",       "-c",  "A",     "-f",
                                           "V",  "--output-dir", "out", "a.dat", "b.dat"};
    const Result skipped = runConverter(dir, args);
    // A skipped output is no failure: the exit code stays 0.
    EXPECT_EQ(skipped.exitCode, 0);
    // The skipped file adds nothing to the totals; the 2 records and 1 omitted line are those of
    // b.dat alone.
    EXPECT_EQ(skipped.err,
              "a.dat: skipped, out/a.txt exists (use --force to replace it)\n"
              "b.dat: 2 records written to out/b.txt, 1 non-blank line omitted\n"
              "2 files: 1 converted, 0 failed, 1 skipped; 2 records written, 1 non-blank line "
              "omitted\n");
    EXPECT_EQ(readFile(dir.path("out/a.txt")), "keep");

    std::vector<std::string> forced = args;
    forced.push_back("--force");
    // By now out/b.txt exists as well, from the first run, so --force has two outputs to replace.
    EXPECT_EQ(runConverter(dir, forced).exitCode, 0);
    EXPECT_EQ(readFile(dir.path("out/a.txt")), kLine + kLine);
}

// With --plot, an output there is skipped, but the picture an earlier run
// did not draw is drawn now (before, it was skipped silently); a picture
// that would be one of the inputs (a hard link) refuses the whole batch.
TEST(CliBatch, DrawsTheMissingPictureOfAnOutputThatIsThere) {
    TempDir dir;
    std::filesystem::create_directory(dir.path("out"));
    writeFile(dir.path("a.dat"), kInput);
    writeFile(dir.path("out/a.txt"), "keep");
    const std::vector<std::string> args = {"-s", "X",      "-c",           "A",   "-f",
                                           "V",  "--plot", "--output-dir", "out", "a.dat"};
    const Result r = runConverter(dir, args);
    EXPECT_EQ(r.exitCode, 0);
    // The input is read for the picture, yet the summary counts 0 records written and 0 lines
    // omitted, because no text output was made.
    EXPECT_EQ(r.err, "a.dat: skipped, out/a.txt exists (use --force to replace it); its light "
                     "curve drawn in out/a.svg\n"
                     "1 file: 0 converted, 0 failed, 1 skipped; 0 records written, 0 non-blank "
                     "lines omitted\n");
    EXPECT_EQ(readFile(dir.path("out/a.txt")), "keep");
    // The counts are those of a.dat, so the picture is drawn from the input and not from the
    // "keep" in out/a.txt.
    EXPECT_NE(readFile(dir.path("out/a.svg")).find("2 records, 1 omitted"), std::string::npos);
    // Both there now: skipped as before.
    EXPECT_EQ(runConverter(dir, args).err,
              "a.dat: skipped, out/a.txt exists (use --force to replace it)\n"
              "1 file: 0 converted, 0 failed, 1 skipped; 0 records written, 0 non-blank lines "
              "omitted\n");

    writeFile(dir.path("z.dat"), kInput);
    // The picture of p.dat would be out/p.svg, which is z.dat under a second name. Comparing the
    // paths as text would not show that.
    std::filesystem::create_hard_link(dir.path("z.dat"), dir.path("out/p.svg"));
    writeFile(dir.path("p.dat"), kInput);
    // With --force an existing file is no obstacle, so the refusal can only come from the picture
    // being an input.
    const Result drawnOver = runConverter(dir, {"-s", "X", "-c", "A", "-f", "V", "--force",
                                                "--plot", "--output-dir", "out", "p.dat", "z.dat"});
    EXPECT_EQ(drawnOver.exitCode, 2);
    EXPECT_EQ(drawnOver.err, usageError("the light curve out/p.svg would be the input z.dat"));
    EXPECT_EQ(readFile(dir.path("z.dat")), kInput);
    // Neither p.txt nor anything for z.dat has appeared: the refusal came before the first
    // conversion. The two files of a are left from the runs above.
    EXPECT_EQ(ftktest::namesIn(dir.path("out")),
              (std::vector<std::string>{"a.svg", "a.txt", "p.svg"}));
}

TEST(CliBatch, ReportsOnlyFailuresWhenQuiet) {
    TempDir dir;
    std::filesystem::create_directory(dir.path("out"));
    writeFile(dir.path("a.dat"), kInput);
    // The missing input comes after a good one, whose output must still be written, though nothing
    // is said of it.
    const Result r = runConverter(dir, {"-s", "CH Cyg", "-c", "A", "-f", "V", "-q", "--output-dir",
                                        "out", "a.dat", "missing.dat"});
    // A file that fails while the batch runs gives 1; a batch refused as a whole gives 2, as in
    // the refusal cases below.
    EXPECT_EQ(r.exitCode, 1);
    // The comparison is exact, so -q must also leave out the closing summary.
    EXPECT_EQ(
        r.err,
        "ftk2zef-convert: missing.dat: Cannot open the input file! (No such file or directory)\n");
    EXPECT_EQ(readFile(dir.path("out/a.txt")), kLine + kLine);
}

struct BatchRefusalCase {
    const char* name;
    std::vector<std::string> args; // after the record's options
    // Goes through usageError() and is then compared with the whole of standard error, so it has
    // to be the exact wording.
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BatchRefusalCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const BatchRefusalCase& c, std::ostream* os) { *os << c.name; }

class CliBatchRefusalTest : public testing::TestWithParam<BatchRefusalCase> {};

// Refused before anything is converted: exit 2, and the folder as it was.
TEST_P(CliBatchRefusalTest, ExitsWithTwoAndWritesNothing) {
    const BatchRefusalCase& c = GetParam();
    TempDir dir;
    std::filesystem::create_directory(dir.path("out"));
    writeFile(dir.path("a.dat"), kInput);
    writeFile(dir.path("b.dat"), kInput);
    writeFile(dir.path("out/in.txt"), kInput);
    // Converting linked.dat would write to out/linked.txt, which is the input b.dat under another
    // name.
    std::filesystem::create_hard_link(dir.path("b.dat"), dir.path("out/linked.txt"));
    writeFile(dir.path("linked.dat"), kInput);
    writeFile(dir.path("file"), "");
    // Only the names are kept, so the check at the end notices files added or removed, not changed
    // contents.
    const std::vector<std::string> before = ftktest::namesIn(dir.path("out"));
    std::vector<std::string> args = {"-s", "CH Cyg", "-c", "A", "-f", "V"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = runConverter(dir, args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, usageError(c.reason));
    EXPECT_EQ(ftktest::namesIn(dir.path("out")), before);
}

// GoogleTest needs the generated case names to be unique and made of letters, digits and
// underscores. In the outputIsAnInput case out/in.txt already exists and --force is not given, yet
// the batch is refused with 2 rather than the file skipped.
INSTANTIATE_TEST_SUITE_P(
    Refusals, CliBatchRefusalTest,
    testing::Values(
        BatchRefusalCase{"twoInputsOneOutput",
                         {"--output-dir", "out", "a.dat", "sub/a.txt"},
                         "a.dat and sub/a.txt would both be converted into out/a.txt"},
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
    CaseName());

} // namespace
} // namespace clitest
