/*
 * Runs conversions on files made in a temporary folder and compares the output byte for byte,
 * along with the counts, messages and errors that come with it. An input is a two-line header and
 * then records of 13 numbers; a record becomes one fixed-width line unless its magnitude marks it
 * as missing or it is a zero record at the very end. Three table-driven suites cover inputs that
 * convert, data that makes the run throw after the earlier records are written, and requests
 * refused before either file is touched. The helpers at the top build matching input records and
 * output lines, so a change of the output layout has to be made in them and in the lines spelled
 * out in the tables. The single tests at the end cover large inputs, the name limits and
 * descriptors that the caller holds.
 */
#include "engine/konverze_FTK2ZEF.h"

#include "io/ioerror.h"
#include "tests/engine/convertrun.h"
#include "tests/support/casename.h"
#include "tests/support/testfiles.h"
#include "tests/support/throws.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {

using ftktest::convert;
using ftktest::kHeader;
using ftktest::kLine;
using ftktest::kRecord;
using ftktest::openDescriptorCount;
using ftktest::readFile;
using ftktest::requestInto;
using ftktest::RunOutcome;
using ftktest::TempDir;
using ftktest::writeFile;

// kLine with another magnitude field: its 10 columns, spaces and all.
std::string lineWithMagField(const std::string& magField) {
    // The date follows the magnitude with no gap, so a field that is not padded to its full width
    // shifts the rest of the line and the comparison fails.
    return "CH Cyg    2452345.4567  " + magField +
           "2002-03-11.957      --        0.012 A CCD+V\r\n";
}

// Gives all 13 numbers and the CR LF. kRecord comes without a line end, which is why the cases add
// one after it but not after this.
std::string recordWithMag(const std::string& magText) {
    return "2452345.4567 " + magText + " 0.012 3 4 5 6 7 8 9 10 11 12\r\n";
}

// The deviation is the third number, next to the magnitude. The numbers after it are fillers that
// are read and checked but not written.
std::string recordWithDeviation(const std::string& deviationText) {
    return "2452345.4567 1.234 " + deviationText + " 3 4 5 6 7 8 9 10 11 12\r\n";
}

// The deviation starts right after the observer's ten columns and is not padded, so "-0.000"
// pushes the rest of the line one column to the right.
std::string lineWithDeviation(const std::string& deviationText) {
    return "CH Cyg    2452345.4567  1.234     2002-03-11.957      --        " + deviationText +
           " A CCD+V\r\n";
}

// A record of a Julian Date and magnitude of zero, longer than 64 bytes.
std::string longZeroLine(const std::string& deviationText) {
    // Has no line end of its own; the cases add it. Only the deviation varies, because at the end
    // of the input it decides whether such a record is dropped or written.
    return "0.00000000 0.00000000 " + deviationText +
           " 3.000000 4.000000 5.000000 6.000000 7.000000 8 9 10 11 12";
}

// The gaps are fixed, so this fits a Julian Date of 12 characters with its four decimals and a
// date of 14. The lines for -4712-01-01.500, which is one character longer, are therefore spelled
// out in the table.
std::string lineOn(const std::string& jdText, const std::string& date) {
    return "CH Cyg    " + jdText + "  1.234     " + date + "      --        0.012 A CCD+V\r\n";
}

// One input and the exact bytes it must give. The last two fields have defaults, so a case names
// them only when it reads another column or adds a comparison magnitude.
struct FileCase {
    const char* name;
    std::string input;
    std::string output;
    // Records left out because their magnitude lies in the missing band. A zero record dropped at
    // the end of the input is not counted here.
    int omitted;
    // Counts from 1, the Julian Date being column 1. The deviation comes from the column after it:
    // with 6 here, the table expects column 7 as the deviation.
    int magColumn = 2;
    // Added to the magnitude before it is written, as in 1.234 + 10 = 11.234, but after the test
    // for a missing value.
    double comparisonMag = 0;
};

