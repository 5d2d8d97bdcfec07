// An input that stalls, a pipe whose writer sends nothing for a while, must
// have its complete records written meanwhile: those that no byte after
// what came so far can change, neither one that goes on its last token nor
// the input's end after it. Each input here stalls once after each of its
// bytes, and what the run wrote then is held to the records that the plain
// reader gives for every way the input might go on.
#include "tests/support/casename.h"
#include "tests/support/enginerequest.h"
#include "tests/support/plainreader.h"
#include "tests/support/testfiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace {

using namespace ftktest;
using Clock = std::chrono::steady_clock;

const RecordNames kNames{"V 627 Cas_", "", "-", "R"};

// Long enough for a loaded machine: a run that gives less than it should
// is waited for this long before the test says so.
constexpr auto kPatience = std::chrono::seconds(20);

struct Tuning {
    const char* name;
    ftk::PipelineTuning tuning;
};

// The usual pieces and threads, the caller's thread alone (one processor),
// and pieces small enough that the input is cut between them as well.
const Tuning kTunings[] = {
    {"usual threads", {}},
    {"no thread", {ftk::kDefaultPieceBytes, 0}},
    {"small pieces", {128, ftk::kDefaultMostWorkers}},
};

// How the input might go on after the bytes sent so far: its end, a gap, a
// digit and a byte no number holds (each going on a token, or beginning
// one), an LF (the end of a CR's line end) and a CR.
const char* const kWaysOn[] = {"", " ", "5", "x", "\n", "\r"};

// The whole records that begin the output of the plain reader on prefix
// followed by every way on: those it must have written after prefix.
std::string completeRecords(const std::string& prefix, const Run& run) {
    std::string common;
    bool first = true;
    for (const char* wayOn : kWaysOn) {
        const std::string output = plainConversion(prefix + wayOn, kNames, run).output;
        if (first) {
            common = output;
            first = false;
        }
        std::size_t same = 0;
        while (same < common.size() && same < output.size() && common[same] == output[same])
            ++same;
        common.resize(same);
    }
    return common.substr(0, common.rfind('\n') + 1);
}

// A conversion reading a pipe that the test writes into, on a thread of its
// own, its records into a file.
class PipedRun {
public:
    PipedRun(const std::string& output, const Run& run, const ftk::PipelineTuning& tuning)
        : output_(output) {
        // Each run writes a new file, which the waits below look at.
        std::filesystem::remove(output_);
        makePipe(pipe_);
        ftk::ConversionRequest request = engineRequest({}, output, kNames, run, tuning);
        request.input = ftk::OpenFile{pipe_[0]};
        thread_ = std::thread([this, request] {
            try {
                const ftk::RunResult result = ftk::Convert(request);
                outcome_.failed = !result.done;
                outcome_.what = result.message;
            } catch (const ftk::ConversionError& error) {
                outcome_.failed = true;
                outcome_.what = error.what();
                outcome_.line = error.line();
                outcome_.token = error.token();
            }
        });
    }
    PipedRun(const PipedRun&) = delete;
    PipedRun& operator=(const PipedRun&) = delete;
    ~PipedRun() { finish(); }

