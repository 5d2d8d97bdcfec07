// Names in messages: as they are, unless a control byte in one could
// move the cursor, clear the terminal or forge a line of its own; then
// quoted for a shell as the GNU tools quote them.
#include "tests/cli/clitest.h"
#include "tests/support/converter.h"
#include "tests/support/testfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace clitest {
namespace {

// Named on standard error (a conversion's refusal, a batch's report) and
// on --check's standard output.
TEST_P(CliNameTest, StandsInMessagesQuotedWhereItMustBe) {
    const NameCase& c = GetParam();
    TempDir dir;
    const std::vector<std::string> record = {"-s", "X", "-c", "A", "-f", "V"};
    std::vector<std::string> single = record;
    single.insert(single.end(), {c.file, "out.txt"});
    const Result missing = runConverter(dir, single);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "ftk2zef-convert: " + c.shown +
                               ": Cannot open the input file! (No such file or directory)\n");

    writeFile(std::filesystem::u8path(dir.path(c.file)),
              "H1\r\nH2\r\n2452345.5 1,5 0.01 3 4 5 6 7 8 9 10 11 12\r\n");
    const Result checked = runConverter(dir, {"--check", c.file});
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_EQ(checked.out, c.shown + ":3:11: Invalid numeric input: \"1,5\"\n" + c.shown +
                               ": 1 problem; 0 records would be written, 0 non-blank lines "
                               "omitted\n");

    ASSERT_TRUE(std::filesystem::create_directory(dir.path("out")));
    std::vector<std::string> batch = record;
    batch.insert(batch.end(), {"--output-dir", "out", c.file});
    const Result failed = runConverter(dir, batch);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err.substr(0, failed.err.find('\n') + 1),
              "ftk2zef-convert: " + c.shown + ":3: Invalid numeric input: \"1,5\"\n");
}

// Names every system may give a file.
INSTANTIATE_TEST_SUITE_P(Names, CliNameTest,
                         testing::Values(NameCase{"plain", "night 1.dat", "night 1.dat"},
                                         NameCase{"quoteWithoutControls", "it's.dat", "it's.dat"}),
                         CaseName());

} // namespace
} // namespace clitest
