// --check reading standard input from a FIFO, and the failures of the
// standard streams, told as a conversion tells them.
#include "tests/cli/clitest.h"
#include "tests/support/converter.h"
#include "tests/support/testfiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace clitest {
namespace {

// "-" is standard input, as for a conversion: a pipe as well as a file.
TEST(CliCheck, ReadsStandardInputFromAPipe) {
    TempDir dir;
    writeFile(dir.path("-"), kInput);
    ftktest::RunOptions fromPipe;
    ASSERT_EQ(::mkfifo(dir.path("pipe").c_str(), 0600), 0);
    std::thread writer([&] { writeFile(dir.path("pipe"), kInput); });
    fromPipe.standardInput = dir.path("pipe");
    const Result piped = runConverter(dir, {"--check", "-"}, fromPipe);
    writer.join();
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.out, "-: no problems; 2 records would be written, 1 non-blank line omitted\n");
}

// Standard input that the caller closed, and standard output on a full
// device: --check tells each failure in the words a conversion uses, the
// reason included. Before, it gave "-: I/O error 9" and "write error: No
// space left on device".
TEST(CliCheck, TellsAStreamsFailureAsAConversionDoes) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    ftktest::RunOptions closedInput;
    closedInput.beforeStart = [] { ::close(STDIN_FILENO); };
    ftktest::RunOptions fullOutput;
    fullOutput.standardOutput = "/dev/full";
    const struct {
        const char* name;
        ftktest::RunOptions options;
        std::vector<std::string> converting, checking;
        const char* error;
    } cases[] = {
        {"closed standard input",
         closedInput,
         {"-", "out.txt"},
         {"--check", "-"},
         "ftk2zef-convert: -: I/O error 9 (Bad file descriptor)\n"},
        {"full standard output",
         fullOutput,
         {"in.dat", "-"},
         {"--check", "in.dat"},
         "ftk2zef-convert: -: I/O error 28 (No space left on device)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> converting = {"-s", "X", "-c", "A", "-f", "V"};
        converting.insert(converting.end(), c.converting.begin(), c.converting.end());
        const Result converted = runConverter(dir, converting, c.options);
        const Result checked = runConverter(dir, c.checking, c.options);
        EXPECT_EQ(converted.exitCode, 1);
        EXPECT_EQ(checked.exitCode, 1);
        EXPECT_EQ(converted.err, c.error);
        EXPECT_EQ(checked.err, c.error);
    }
}

} // namespace
} // namespace clitest
