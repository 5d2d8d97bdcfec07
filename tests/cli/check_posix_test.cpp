// --check reading standard input from a FIFO.
#include "tests/cli/clitest.h"
#include "tests/support/converter.h"
#include "tests/support/testfiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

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

} // namespace
} // namespace clitest