// Test names show the case, not its bytes.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

// The table pins down how an input ends. A Ctrl-Z byte (0x1A) ends the text wherever it stands,
// even in the header. Numbers missing from the last record read as 0. A last record whose Julian
// Date, magnitude and deviation are all 0 is dropped: "0 0 0 5" at the end writes nothing, while a
// deviation of 0.001 there still writes a line, and so does a zero record with another record
// after it.
class ConvertFileTest : public testing::TestWithParam<FileCase> {};

TEST_P(ConvertFileTest, WritesTheExpectedRecords) {
    const FileCase& c = GetParam();
    TempDir dir;
    writeFile(dir.path("in.dat"), c.input);
    const RunOutcome run =
        convert(dir.path("in.dat"), dir.path("out.txt"), c.comparisonMag, c.magColumn);
    // Holds for an empty file and for one with only a header too: they succeed with an empty
    // output and are not treated as errors.
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.message, "All done successfully...");
    EXPECT_EQ(run.omitted, c.omitted);
    // Compares the whole file, so a missing line, an extra one or a changed line end fails as
    // surely as a wrong digit.
    EXPECT_EQ(readFile(dir.path("out.txt")), c.output);
}

// Two full pieces of 64 digits and one digit over, for a token cut every 64 bytes. After three
// numbers the pieces become columns 4, 5 and 6, so column 6 reads as 1 and column 7 as the 6 that
// follows, which gives 1.000 and 6.000. The next record has no long token, and its columns 6 and 7
// are plainly 5 and 6.
const std::string k129Digits(129, '1');