    void send(std::string_view bytes) {
        while (!bytes.empty()) {
            const auto written =
                ::write(pipe_[1], bytes.data(), static_cast<unsigned>(bytes.size()));
            ASSERT_GT(written, 0) << "the pipe took nothing";
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    // The output once it holds at least size bytes, or once the test has
    // waited for that long enough.
    std::string outputOnceItHolds(std::size_t size) const {
        const Clock::time_point end = Clock::now() + kPatience;
        std::error_code error;
        while (Clock::now() < end) {
            const auto held = std::filesystem::file_size(output_, error);
            if (!error && held >= size)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::filesystem::exists(output_) ? readFile(output_) : std::string();
    }

    // Closes the pipe, which ends the input, and waits for the run.
    Outcome finish() {
        if (pipe_[1] >= 0) {
            ::close(pipe_[1]);
            pipe_[1] = -1;
        }
        if (thread_.joinable())
            thread_.join();
        if (pipe_[0] >= 0) {
            ::close(pipe_[0]);
            pipe_[0] = -1;
        }
        outcome_.output = readFile(output_);
        return outcome_;
    }

private:
    std::string output_;
    int pipe_[2] = {-1, -1};
    Outcome outcome_;
    std::thread thread_;
};

struct StallCase {
    const char* name;
    std::string input;
    Run run;
};

void PrintTo(const StallCase& c, std::ostream* os) { *os << c.name; }

const std::string kRecord = "2452000.5 12.1 0.01 0 0 0 0 0 0 0 0 0 0";

const StallCase kStallCases[] = {
    // Every record one that the input's end after it cannot change but
    // for the two of zeros, the second of them the last line.
    {"CrLfZerosAndJunk",
     "head 1\r\nhead 2\r\n" + kRecord + "\r\n0 0 0 1 2 3 4 5 6 7 8 9 10 junk\r\n" +
         "2452001.25 12.5 0.02\r\n4 5 6 7 8 9 10 11 12 13\r\n2452002.5 99.999 0.1 " +
         std::string(70, '7') + " 0 0 0 0 0 0 0 0 0 0 tail\r\n0 0 0 0 0 0 0 0 0 0 0 0 0\r\n",
     {2, 3, 0.0}},
    // CR-only and CR CR line ends, control bytes as gaps, a token of 64
    // digits and one longer than that, the input ending in a record of
    // zeros with no line end.
    {"CrOnlyControlBytesLongTokens",
     "\x01\x02 head\rhead\x07\r\r" + kRecord + "\r\r2452003.5\t13.25\x0b" + std::string(64, '1') +
         " 0 0 0 0 0 0 0 0 0 0\r2452004.5 14.5 0.5 1 2 3 4 5 6 7 8 9 " + std::string(100, '3') +
         "\r0 0 0 0 0 0 0 0 0 0 0 0 0",
     {4, 5, 1.25}},
    // The input the Windows converter once hung on: its seventh line
    // overflows, three records before it.
    {"OverflowOnTheSeventhLine",
     "h\x01\x02 head\rh2\x07\r\r" + kRecord + "\r\n" + kRecord + "\r\r\r" + kRecord +
         " x\r2452001.5 1e4933 0.01 0 0 0 0 0 0 0 0 0 0\r\n" + kRecord + "\r\n",
     {12, 13, 0.0}},
};

class StallTest : public testing::TestWithParam<StallCase> {};

TEST_P(StallTest, WritesTheCompleteRecordsWhileTheInputStalls) {
    const StallCase& c = GetParam();
    const Outcome whole = plainConversion(c.input, kNames, c.run);
    TempDir dir;
    for (std::size_t stall = 0; stall <= c.input.size(); ++stall) {
        const Tuning& t = kTunings[stall % std::size(kTunings)];
        SCOPED_TRACE(std::string(t.name) + ", stalled after " + std::to_string(stall) + " bytes");
        const std::string prefix = c.input.substr(0, stall);
        const std::string expected = completeRecords(prefix, c.run);
        PipedRun run(dir.path("out.txt"), c.run, t.tuning);
        run.send(prefix);
        ASSERT_EQ(run.outputOnceItHolds(expected.size()), expected);
        run.send(c.input.substr(stall));
        const Outcome got = run.finish();
        ASSERT_EQ(got.output, whole.output);
        ASSERT_EQ(got.failed, whole.failed);
        ASSERT_EQ(got.what, whole.failed ? whole.what : ftk::kAllDone);
        ASSERT_EQ(got.line, whole.line);
        ASSERT_EQ(got.token, whole.token);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, StallTest, testing::ValuesIn(kStallCases), ftktest::CaseName());

} // namespace
