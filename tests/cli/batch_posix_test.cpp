// A batch's cost in lookups, counted where strace counts them.
#include "tests/cli/clitest.h"
#include "tests/support/testfiles.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace clitest {
namespace {

// A batch looks each of its names up a few times, however many there are:
// before, every output was looked up against every input, 2 * N * N
// lookups for N files (180,000 for 300). Counted with strace.
TEST(CliBatch, LooksEachFileUpAFewTimesWhateverTheirNumber) {
#ifdef FTK2ZEF_EMULATED
    GTEST_SKIP() << "strace would count the emulator's calls";
#endif
    if (std::system("command -v strace >/dev/null") != 0)
        GTEST_SKIP() << "strace is not installed (scripts/test installs it)";
    constexpr int kFiles = 300;
    constexpr int kMostLookupsEach = 40;
    TempDir dir;
    std::filesystem::create_directory(dir.path("out"));
    for (int i = 0; i < kFiles; ++i)
        writeFile(dir.path("n" + std::to_string(i) + ".dat"), kInput);
    const std::string command = "cd '" + dir.dir() +
                                "' && strace -f -c -o calls.txt -e trace=newfstatat,fstat,stat,"
                                "lstat,statx '" FTK2ZEF_CONVERT
                                "' -q -s X -c A -f V --output-dir out n*.dat";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ftktest::namesIn(dir.path("out")).size(), static_cast<std::size_t>(kFiles));
    // The summary's last line: "100.00 SECONDS USECS CALLS [ERRORS] total".
    const std::string calls = readFile(dir.path("calls.txt"));
    const std::size_t total = calls.rfind("\n", calls.rfind("total"));
    std::istringstream line(calls.substr(total + 1));
    std::string share, seconds;
    long usecs = 0, count = -1;
    line >> share >> seconds >> usecs >> count;
    EXPECT_GT(count, kFiles) << calls;
    EXPECT_LT(count, kFiles * kMostLookupsEach) << calls;
}

} // namespace
} // namespace clitest