// Header lines end at a CR: with LF alone the whole text passes as header and nothing is written.
// A record takes 13 numbers even across line ends, then skips the rest of its line, so a record of
// 12 takes the "12" below it and "x,y not read" does no harm. The missing band is tested by value:
// 99.998 and 99.9999999 are omitted, 99.997 and 100.000 written. It is tested before the
// comparison magnitude is added, so 89.998 + 10 is written as 99.998. Julian days begin at noon,
// so 2452345.6 is already March 12, at .100 of the day.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ConvertFileTest,
    testing::Values(
        FileCase{"emptyFile", "", "", 0}, FileCase{"headerOnly", kHeader, "", 0},
        FileCase{"headerWithoutLineEnd", "H1\r\nH2", "", 0},
        FileCase{"oneRecord", kHeader + kRecord + "\r\n", kLine, 0},
        FileCase{"noFinalLineEnd", kHeader + kRecord, kLine, 0},
        FileCase{"trailingBlankLines", kHeader + kRecord + "\r\n\r\n\r\n", kLine, 0},
        FileCase{"trailingSpaces", kHeader + kRecord + "\r\n  \t  ", kLine, 0},
        FileCase{"ctrlZAfterLastLine", kHeader + kRecord + "\r\n\x1a" + kRecord + " x,y\r\n", kLine,
                 0},
        FileCase{
            "ctrlZInsideLastRecord", kHeader + kRecord + "\r\n" + "2452345.4567 1.234\x1a 5",
            kLine +
                "CH Cyg    2452345.4567  1.234     2002-03-11.957      --        0.000 A CCD+V\r\n",
            0},
        FileCase{"ctrlZInHeader", "H1\x1a\r\nH2\r\n" + kRecord + "\r\n", "", 0},
        FileCase{"headerOfAnyText", "a,b;\t\x01\xff\r\n12,5 x\r\n" + kRecord + "\r\n", kLine, 0},
        FileCase{"recordsOfSeveralDays",
                 kHeader + kRecord +
                     "\r\n2452345.6 1.234 0.012 3 4 5 6 7 8 9 10 11 12\r\n"
                     "2452345.4 1.234 0.012 3 4 5 6 7 8 9 10 11 12\r\n",
                 kLine + lineOn("2452345.6000", "2002-03-12.100") +
                     lineOn("2452345.4000", "2002-03-11.900"),
                 0},
        FileCase{"missingMagnitudeBand",
                 kHeader + recordWithMag("99.997") + recordWithMag("99.998") +
                     recordWithMag("99.999") + recordWithMag("99.9999999") +
                     recordWithMag("100.000"),
                 lineWithMagField("99.997    ") + lineWithMagField("100.000   "), 3},
        // Tokens that are not the number text of their value are written
        // anew; those that are go in as they are, the magnitude only when
        // no comparison magnitude changes it (-0 + 0 is 0).
        FileCase{"tokensNotTheirOwnNumberText",
                 kHeader + "2452345.45670 +1.234 00.0120 3 4 5 6 7 8 9 10 11 12\r\n", kLine, 0},
        // Deviations that are not their own number text, on lines read
        // whole (the lines after them keep the window of a whole line in
        // the file): each written from the value its text reads.
        FileCase{"deviationsNotTheirOwnNumberText",
                 kHeader + recordWithDeviation("00.012") + recordWithDeviation("+0.012") +
                     recordWithDeviation("0.01249") + recordWithDeviation("0.01251") +
                     recordWithDeviation("12e-3") + recordWithDeviation(".0116") + kRecord +
                     "\r\n" + kRecord + "\r\n",
                 kLine + kLine + kLine + lineWithDeviation("0.013") + kLine + kLine + kLine + kLine,
                 0},
        // Tokens with more decimals than their fields: cut, raised after a
        // 6 to 9, written anew where raising carries; the lines after them
        // keep the window of a whole line in the file.
        FileCase{"tokensWithMoreDecimals",
                 kHeader + "2452345.45666 1.23440 0.0116 3 4 5 6 7 8 9 10 11 12\r\n" +
                     "2452345.45996 1.2336 0.01151 3 4 5 6 7 8 9 10 11 12\r\n" + kRecord + "\r\n" +
                     kRecord + "\r\n",
                 kLine + lineOn("2452345.4600", "2002-03-11.960") + kLine + kLine, 0},
        FileCase{
            "minusZeroTokens", kHeader + "2452345.4567 -0.000 -0.000 3 4 5 6 7 8 9 10 11 12\r\n",
            "CH Cyg    2452345.4567  0.000     2002-03-11.957      --        -0.000 A CCD+V\r\n",
            0},
        // The band and its edges on lines read whole (the lines after them
        // keep the window of a whole line in the file), where a magnitude's
        // text may show it present before its value is read.
        FileCase{
            "missingMagnitudeBandOnLinesReadWhole",
            kHeader + recordWithMag("99.997") + recordWithMag("99.998") + recordWithMag("99.999") +
                recordWithMag("99.9999999") + recordWithMag("100.000") + recordWithMag("099.999") +
                recordWithMag("+99.998") + recordWithMag("0099.998") + recordWithMag("99") +
                recordWithMag("999.5") + recordWithMag("9.999") + recordWithMag("-99.999") +
                kRecord + "\r\n" + kRecord + "\r\n",
            lineWithMagField("99.997    ") + lineWithMagField("100.000   ") +
                lineWithMagField("99.000    ") + lineWithMagField("999.500   ") +
                lineWithMagField("9.999     ") + lineWithMagField("-99.999   ") + kLine + kLine,
            6},
        // Magnitudes that are not their own number text on lines read whole,
        // -0 among them: a comparison magnitude of 0 added makes it 0.
        FileCase{"magnitudesNotTheirOwnNumberTextOnLinesReadWhole",
                 kHeader + recordWithMag("1.2345") + recordWithMag("01.234") +
                     recordWithMag("1.23") + recordWithMag("-0.000") + recordWithMag("-0") +
                     recordWithMag("0.") + kRecord + "\r\n" + kRecord + "\r\n",
                 kLine + kLine + lineWithMagField("1.230     ") + lineWithMagField("0.000     ") +
                     lineWithMagField("0.000     ") + lineWithMagField("0.000     ") + kLine +
                     kLine,
                 0},
        FileCase{"absolutePhotometryWritesTheSum", kHeader + recordWithMag("1.234"),
                 lineWithMagField("11.234    "), 0, 2, 10.0},
        FileCase{"missingInAnotherColumn",
                 kHeader + "2452345.4567 1.234 0.012 99.999 4 5 6 7 8 9 10 11 12\r\n", kLine, 0},
        FileCase{"absolutePhotometryTestsTheRawValue",
                 kHeader + recordWithMag("99.999") + recordWithMag("-1.5") +
                     recordWithMag("89.998"),
                 lineWithMagField("8.500     ") + lineWithMagField("99.998    "), 1, 2, 10.0},
        FileCase{"twelveNumbersContinueOnTheNextLine",
                 kHeader + "2452345.4567 1.234 0.012 3 4 5 6 7 8 9 10 11\r\n12 x,y not read\r\n" +
                     kRecord,
                 kLine + kLine, 0},
        FileCase{"numbersAfterTheThirteenthAreSkipped",
                 kHeader + kRecord + " 13 14 x,y\r\n" + kRecord, kLine + kLine, 0},
        FileCase{
            "shortFinalRecordReadsZeros", kHeader + kRecord + "\r\n2452345.4567 1.234",
            kLine +
                "CH Cyg    2452345.4567  1.234     2002-03-11.957      --        0.000 A CCD+V\r\n",
            0},
        FileCase{"zeroTailIsDropped", kHeader + kRecord + "\r\n0 0 0 5", kLine, 0},
        // The same on lines long enough to be read whole at the input's end,
        // where the deviation (column 3) is kept as text: its value decides.
        FileCase{"zeroTailOfALongLineIsDropped",
                 kHeader + kRecord + "\r\n" + longZeroLine("0.00000000") + "\r\n", kLine, 0},
        FileCase{"zerosBeforeADeviationAtTheEndAreWritten",
                 kHeader + kRecord + "\r\n" + longZeroLine("0.00100000") + "\r\n",
                 kLine + "CH Cyg    0.0000        0.000     -4712-01-01.500     --        0.001 A "
                         "CCD+V\r\n",
                 0},
        FileCase{
            "zeroRecordInsideIsWritten", kHeader + "0 0 0 0 0 0 0 0 0 0 0 0 0\r\n" + kRecord,
            "CH Cyg    0.0000        0.000     -4712-01-01.500     --        0.000 A CCD+V\r\n" +
                kLine,
            0},
        FileCase{"lineFeedOnly", "H1\nH2\n" + kRecord + "\n" + kRecord + "\n", "", 0},
        FileCase{"carriageReturnOnly", "H1\rH2\r" + kRecord + "\r" + kRecord + "\r", kLine + kLine,
                 0},
        FileCase{"controlBytesSeparate",
                 kHeader + "2452345.4567\t1.234\x01\x02 0.012\n3\x0b 4 5\x1f"
                           "6 7 8 9 10 11 12\r\n",
                 kLine, 0},
        FileCase{
            "tokenCutEvery64Bytes",
            kHeader + "2452345.4567 9 0.012 " + k129Digits + " 6 7 8 9 10 11 12 13\r\n" + kRecord,
            "CH Cyg    2452345.4567  1.000     2002-03-11.957      --        6.000 A CCD+V\r\n"
            "CH Cyg    2452345.4567  5.000     2002-03-11.957      --        6.000 A CCD+V\r\n",
            0, 6}),
    ftktest::CaseName());

