// Reads and writes that fail or change under the run: a full device, an
// input cut short or unlinked while it is read, and the descriptors left
// after a run that stopped early.

#include "fault_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <ostream>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using faults::TempDir;

constexpr const char* kFullDevice = "/dev/full";
constexpr const char* kDeviceFull = "error: I/O error 28";  // ENOSPC
// Large enough that the run is still reading when the input changes under
// it, and that its output passes any write buffer many times over.
constexpr int kManyRecords = 300000;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// One record must fail as surely as many: the error of the last write may
// only show when the output is flushed and closed.
class FullDevice : public testing::TestWithParam<int> {};

TEST_P(FullDevice, EndsInAnIoError) {
    if (access(kFullDevice, W_OK) != 0) GTEST_SKIP() << kFullDevice << " is not available";
    TempDir dir;
    faults::writeFile(dir / "in.txt", faults::dataFile(GetParam()));
    EXPECT_EQ(faults::convert(dir / "in.txt", kFullDevice), kDeviceFull);
}

INSTANTIATE_TEST_SUITE_P(Faults, FullDevice, testing::Values(1, kManyRecords),
                         [](const auto& info) { return "Records" + std::to_string(info.param); });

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
    const std::string data = faults::dataFile(kManyRecords);
    faults::writeFile(dir / "whole.txt", data);
    ASSERT_EQ(faults::convert(dir / "whole.txt", dir / "whole.out"), "converted");
    const std::vector<std::string> whole = lines(faults::readFile(dir / "whole.out"));

    const std::string input = dir / "in.txt";
    const std::string output = dir / "out.txt";
    faults::writeFile(input, data);
    const std::string outcome = faults::inChild([&] {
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
    if (faults::isSkip(outcome)) GTEST_SKIP() << outcome;

    ASSERT_TRUE(outcome == "converted" || outcome.rfind("error: ", 0) == 0) << outcome;
    // Whatever was written came from bytes of the original file: every line
    // but a last one built from a cut record is the full run's line.
    const std::vector<std::string> got = lines(faults::readFile(output));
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
                         [](const auto& info) { return std::string(info.param.name); });

// Each way a run stops early leaves exactly the descriptors it found, and
// the same output path can be written again at once.
struct StopCase {
    const char* name;
    const char* data;        // the input's bytes
    const char* outputName;  // in the scratch directory; nullptr for /dev/full
    const char* outcome;
    bool writeAgain;         // the output is a file the next run may replace
};

const StopCase kStopCases[] = {
    {"BadNumber", "h\r\nh\r\n2452000.1 12,345 0.01\r\n", "out.txt", "error: Invalid numeric input", true},
    {"OutputIsFolder", "h\r\nh\r\n2452000.1 12.345 0.01\r\n", "folder",
     "refused: Cannot create the output file!", false},
    {"OutputIsInput", "h\r\nh\r\n2452000.1 12.345 0.01\r\n", "in.txt",
     "refused: Cannot create the output file!", false},
    {"FullDevice", "h\r\nh\r\n2452000.1 12.345 0.01\r\n", nullptr, kDeviceFull, false},
};

std::ostream& operator<<(std::ostream& out, const StopCase& c) { return out << c.name; }

class StoppedRun : public testing::TestWithParam<StopCase> {};

TEST_P(StoppedRun, LeavesNoFileOpen) {
    const StopCase& c = GetParam();
    if (c.outputName == nullptr && access(kFullDevice, W_OK) != 0) {
        GTEST_SKIP() << kFullDevice << " is not available";
    }
    TempDir dir;
    mkdir((dir / "folder").c_str(), 0755);
    const std::string input = dir / "in.txt";
    const std::string output = c.outputName ? dir / c.outputName : std::string(kFullDevice);
    faults::writeFile(input, c.data);

    const int before = faults::openDescriptors();
    EXPECT_EQ(faults::convert(input, output), c.outcome);
    EXPECT_EQ(faults::openDescriptors(), before);

    if (c.writeAgain) {
        faults::writeFile(input, faults::dataFile(2));
        EXPECT_EQ(faults::convert(input, output), "converted");
        EXPECT_EQ(lines(faults::readFile(output)).size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, StoppedRun, testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
