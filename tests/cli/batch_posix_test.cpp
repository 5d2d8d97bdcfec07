// A batch's cost in lookups and threads, counted where strace counts them.
#include "tests/cli/clitest.h"
#include "tests/support/oneprocessor.h"
#include "tests/support/testfiles.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace clitest {
namespace {

// Why strace cannot count the converter's system calls here, or nothing
// when it can.
std::string whyNoStrace() {
#ifdef FTK2ZEF_EMULATED
    return "strace would count the emulator's calls";
#else
    if (std::system("command -v strace >/dev/null") != 0)
        return "strace is not installed (scripts/test installs it)";
    return {};
#endif
}

// The calls an strace summary counts in all: its last line reads "100.00
// SECONDS USECS CALLS [ERRORS] total"; with no call there is no summary.
long callsCounted(const std::string& summary) {
    const std::size_t total = summary.rfind("total");
    if (total == std::string::npos)
        return 0;
    std::istringstream line(summary.substr(summary.rfind("\n", total) + 1));
    std::string share, seconds;
    long usecs = 0, calls = -1;
    line >> share >> seconds >> usecs >> calls;
    return calls;
}

// A batch looks each of its names up a few times, however many there are:
// before, every output was looked up against every input, 2 * N * N
// lookups for N files (180,000 for 300). Counted with strace.
TEST(CliBatch, LooksEachFileUpAFewTimesWhateverTheirNumber) {
    if (const std::string why = whyNoStrace(); !why.empty())
        GTEST_SKIP() << why;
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
    const std::string calls = readFile(dir.path("calls.txt"));
    const long count = callsCounted(calls);
    EXPECT_GT(count, kFiles) << calls;
    EXPECT_LT(count, kFiles * kMostLookupsEach) << calls;
}

#ifdef __linux__
// Held to one processor (as taskset holds it), a batch converts its files
// one at a time on a single thread beside the one that reports, as a
// conversion counts the processors it may run on. Before, it counted the
// machine's and started a thread for each file up to them, all taking
// turns on the one. The threads counted with strace.
TEST(CliBatch, HeldToOneProcessorConvertsOnOneThread) {
#ifdef FTK2ZEF_PORTABLE
    GTEST_SKIP() << "the portable code counts the machine's processors, whatever the affinity";
#endif
    if (const std::string why = whyNoStrace(); !why.empty())
        GTEST_SKIP() << why;
    constexpr int kFiles = 8;
    TempDir dir;
    for (int i = 0; i < kFiles; ++i)
        writeFile(dir.path("n" + std::to_string(i) + ".dat"), kInput);
    // The threads a batch of the first `files` starts (with those of the
    // runtime, if any: the same for every batch).
    const auto threadsStarted = [&](int files) {
        std::filesystem::remove_all(dir.path("out"));
        std::filesystem::create_directory(dir.path("out"));
        std::string command =
            "cd '" + dir.dir() +
            "' && strace -f -c -o calls.txt -e trace=clone,clone3 '" FTK2ZEF_CONVERT
            "' -q -s X -c A -f V --output-dir out";
        for (int i = 0; i < files; ++i)
            command += " n" + std::to_string(i) + ".dat";
        int status = -1;
        {
            // The converter inherits the processors of the thread that starts it.
            const ftktest::HeldToOneProcessor one;
            EXPECT_TRUE(one.held());
            status = std::system(command.c_str());
        }
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ftktest::namesIn(dir.path("out")).size(), static_cast<std::size_t>(files));
        return callsCounted(readFile(dir.path("calls.txt")));
    };
    EXPECT_EQ(threadsStarted(kFiles), threadsStarted(1));
}
#endif

} // namespace
} // namespace clitest