// Neither the long header line nor the long blank one may count as more than a line end or a
// separator. The 10 MiB runs of spaces would overrun a reader that needed a whole line in a buffer
// of fixed size, and the last run ends the file with no line end.
TEST(ConvertFile, StreamsAHugeHeaderLineAndALineOfSpaces) {
    TempDir dir;
    const std::string spaces(10 * 1024 * 1024, ' ');
    writeFile(dir.path("in.dat"),
              "H" + spaces + "\r\nH2\r\n" + kRecord + "\r\n" + spaces + "\r\n" + kRecord + spaces);
    const RunOutcome run = convert(dir.path("in.dat"), dir.path("out.txt"));
    EXPECT_TRUE(run.result);
    EXPECT_EQ(readFile(dir.path("out.txt")), kLine + kLine);
}

// Block sizes are powers of two: put a token and a CR LF across every
// boundary that a small power of two would give.
TEST(ConvertFile, ReadsTokensAndLineEndsAcrossBlocks) {
    TempDir dir;
    std::string input = kHeader;
    std::string expected;
    while (input.size() < 600 * 1024) {
        input += kRecord + "\r\n";
        expected += kLine;
        // Adds 0 to 6 spaces, depending on the length so far, so that the records do not follow
        // each other at one fixed distance. The spaces only separate, so the expected output needs
        // nothing for them.
        input += std::string(input.size() % 7, ' ');
    }
    writeFile(dir.path("in.dat"), input);
    const RunOutcome run = convert(dir.path("in.dat"), dir.path("out.txt"));
    EXPECT_TRUE(run.result);
    EXPECT_EQ(readFile(dir.path("out.txt")), expected);
}

