// --check: every bad token listed, as the conversion would meet it.
#include "tests/cli/clitest.h"
#include "tests/support/converter.h"
#include "tests/support/testfiles.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace clitest {
namespace {

// Three bad tokens, one of them past the last converted column and one on
// the second line of a record, all listed with their lines and columns.
TEST(CliCheck, ListsEveryBadTokenWithItsLineAndColumn) {
    TempDir dir;
    writeFile(dir.path("bad.dat"),
              "H1\r\nH2\r\n" + kRecord + "2452346.5 12,345 0.01 3 4 5 6 7 8 9 10 11 12\r\n" +
                  "2452347.5 1.5 0.01 3 4 5 6 7 8 9 10 11 1e999\r\n" +
                  "2452348.5 1.5 0.01 3 4 5 6\r\n\t7 x8 9 10 11 12\r\n" + kRecord);
    writeFile(dir.path("good.dat"), kInput);
    const Result r = runConverter(dir, {"--check", "bad.dat", "good.dat"});
    EXPECT_EQ(r.exitCode, 1);
    // Only the first and last records of bad.dat count as written. The three with a bad token are
    // not counted as omitted lines either.
    EXPECT_EQ(r.out, "bad.dat:4:11: Invalid numeric input: \"12,345\"\n"
                     "bad.dat:5:40: Floating point overflow: \"1e999\"\n"
                     "bad.dat:7:4: Invalid numeric input: \"x8\"\n"
                     "bad.dat: 3 problems; 2 records would be written, 0 non-blank lines omitted\n"
                     "good.dat: no problems; 2 records would be written, 1 non-blank line "
                     "omitted\n");
    // Problems found in a file are the result of a check and go to standard output; standard error
    // is left for failures such as the missing file below.
    EXPECT_EQ(r.err, "");
    // A check writes no file of its own.
    EXPECT_EQ(ftktest::namesIn(dir.dir()), (std::vector<std::string>{"bad.dat", "good.dat"}));

    const Result good = runConverter(dir, {"--check", "-m", "4", "-q", "good.dat"});
    EXPECT_EQ(good.exitCode, 0);
    EXPECT_EQ(good.out, "");
    const Result missing = runConverter(dir, {"--check", "none.dat", "good.dat"});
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
        // A new folder for each case: the conversion runs without --force, and an out.txt left by
        // an earlier case could stop it with another error.
        TempDir dir;
        writeFile(dir.path("in.dat"), c.input);
        const Result converted = runConverter(
            dir, {"-s", "CH Cyg", "-c", "A", "-f", "V", "-m", "4", "in.dat", "out.txt"});
        const Result checked = runConverter(dir, {"--check", "-m", "4", "in.dat"});
        ASSERT_EQ(converted.exitCode, 1) << c.name;
        EXPECT_EQ(checked.exitCode, 1) << c.name;
        // "ftk2zef-convert: in.dat:LINE: TEXT: "TOKEN"" against
        // "in.dat:LINE:COLUMN: TEXT: "TOKEN"".
        const std::string error = converted.err.substr(converted.err.find("in.dat:"));
        // The line end is kept, because the conversion's error ends with one too.
        const std::string first = checked.out.substr(0, checked.out.find('\n') + 1);
        // "in.dat:" is 7 characters long, so the search starts at the line number. In
        // "in.dat:4:11: Invalid" the colons found are at 8 and 11; joining what is before the
        // first to what follows from the second gives "in.dat:4: Invalid".
        const std::size_t line = first.find(':', 7);
        const std::size_t column = first.find(':', line + 1);
        ASSERT_NE(column, std::string::npos) << c.name << ": " << checked.out;
        EXPECT_EQ(first.substr(0, line) + first.substr(column), error) << c.name;
    }
}

// "-" is standard input, as for a conversion (a pipe: POSIX only).
TEST(CliCheck, ReadsStandardInput) {
    TempDir dir;
    writeFile(dir.path("bad.dat"), "H1\r\nH2\r\n" + kRecord + "2452346.5 12,345\r\n");
    // A file really named "-" holds good input. Were it opened in place of standard input, the
    // check would find no problems.
    writeFile(dir.path("-"), kInput);
    ftktest::RunOptions fromFile;
    fromFile.standardInput = dir.path("bad.dat");
    const Result r = runConverter(dir, {"--check", "-"}, fromFile);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // The last record breaks off after its bad token, and still only one problem is listed.
    EXPECT_EQ(r.out, "-:4:11: Invalid numeric input: \"12,345\"\n"
                     "-: 1 problem; 1 record would be written, 0 non-blank lines omitted\n");
    EXPECT_EQ(r.err, "");
}

TEST(CliCheck, CountsWhatTheConversionWrites) {
    TempDir dir;
    const std::string fixture = readFile(FTK2ZEF_FIXTURES "/chcyg.dat");
    writeFile(dir.path("in.dat"), fixture);
    for (const char* column : {"2", "4", "6"}) {
        // The output of the previous column is still there, so --force is needed from the second
        // pass on.
        const Result converted = runConverter(dir, {"-s", "CH Cyg", "-c", "A", "-f", "V", "--force",
                                                    "-m", column, "in.dat", "out.txt"});
        ASSERT_EQ(converted.exitCode, 0);
        const std::string output = readFile(dir.path("out.txt"));
        // Each record is written as one line, so the line ends give the number of records.
        const auto records = std::count(output.begin(), output.end(), '\n');
        // rfind() from position 0 tests for a prefix, and " record" fits the singular and the
        // plural.
        EXPECT_EQ(converted.err.rfind("in.dat: " + std::to_string(records) + " record", 0), 0u)
            << converted.err;
        // The conversion's counts, told the same way.
        std::string counts = converted.err;
        // Rewrites "in.dat: N records written to out.txt, K ..." as "in.dat: N records would be
        // written, K ...". If the wording of the conversion changes, find() fails and replace()
        // throws.
        const std::string written = " written to out.txt, ";
        counts.replace(counts.find(written), written.size(), " would be written, ");
        const Result checked = runConverter(dir, {"--check", "-m", column, "in.dat"});
        EXPECT_EQ(checked.exitCode, 0);
        // insert() puts "no problems; " right after the file name, which completes the line a
        // check prints.
        EXPECT_EQ(checked.out, counts.insert(std::string("in.dat: ").size(), "no problems; "))
            << "column " << column;
    }
}

} // namespace
} // namespace clitest
