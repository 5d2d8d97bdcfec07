// Reads and writes that fail or change under the run: a full device, and an
// input cut short or unlinked while it is read.

#include "tests/faults/fault_support.h"
#include "tests/support/casename.h"
#include "tests/support/children.h"
#include "tests/support/datafiles.h"
#include "tests/support/testfiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using ftktest::readFile;
using ftktest::TempDir;
using ftktest::writeFile;

constexpr const char* kFullDevice = "/dev/full";
constexpr const char* kDeviceFull = "error: I/O error 28"; // ENOSPC
// Large enough that the run is still reading when the input changes under
// it, and that its output passes any write buffer many times over.
constexpr int kManyRecords = 100000;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// The device fills while the run is in the middle of writing (the engine's
// own tests cover the single record that fails when the output is closed).
TEST(FullDevice, EndsTheRunWithAnIoError) {
    if (access(kFullDevice, W_OK) != 0)
        GTEST_SKIP() << kFullDevice << " is not available";
    TempDir dir;
    writeFile(dir.path("in.txt"), ftktest::dataFile(kManyRecords));
    EXPECT_EQ(faults::convert(dir.path("in.txt"), kFullDevice), kDeviceFull);
}

// The input changes as soon as the run has written something: that is,
// while it is still reading.
struct ChangeCase {
    const char* name;
    void (*change)(const std::string& input);
};

const ChangeCase kChangeCases[] = {
    {"TruncatedMidLine", [](const std::string& input) { (void)truncate(input.c_str(), 5000); }},
    {"TruncatedToNothing", [](const std::string& input) { (void)truncate(input.c_str(), 0); }},
    {"Unlinked", [](const std::string& input) { (void)unlink(input.c_str()); }},
};

std::ostream& operator<<(std::ostream& out, const ChangeCase& c) { return out << c.name; }

class InputChangesWhileRead : public testing::TestWithParam<ChangeCase> {};

TEST_P(InputChangesWhileRead, EndsCleanlyOrInAnErrorNeverHangs) {
    TempDir dir;
    const std::string data = ftktest::dataFile(kManyRecords);
    writeFile(dir.path("whole.txt"), data);
    ASSERT_EQ(faults::convert(dir.path("whole.txt"), dir.path("whole.out")), "converted");
    const std::vector<std::string> whole = lines(readFile(dir.path("whole.out")));

    const std::string input = dir.path("in.txt");
    const std::string output = dir.path("out.txt");
    writeFile(input, data);
    const std::string outcome = ftktest::inChild([&] {
        std::atomic<bool> done{false}, changedInTime{false};
        std::thread other([&] {
            struct stat st {};
            while (!done && (stat(output.c_str(), &st) != 0 || st.st_size == 0)) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            changedInTime = !done;
            GetParam().change(input);
        });
        std::string result = faults::convert(input, output);
        done = true;
        other.join();
        return changedInTime ? result : "skip: the run ended before the input changed";
    });
    if (ftktest::isSkip(outcome))
        GTEST_SKIP() << outcome;

    ASSERT_TRUE(outcome == "converted" || outcome.rfind("error: ", 0) == 0) << outcome;
    // Whatever was written came from bytes of the original file: every line
    // but a last one built from a cut record is the full run's line.
    const std::vector<std::string> got = lines(readFile(output));
    ASSERT_LE(got.size(), whole.size());
    for (std::size_t i = 0; i + 1 < got.size(); ++i) {
        ASSERT_EQ(got[i], whole[i]) << "line " << i + 1;
    }
    // An unlinked file stays readable through the open descriptor.
    if (std::string(GetParam().name) == "Unlinked" && outcome == "converted") {
        EXPECT_EQ(got, whole);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, InputChangesWhileRead, testing::ValuesIn(kChangeCases),
                         ftktest::CaseName());

} // namespace