// An input the run must stop at, with what the error has to report. Each input holds one good
// record before the bad token, because the test expects exactly that one line in the output.
struct DataErrorCase {
    const char* name;
    std::string input;
    const char* text;
    long line;
    // The token as the reader cut it: 64 digits followed by "e5" report only "e5", since the first
    // 64 bytes have already been read as a number of their own.
    const char* token;
};

void PrintTo(const DataErrorCase& c, std::ostream* os) { *os << c.name; }

class DataErrorTest : public testing::TestWithParam<DataErrorCase> {};

TEST_P(DataErrorTest, StopsWithTextLineAndTokenAndKeepsEarlierRecords) {
    const DataErrorCase& c = GetParam();
    TempDir dir;
    writeFile(dir.path("in.dat"), c.input);
    // Taken before the run so that the count afterwards shows that both files were closed although
    // the run left by an exception.
    const int descriptors = openDescriptorCount();
    std::optional<ftk::ConversionError> error;
    // Has to be an ASSERT: the lines below read the error through the optional, which is empty if
    // nothing of that type was thrown.
    ASSERT_TRUE(ftktest::throwsWithText([&] { convert(dir.path("in.dat"), dir.path("out.txt")); },
                                        c.text, &error));
    EXPECT_EQ(error->line(), c.line);
    EXPECT_EQ(error->token(), c.token);
    EXPECT_EQ(openDescriptorCount(), descriptors);
    // The records before the bad token must reach the file even though the run throws, so output
    // still held in memory has to be written on the error path as well.
    EXPECT_EQ(readFile(dir.path("out.txt")), kLine);
}

// Columns that are not written are checked too: "8,5" and 1e999 far to the right of the deviation
// stop the run just as they would in the magnitude.
INSTANTIATE_TEST_SUITE_P(
    Errors, DataErrorTest,
    testing::Values(
        DataErrorCase{"decimalComma", kHeader + kRecord + "\r\n2452346.5 12,345 0.01\r\n",
                      "Invalid numeric input", 4, "12,345"},
        DataErrorCase{"lineCountsCarriageReturnsOnly",
                      kHeader + kRecord + "\r\n\r\r\n\n 1 2 3 4 5 6 7 8 9 10 11 12 1.2.3",
                      "Invalid numeric input", 6, "1.2.3"},
        DataErrorCase{"overflow", kHeader + kRecord + "\r\n2452346.5 1e999\r\n",
                      "Floating point overflow", 4, "1e999"},
        DataErrorCase{"invalidInAColumnNotWritten",
                      kHeader + kRecord + "\r\n2452346.5 1 0.1 3 4 5 6 7 8,5 9\r\n",
                      "Invalid numeric input", 4, "8,5"},
        DataErrorCase{"overflowInAColumnNotWritten",
                      kHeader + kRecord + "\r\n2452346.5 1 0.1 3 4 5 6 7 8 9 10 1e999\r\n",
                      "Floating point overflow", 4, "1e999"},
        DataErrorCase{"cutTokenIsReadAlone",
                      kHeader + kRecord + "\r\n" + std::string(64, '1') + "e5\r\n",
                      "Invalid numeric input", 4, "e5"}),
    ftktest::CaseName());

