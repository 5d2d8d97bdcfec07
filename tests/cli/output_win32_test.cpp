// What the converter leaves under OUTPUT's name on Windows: the file that
// was there, or the whole new one, when the run is ended from outside; an
// output another program holds, or one made read-only; and the reasons of
// refusals in the system's words.
#include "tests/cli/outputrun.h"
#include "tests/support/casename.h"
#include "tests/support/converter.h"
#include "tests/support/datafiles.h"
#include "tests/support/testfiles.h"

#include "io/widenames.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace {

using clitest::args;
using clitest::kOld;
using clitest::Names;
using clitest::recordsOf;
using ftktest::Converter;
using ftktest::namesIn;
using ftktest::readFile;
using ftktest::runConverter;
using ftktest::RunResult;
using ftktest::TempDir;
using ftktest::writeFile;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::seconds(30);
// What the test ends a run with; any code but the converter's own.
constexpr UINT kTerminated = 99;

// The run's unfinished output: a dot-name beginning with OUTPUT's name.
bool isPartialOutput(const std::string& name) { return name.rfind(".out.txt.", 0) == 0; }

std::uintmax_t partialSize(const TempDir& dir) {
    for (const std::string& name : namesIn(dir.dir())) {
        std::error_code ignored;
        if (isPartialOutput(name))
            return std::filesystem::file_size(dir.path(name), ignored);
    }
    return 0;
}

