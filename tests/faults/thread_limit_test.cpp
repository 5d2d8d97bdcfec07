// A process limit that leaves the run fewer threads than it asks for, or
// none at all: the pieces are then converted on the threads there are, or on
// the caller's, and the output is the same.

#include "engine/pipelinetuning.h"
#include "tests/faults/fault_support.h"
#include "tests/support/casename.h"
#include "tests/support/children.h"
#include "tests/support/datafiles.h"
#include "tests/support/testfiles.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using ftktest::readFile;
using ftktest::TempDir;
using ftktest::writeFile;

// Enough records for ten pieces or so.
constexpr int kRecords = 20000;
// More than the run ever starts: the probe stops at the limit first.
constexpr int kMostProbes = 64;

// How many threads this process can start now, all kept running until the
// last has been tried. A thread just joined may count against the limit a
// moment longer: the run may then get fewer still, which changes nothing it
// writes.
int startableThreads() {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::vector<std::thread> probes;
    try {
        while (probes.size() < kMostProbes) {
            probes.emplace_back([&] {
                std::unique_lock<std::mutex> lock(mutex);
                released.wait(lock, [&] { return release; });
            });
        }
    } catch (const std::system_error&) {
    }
    {
        const std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    released.notify_all();
    for (std::thread& probe : probes)
        probe.join();
    return static_cast<int>(probes.size());
}

struct LimitCase {
    const char* name;
    // The most threads the limit leaves beside the caller's; other processes
    // of the same user (other tests' children) may take some of them.
    int threads;
};

std::ostream& operator<<(std::ostream& out, const LimitCase& c) { return out << c.name; }

const LimitCase kLimitCases[] = {
    {"NoThreadAtAll", 0},
    {"FewerThreadsThanAsked", 2},
};

class ThreadLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(ThreadLimit, GivesTheSameBytesAsAFreeRun) {
    TempDir dir;
    ftktest::openToEveryone(dir.dir());
    const std::string data = ftktest::dataFile(kRecords);
    ASSERT_GT(data.size(), 4 * ftk::kDefaultPieceBytes);
    const std::string input = dir.path("in.txt");
    writeFile(input, data);
    ASSERT_EQ(faults::convert(input, dir.path("free.txt")), "converted");
    // The child without root writes over a file it may write.
    const std::string limited = dir.path("limited.txt");
    writeFile(limited, "");
    chmod(limited.c_str(), 0666);

    const int threads = GetParam().threads;
    const std::string outcome = ftktest::asUnprivileged([&] {
        // The limit counts every thread of this user: this one, and the
        // ones it may start.
        const rlimit limit{static_cast<rlim_t>(1 + threads), static_cast<rlim_t>(1 + threads)};
        if (setrlimit(RLIMIT_NPROC, &limit) != 0)
            return std::string("skip: cannot lower the process limit: ") + std::strerror(errno);
        const int startable = startableThreads();
        if (startable > threads || (threads > 0 && startable == 0))
            return "skip: the process limit leaves " + std::to_string(startable) +
                   " threads, the case wants " + (threads > 0 ? "1 to " : "") +
                   std::to_string(threads);
        return faults::convert(input, limited);
    });
    if (ftktest::isSkip(outcome))
        GTEST_SKIP() << outcome;

    EXPECT_EQ(outcome, "converted");
    EXPECT_TRUE(readFile(limited) == readFile(dir.path("free.txt"))) << "the outputs differ";
}

INSTANTIATE_TEST_SUITE_P(Faults, ThreadLimit, testing::ValuesIn(kLimitCases), ftktest::CaseName());

} // namespace