// With 5000 good records the output is far longer than in the table above, so this shows that what
// was written early and what was still pending at the error both arrive, in order and once.
TEST(ConvertFile, ErrorAfterManyBlocksKeepsEveryEarlierRecord) {
    TempDir dir;
    std::string input = kHeader;
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        input += kRecord + "\r\n";
        expected += kLine;
    }
    writeFile(dir.path("in.dat"), input + "x\r\n" + kRecord);
    EXPECT_TRUE(ftktest::throwsWithText<ftk::ConversionError>(
        [&] { convert(dir.path("in.dat"), dir.path("out.txt")); }, "Invalid numeric input"));
    EXPECT_EQ(readFile(dir.path("out.txt")), expected);

    // Runs again over the output left by the failed run. The result must be the same bytes, so the
    // old content has to be replaced; appending would double it.
    writeFile(dir.path("in.dat"), input);
    EXPECT_TRUE(convert(dir.path("in.dat"), dir.path("out.txt")).result);
    EXPECT_EQ(readFile(dir.path("out.txt")), expected);
}

// A request that must be turned down, with the message it must give. When several things are
// wrong, the message shows which check comes first: with both names too long, it is the star's.
struct RefusalCase {
    const char* name;
    std::string star;
    std::string observer;
    std::string input;  // in the temporary folder
    std::string output; // in the temporary folder
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, RefusesAndTouchesNothing) {
    const RefusalCase& c = GetParam();
    TempDir dir;
    const std::string input = kHeader + kRecord + "\r\n";
    writeFile(dir.path("in.dat"), input);
    ASSERT_TRUE(std::filesystem::create_directory(dir.path("folder")));
    // Stands for an output the user already has. The name checks and the opening of the input must
    // come before the output is created, or these bytes would be lost.
    writeFile(dir.path("existing.txt"), "keep");
    const int descriptors = openDescriptorCount();

    std::string message;
    // A value no run here would give, so that the check below can tell a count left alone from one
    // set to 0.
    int omitted = 7;
    // Called directly and not through convert, because the test must choose what omitted holds
    // before the call.
    EXPECT_FALSE(ftk::ConvertFile(dir.path(c.input), dir.path(c.output), c.star, c.observer, "A",
                                  "V", 0, 2, 3, message, omitted));
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(omitted, 7);
    EXPECT_EQ(openDescriptorCount(), descriptors);
    EXPECT_EQ(readFile(dir.path("in.dat")), input);
    EXPECT_EQ(readFile(dir.path("existing.txt")), "keep");
    // Shows the order of opening: when the input is missing or is a folder, no empty output may be
    // left behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path("out.txt")));
}

