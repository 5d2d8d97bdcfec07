// The command-line converter with what only POSIX has: getopt's
// POSIXLY_CORRECT, and an input fed through a FIFO by a forked process.
#include "tests/cli/converter.h"
#include "tests/support/testfiles.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using clitest::Result;
using clitest::run;
using ftktest::readFile;
using ftktest::TempDir;
using ftktest::writeFile;

const std::string kRecord = "2452345.4567 1.234 0.012 3 4 5 6 7 8 9 10 11 12\r\n";
const std::string kInput =
    "H1\r\nH2\r\n" + kRecord + "2452346.4567 99.999 0.012 3 4 5 6 7 8 9 10 11 12\r\n" + kRecord;
const std::string kLine =
    "CH Cyg    2452345.4567  1.234     2002-03-11.957      --        0.012 A CCD+V\r\n";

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

} // namespace
