// What the converter leaves under OUTPUT's name on every system: one run's
// whole output, whatever run races it for the name; and the warning for an
// input that gave no record.
#include "tests/cli/clitest.h"
#include "tests/cli/outputrun.h"
#include "tests/support/converter.h"
#include "tests/support/datafiles.h"
#include "tests/support/testfiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace clitest {
namespace {

using Clock = std::chrono::steady_clock;
// Fixtures with NUL bytes in them.
using namespace std::string_literals;

// Enough rounds for two runs to overlap in many of them, as long as the
// machine gives them the time.
constexpr int kRaceRounds = 30;
constexpr auto kRaceTime = std::chrono::seconds(20);

// Two runs at once into one OUTPUT, round after round; returns each
// round's two results. The inputs differ in size and star.
template <typename Check> void race(bool force, const Check& check) {
    TempDir dir;
    writeFile(dir.path("a.dat"), ftktest::dataFile(20000));
    writeFile(dir.path("b.dat"), ftktest::dataFile(35000));
    const std::string a = recordsOf(dir, "A", "a.dat"), b = recordsOf(dir, "B", "b.dat");
    const Clock::time_point end = Clock::now() + kRaceTime;
    for (int round = 0; round < kRaceRounds && Clock::now() < end; ++round) {
        SCOPED_TRACE(round);
        Converter first(dir, args("A", "a.dat", "out.txt", force));
        Converter second(dir, args("B", "b.dat", "out.txt", force));
        const Result one = first.wait(), two = second.wait();
        const std::string written = readFile(dir.path("out.txt"));
        check(one, two, written == a, written == b);
        EXPECT_EQ(namesIn(dir.dir()), (Names{"a.dat", "b.dat", "out.txt"}));
        std::remove(dir.path("out.txt").c_str());
    }
}

TEST(CliOutput, TwoRunsIntoOneNewFileOneSucceeds) {
    race(false, [](const Result& one, const Result& two, bool isA, bool isB) {
        EXPECT_EQ((one.exitCode == 0) + (two.exitCode == 0), 1) << one.err << two.err;
        const Result& loser = one.exitCode == 0 ? two : one;
        EXPECT_EQ(loser.exitCode, 1);
        EXPECT_EQ(loser.err,
                  "ftk2zef-convert: out.txt: the output file exists (use --force to overwrite)\n");
        EXPECT_TRUE(one.exitCode == 0 ? isA : isB) << "the file is not the winner's output";
    });
}

TEST(CliOutput, TwoForcedRunsLeaveOneRunsOutput) {
    race(true, [](const Result& one, const Result& two, bool isA, bool isB) {
        EXPECT_EQ(one.exitCode, 0) << one.err;
        EXPECT_EQ(two.exitCode, 0) << two.err;
        EXPECT_TRUE(isA || isB) << "the file is neither run's output";
    });
}

struct NoRecordCase {
    const char* name;
    std::string input;
    int omitted;
    bool warns;
};

void PrintTo(const NoRecordCase& c, std::ostream* os) { *os << c.name; }

class CliNoRecordTest : public testing::TestWithParam<NoRecordCase> {};

TEST_P(CliNoRecordTest, WarnsWhenANonEmptyInputGaveNoRecord) {
    const NoRecordCase& c = GetParam();
    TempDir dir;
    writeFile(dir.path("in.dat"), c.input);
    const Result r = runConverter(dir, args("X", "in.dat", "out.txt"));
    EXPECT_EQ(r.exitCode, 0);
    const std::string warning =
        "ftk2zef-convert: warning: in.dat gave no record: if it holds observations, check that "
        "its lines end in CR LF and that it is a Fotrakon data file (not a picture or a "
        "compressed file)\n";
    EXPECT_EQ(r.err, (c.warns ? warning : "") + "in.dat: 0 records written to out.txt, " +
                         std::to_string(c.omitted) +
                         (c.omitted == 1 ? " non-blank line" : " non-blank lines") + " omitted\n");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CliNoRecordTest,
    testing::Values(
        NoRecordCase{"lineFeedsOnly", "H1\nH2\n2452345.4567 1.234 0.012 3 4 5 6 7 8 9 10 11 12\n",
                     0, true},
        NoRecordCase{"png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10"s, 0, true},
        NoRecordCase{"gzip", "\x1f\x8b\x08\0\0\0\0\0\0\x03\xcb\x48\xcd\xc9\xc9\x07\0"s, 0, true},
        NoRecordCase{"empty", "", 0, false},
        NoRecordCase{"allOmitted",
                     "H1\r\nH2\r\n2452345.4567 99.999 0.012 3 4 5 6 7 8 9 10 11 12\r\n", 1, false}),
    CaseName());

} // namespace
} // namespace clitest