// The names that are too long have 11 bytes, one over the limit. The folder as input needs its own
// case because on POSIX a folder can be opened for reading, so a successful open alone does not
// show that there is a file to read.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    testing::Values(RefusalCase{"starNameTooLong", "V1234 Cygni", "--", "in.dat", "existing.txt",
                                "Star's name is too long! (max. 10 char.)"},
                    RefusalCase{"observerTooLong", "CH Cyg", "ABCDEFGHIJK", "in.dat",
                                "existing.txt",
                                "Observer's abbreviation is too long! (max. 10 char.)"},
                    RefusalCase{"bothTooLongStarFirst", "V1234 Cygni", "ABCDEFGHIJK", "in.dat",
                                "existing.txt", "Star's name is too long! (max. 10 char.)"},
                    RefusalCase{"inputMissing", "CH Cyg", "--", "missing.dat", "existing.txt",
                                "Cannot open the input file!"},
                    RefusalCase{"inputMissingOutputNotCreated", "CH Cyg", "--", "missing.dat",
                                "out.txt", "Cannot open the input file!"},
                    RefusalCase{"inputAFolder", "CH Cyg", "--", "folder", "out.txt",
                                "Cannot open the input file!"},
                    RefusalCase{"outputAFolder", "CH Cyg", "--", "in.dat", "folder",
                                "Cannot create the output file!"},
                    RefusalCase{"outputInAMissingFolder", "CH Cyg", "--", "in.dat",
                                "nowhere/out.txt", "Cannot create the output file!"}),
    ftktest::CaseName());

// The other side of the limit in the refusals above. Names of ten bytes fill their fields, so the
// star runs straight into the Julian Date and the observer into the deviation, with no space
// between them.
TEST(ConvertFile, AcceptsNamesOfExactlyTenBytes) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kHeader + kRecord + "\r\n");
    const RunOutcome run =
        convert(dir.path("in.dat"), dir.path("out.txt"), 0, 2, "V1234 Cygn", "ABCDEFGHIJ");
    EXPECT_TRUE(run.result);
    EXPECT_EQ(readFile(dir.path("out.txt")),
              "V1234 Cygn2452345.4567  1.234     2002-03-11.957      ABCDEFGHIJ0.012 A CCD+V\r\n");
}

TEST(Convert, WritesTheSameBytesIntoAHeldDescriptorAndLeavesItOpen) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kHeader + recordWithMag("99.999") + kRecord + "\r\n");
    const int fd = ::open(dir.path("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ASSERT_GE(fd, 0);
    const ftk::RunResult result = ftk::Convert(requestInto(fd, dir.path("in.dat")));
    EXPECT_TRUE(result.done);
    // The omitted record is not among the records: the input holds two, and one is counted on each
    // side.
    EXPECT_EQ(result.counts.records, 1);
    EXPECT_EQ(result.counts.omitted, 1);
    // Succeeds only if Convert left the descriptor open. The final comparison then needs "end"
    // after the line, so Convert must have written all its output before it returned.
    EXPECT_EQ(::write(fd, "end", 3), 3);
    ::close(fd);
    EXPECT_EQ(readFile(dir.path("out.txt")), kLine + "end");
}

// The reader must not go back to the start of the file. From there "skipped" would pass as the
// first header line, and the second line of the real header would be read as numbers.
TEST(Convert, ReadsAHeldInputDescriptorFromWhereItStands) {
    TempDir dir;
    writeFile(dir.path("in.dat"), "skipped\r\n" + kHeader + kRecord + "\r\n");
    const int in = ::open(dir.path("in.dat").c_str(), O_RDONLY);
    ASSERT_GE(in, 0);
    // Nine bytes are "skipped" and its CR LF, so reading starts at the first byte of the header.
    ASSERT_EQ(::lseek(in, 9, SEEK_SET), 9);
    // The -1 and the empty name are only placeholders; both ends are set below, the input to a
    // held descriptor and the output to a path.
    ftk::ConversionRequest request = requestInto(-1, {});
    request.input = ftk::OpenFile{in};
    request.output = dir.path("out.txt");
    const ftk::RunResult result = ftk::Convert(request);
    EXPECT_TRUE(result.done);
    // Still open: the caller closes it.
    EXPECT_EQ(::close(in), 0);
    EXPECT_EQ(readFile(dir.path("out.txt")), kLine);
}

} // namespace