struct EndCase {
    const char* name;
    bool oldOutput;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class CliTerminatedTest : public testing::TestWithParam<EndCase> {};

// TerminateProcess gives the run no moment of its own: once records are in
// its unfinished file, OUTPUT is still the old file, or none; the
// unfinished file may stay beside it, never under its name.
TEST_P(CliTerminatedTest, LeavesTheOldFileOrNone) {
    const EndCase& c = GetParam();
    TempDir dir;
    // Some 70 MB: the run is still writing when it is ended.
    writeFile(dir.path("in.dat"), ftktest::dataFile(1000000));
    if (c.oldOutput)
        writeFile(dir.path("out.txt"), kOld);
    Converter converter(dir, args("X", "in.dat", "out.txt", true));
    const Clock::time_point end = Clock::now() + kPatience;
    while (partialSize(dir) == 0 && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(partialSize(dir), 0u) << "no records written in time";
    const HANDLE process =
        ::OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(converter.pid()));
    ASSERT_NE(process, nullptr);
    ::TerminateProcess(process, kTerminated);
    ::CloseHandle(process);
    const RunResult r = converter.wait();
    if (r.exitCode == 0)
        GTEST_SKIP() << "the run ended before it was terminated";
    EXPECT_EQ(r.exitCode, static_cast<int>(kTerminated)) << r.err;

    Names names = namesIn(dir.dir());
    names.erase(std::remove_if(names.begin(), names.end(), isPartialOutput), names.end());
    EXPECT_EQ(names, c.oldOutput ? (Names{"in.dat", "out.txt"}) : (Names{"in.dat"}));
    if (c.oldOutput) {
        EXPECT_EQ(readFile(dir.path("out.txt")), kOld);
    }
}

INSTANTIATE_TEST_SUITE_P(Ended, CliTerminatedTest,
                         testing::Values(EndCase{"overOldFile", true}, EndCase{"newFile", false}),
                         ftktest::CaseName());

// Ctrl+Break (sent to the run's own process group, as the console sends it
// on the keys) ends the run; its handler removes the unfinished file first,
// and OUTPUT is still the old file.
TEST(CliOutputWindows, CtrlBreakLeavesNoPartialOutput) {
    TempDir dir;
    writeFile(dir.path("in.dat"), ftktest::dataFile(1000000));
    writeFile(dir.path("out.txt"), kOld);
    ftktest::RunOptions group;
    group.ownProcessGroup = true;
    Converter converter(dir, args("X", "in.dat", "out.txt", true), group);
    const Clock::time_point end = Clock::now() + kPatience;
    while (partialSize(dir) == 0 && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(partialSize(dir), 0u) << "no records written in time";
    // The event travels through the console the test runs in; wine run
    // without one (under ctest) refuses it.
    if (!::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, static_cast<DWORD>(converter.pid())))
        GTEST_SKIP() << "no console to send Ctrl+Break through (error " << ::GetLastError() << ")";
    const RunResult r = converter.wait();
    if (r.exitCode == 0)
        GTEST_SKIP() << "the run ended before Ctrl+Break reached it";
    EXPECT_EQ(namesIn(dir.dir()), (Names{"in.dat", "out.txt"}));
    EXPECT_EQ(readFile(dir.path("out.txt")), kOld);
}

// A named pipe that a run reads as its standard input: fed the beginning
// of a large input and then nothing, so that the run waits in the middle of
// its output for as long as the test needs (the FIFO of the POSIX tests).
class FeedingPipe {
public:
    explicit FeedingPipe(const std::string& bytes)
        : name_("\\\\.\\pipe\\ftk2zef-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                std::to_string(++count_)),
          handle_(::CreateNamedPipeW(ftk::wideName(name_).c_str(), PIPE_ACCESS_OUTBOUND,
                                     PIPE_TYPE_BYTE | PIPE_WAIT, 1, kBuffer, kBuffer, 0, nullptr)),
          bytes_(bytes) {}
    ~FeedingPipe() {
        if (feeder_.joinable())
            feeder_.join();
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
    }
    FeedingPipe(const FeedingPipe&) = delete;
    FeedingPipe& operator=(const FeedingPipe&) = delete;
    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    const std::string& name() const { return name_; }
    // Once a run has opened the pipe: its bytes written on a thread of
    // their own, the pipe held open after them. A write that fails (the run
    // is gone) ends the feeding.
    void feed() {
        feeder_ = std::thread([this] {
            for (std::size_t done = 0; done < bytes_.size();) {
                DWORD wrote = 0;
                const DWORD chunk =
                    static_cast<DWORD>(std::min<std::size_t>(kBuffer, bytes_.size() - done));
                if (!::WriteFile(handle_, bytes_.data() + done, chunk, &wrote, nullptr))
                    return;
                done += wrote;
            }
        });
    }

private:
    static constexpr DWORD kBuffer = 1 << 16;
    static inline int count_ = 0;
    std::string name_;
    HANDLE handle_;
    std::string bytes_;
    std::thread feeder_;
};

struct ConsoleEventCase {
    const char* name;
    DWORD event;
};

void PrintTo(const ConsoleEventCase& c, std::ostream* os) { *os << c.name; }

// The test's own answer to the event while it sends it: handled, so that
// the test goes on.
BOOL WINAPI keepRunning(DWORD) { return TRUE; }

class CliConsoleEventTest : public testing::TestWithParam<ConsoleEventCase> {};

// Ctrl+C or Ctrl+Break typed into the run's console: the test joins that
// console for the moment of sending it. The handler removes the unfinished
// file; OUTPUT is still the old file.
TEST_P(CliConsoleEventTest, LeavesNoPartialOutput) {
    const ConsoleEventCase& c = GetParam();
    TempDir dir;
    writeFile(dir.path("out.txt"), kOld);
    // Some 3 MB: more than a run reads ahead before it writes.
    FeedingPipe pipe(ftktest::dataFile(50000));
    ASSERT_TRUE(pipe.isOpen()) << "no pipe (error " << ::GetLastError() << ")";
    ftktest::RunOptions console;
    console.ownConsole = true;
    console.standardInput = pipe.name();
    Converter converter(dir, args("X", "-", "out.txt", true), console);
    pipe.feed();
    const Clock::time_point end = Clock::now() + kPatience;
    while (partialSize(dir) == 0 && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(partialSize(dir), 0u) << "no records written in time";
    ::FreeConsole();
    if (!::AttachConsole(static_cast<DWORD>(converter.pid())))
        GTEST_SKIP() << "cannot join the run's console (error " << ::GetLastError() << ")";
    ::SetConsoleCtrlHandler(keepRunning, TRUE);
    const bool sent = ::GenerateConsoleCtrlEvent(c.event, 0);
    const DWORD sendError = ::GetLastError();
    // A console that refuses the event (wine refuses Ctrl+Break sent to
    // the whole console) leaves nothing to wait for.
    const RunResult r = sent ? converter.wait() : RunResult{};
    ::FreeConsole();
    ::SetConsoleCtrlHandler(keepRunning, FALSE);
    if (!sent)
        GTEST_SKIP() << "the console did not take the event (error " << sendError << ")";
    // The code that tells the caller the run was ended (before, under wine:
    // 0, as for a finished run).
    EXPECT_EQ(r.exitCode, static_cast<int>(STATUS_CONTROL_C_EXIT)) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(namesIn(dir.dir()), (Names{"out.txt"}));
    EXPECT_EQ(readFile(dir.path("out.txt")), kOld);
}

INSTANTIATE_TEST_SUITE_P(Events, CliConsoleEventTest,
                         testing::Values(ConsoleEventCase{"ctrlC", CTRL_C_EVENT},
                                         ConsoleEventCase{"ctrlBreak", CTRL_BREAK_EVENT}),
                         ftktest::CaseName());

// Another program's handle on OUTPUT.
class HeldFile {
public:
    HeldFile(const std::string& path, DWORD sharing)
        : handle_(::CreateFileW(ftk::wideName(path).c_str(), GENERIC_READ, sharing, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldFile() {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// An OUTPUT another program holds open, letting others read it but not
// delete or rename it: the run ends with an error naming the file and the
// reason; the file keeps its bytes and nothing is left beside it.
TEST(CliOutputWindows, AnOutputHeldByAnotherProgramIsAClearError) {
    TempDir dir;
    writeFile(dir.path("in.dat"), ftktest::dataFile(20));
    writeFile(dir.path("out.txt"), kOld);
    RunResult r;
    {
        const HeldFile held(dir.path("out.txt"), FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(held.isOpen());
        r = runConverter(dir, args("X", "in.dat", "out.txt", true));
    }
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "ftk2zef-convert: out.txt: File in use by another program (sharing violation)\n");
    EXPECT_EQ(readFile(dir.path("out.txt")), kOld);
    EXPECT_EQ(namesIn(dir.dir()), (Names{"in.dat", "out.txt"}));
}

// A read-only OUTPUT is not replaced, even with --force.
TEST(CliOutputWindows, AReadOnlyOutputIsKept) {
    TempDir dir;
    writeFile(dir.path("in.dat"), ftktest::dataFile(20));
    writeFile(dir.path("out.txt"), kOld);
    const std::wstring output = ftk::wideName(dir.path("out.txt"));
    ASSERT_TRUE(::SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_READONLY));
    const RunResult r = runConverter(dir, args("X", "in.dat", "out.txt", true));
    ::SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ftk2zef-convert: out.txt: File access denied (Permission denied)\n");
    EXPECT_EQ(readFile(dir.path("out.txt")), kOld);
    EXPECT_EQ(namesIn(dir.dir()), (Names{"in.dat", "out.txt"}));
}

// The null device is written as it is, without --force.
TEST(CliOutputWindows, WritesIntoTheNullDevice) {
    TempDir dir;
    writeFile(dir.path("in.dat"), ftktest::dataFile(20));
    const RunResult r = runConverter(dir, args("X", "in.dat", "NUL"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(namesIn(dir.dir()), Names{"in.dat"});
}

// Standard input that is OUTPUT itself is refused, as any other spelling
// of the input; an input that another program writes (here the caller, into
// which standard output is appended) is not read.
TEST(CliOutputWindows, RefusesTheInputAsItsOwnOutput) {
    TempDir dir;
    writeFile(dir.path("in.dat"), ftktest::dataFile(5));
    writeFile(dir.path("out.txt"), kOld);
    ftktest::RunOptions fromOutput;
    fromOutput.standardInput = dir.path("out.txt");
    const RunResult same = runConverter(dir, args("X", "-", "OUT.TXT", true), fromOutput);
    EXPECT_EQ(same.exitCode, 1);
    EXPECT_EQ(same.err,
              "ftk2zef-convert: OUT.TXT: Cannot create the output file! (it is the input file)\n");
    EXPECT_EQ(readFile(dir.path("out.txt")), kOld);

    ftktest::RunOptions intoInput;
    intoInput.standardOutput = dir.path("in.dat");
    const std::string input = readFile(dir.path("in.dat"));
    const RunResult appended = runConverter(dir, args("X", "in.dat", "-"), intoInput);
    EXPECT_EQ(appended.exitCode, 1);
    EXPECT_EQ(appended.err,
              "ftk2zef-convert: in.dat: Cannot open the input file! (sharing violation)\n");
    EXPECT_EQ(readFile(dir.path("in.dat")), input);
}

struct RefusalCase {
    const char* name;
    const char* file;
    bool input; // the file is INPUT, else OUTPUT
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class CliRefusalWindowsTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(CliRefusalWindowsTest, NamesTheFileAndTheReason) {
    const RefusalCase& c = GetParam();
    TempDir dir;
    writeFile(dir.path("in.dat"), ftktest::dataFile(3));
    ASSERT_TRUE(std::filesystem::create_directory(dir.path("folder")));
    const RunResult r = runConverter(
        dir, args("X", c.input ? c.file : "in.dat", c.input ? "out.txt" : c.file, true));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, std::string("ftk2zef-convert: ") + c.file + ": " + c.message + "\n");
    EXPECT_EQ(namesIn(dir.dir()), (Names{"folder", "in.dat"}));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, CliRefusalWindowsTest,
    testing::Values(RefusalCase{"missingInput", "night1.dat", true,
                                "Cannot open the input file! (No such file or directory)"},
                    RefusalCase{"inputAFolder", "folder", true,
                                "Cannot open the input file! (Permission denied)"},
                    RefusalCase{"outputInNoSuchFolder", "none/out.txt", false,
                                "Cannot create the output file! (No such file or directory)"},
                    RefusalCase{"outputAFolder", "folder", false,
                                "Cannot create the output file! (Permission denied)"}),
    ftktest::CaseName());

} // namespace
