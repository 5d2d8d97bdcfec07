// The settings file where only POSIX has the name or the file: a control
// byte in its name, a FIFO.
#include "tests/cli/clitest.h"
#include "tests/support/converter.h"
#include "tests/support/testfiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace clitest {
namespace {

// The settings file's name in a message about one of its lines is quoted
// as every name is where a control byte in it could clear the terminal.
TEST(Cli, QuotesTheSettingsFileNamedForItsLine) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    writeFile(dir.path("x\033[2J.cfg"), settingsFile("7a", "--", "no", "0"));
    const Result r = runConverter(dir, {"--config", "x\033[2J.cfg", "in.dat", "out.txt"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err,
              usageError("'x'$'\\033''[2J.cfg': line 3 must be a magnitude column from 2 to 12"));
}

// A FIFO is no settings file: --config naming one without a writer ends
// at once with a usage error, and writes nothing. The alarm ends a run that
// waits for a writer.
TEST(Cli, RefusesAFifoAsTheSettingsFileWithoutWaiting) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    ASSERT_EQ(mkfifo(dir.path("init.cfg").c_str(), 0600), 0);
    ftktest::RunOptions options;
    options.beforeStart = [] { ::alarm(20); };
    const Result r = runConverter(
        dir, {"--config", "init.cfg", "-s", "X", "-c", "A", "-f", "V", "in.dat", "o"}, options);
    EXPECT_EQ(r.exitCode, 2) << r.err << " (signal " << r.signal << ")";
    EXPECT_EQ(r.err, usageError("the settings file init.cfg is not a regular file"));
    EXPECT_EQ(ftktest::namesIn(dir.dir()), (std::vector<std::string>{"in.dat", "init.cfg"}));
}

} // namespace
} // namespace clitest
