// What a run makes of the process it was started in: every partial file,
// of a single conversion or a batch, removed by every signal whose default
// ends it; a signal the caller ignored left ignored; a closed pipe on
// standard error losing the messages and nothing else; closed standard
// streams never taken by a file.
#include "engine/platform.h"
#include "tests/cli/clitest.h"
#include "tests/support/converter.h"
#include "tests/support/datafiles.h"
#include "tests/support/testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace clitest {
namespace {

using ftktest::writerOf;
using Clock = std::chrono::steady_clock;

const std::string kOld = "old output\r\n";
// Some 3 MB: more than the pieces a run reads ahead before it writes.
const std::string kLarge = ftktest::dataFile(50000);
constexpr auto kPatience = std::chrono::seconds(15);

std::vector<std::string> args(const std::string& input, const std::string& output,
                              bool force = false) {
    std::vector<std::string> a = {"-s", "X", "-c", "A", "-f", "V", input, output};
    if (force)
        a.insert(a.begin(), "--force");
    return a;
}

bool isPartial(const std::string& name) { return name.find(".partial-") != std::string::npos; }

// The partial files in folder that hold records.
std::size_t writtenPartials(const std::string& folder) {
    std::size_t count = 0;
    for (const std::string& name : namesIn(folder)) {
        struct stat info;
        count += isPartial(name) && ::stat((folder + "/" + name).c_str(), &info) == 0 &&
                 info.st_size > 0;
    }
    return count;
}

// Waits until folder holds `count` partial files with records in them.
bool awaitPartials(const std::string& folder, std::size_t count) {
    const Clock::time_point end = Clock::now() + kPatience;
    while (writtenPartials(folder) < count && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return writtenPartials(folder) >= count;
}

// A FIFO's writes fail, instead of ending the test, when the run reading it
// is gone.
void writesFailWithoutReader() { ::signal(SIGPIPE, SIG_IGN); }

// A signal that ends the run with its default may dump core: not here.
void noCoreFiles() {
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

// Files a batch converts at once: as many as there are processors it may run
// on (a test held by taskset holds its run too), here at most four.
std::size_t filesAtOnce() {
    return std::min<std::size_t>(4, std::max(1u, ftk::processorsAvailable()));
}

// How a child that keeps every default ends when it catches nothing and
// is sent signal: true when the signal ends it, false when the signal is
// ignored, stops it or cannot be caught (SIGKILL, SIGSTOP and those the C
// library keeps for itself), found out in a forked child.
bool endsACatchingProgram(int signal) {
    const pid_t child = ::fork();
    if (child == 0) {
        noCoreFiles();
        struct sigaction catching {};
        catching.sa_handler = [](int) {};
        if (::sigaction(signal, &catching, nullptr) != 0)
            ::_exit(2);
        ::signal(signal, SIG_DFL);
        sigset_t all;
        ::sigfillset(&all);
        ::sigprocmask(SIG_UNBLOCK, &all, nullptr);
        ::raise(signal);
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, WUNTRACED) != child)
        return false;
    if (WIFSTOPPED(status)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return false;
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

// Every signal whose default ends a program and that a program may catch:
// those of signal(7) that end it (SIGPWR, SIGSTKFLT, SIGSYS and the rest)
// and every real-time one. Asked of the system, not listed here.
std::vector<int> endingSignals() {
    std::vector<int> found;
    for (int signal = 1; signal <= SIGRTMAX; ++signal)
        if (endsACatchingProgram(signal))
            found.push_back(signal);
    return found;
}

std::string signalName(const testing::TestParamInfo<int>& info) {
    if (info.param >= SIGRTMIN)
        return "RTMIN" + std::to_string(info.param - SIGRTMIN);
    return sigabbrev_np(info.param);
}

// A run reading a FIFO that is fed a large file's beginning and then
// nothing: once records are on disk, signal ends it. Only SIGKILL leaves
// the run no moment to remove its unfinished file.
void expectKilledWhileWritingLeavesNothing(int signal, bool oldOutput) {
    writesFailWithoutReader();
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.path("in.fifo").c_str(), 0600), 0);
    if (oldOutput)
        writeFile(dir.path("out.txt"), kOld);
    ftktest::RunOptions options;
    options.beforeStart = noCoreFiles;
    Converter converter(dir, args("in.fifo", "out.txt", true), options);
    const int fifo = writerOf(dir.path("in.fifo"));
    ASSERT_GE(fifo, 0) << "the run never opened its input";
    ASSERT_EQ(::write(fifo, kLarge.data(), kLarge.size()), static_cast<ssize_t>(kLarge.size()));
    EXPECT_TRUE(awaitPartials(dir.dir(), 1)) << "no records written before the signal";

    ::kill(converter.pid(), signal);
    const Result r = converter.wait();
    ::close(fifo);
    EXPECT_EQ(r.signal, signal) << r.err;

    Names names = namesIn(dir.dir());
    if (signal == SIGKILL)
        names.erase(std::remove_if(names.begin(), names.end(), isPartial), names.end());
    EXPECT_EQ(names, oldOutput ? (Names{"in.fifo", "out.txt"}) : (Names{"in.fifo"}));
    if (oldOutput) {
        EXPECT_EQ(readFile(dir.path("out.txt")), kOld);
    }
}

struct KillCase {
    const char* name;
    int signal;
    bool oldOutput;
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class CliKilledTest : public testing::TestWithParam<KillCase> {};

TEST_P(CliKilledTest, LeavesNoPartialOutput) {
    expectKilledWhileWritingLeavesNothing(GetParam().signal, GetParam().oldOutput);
}

INSTANTIATE_TEST_SUITE_P(Signals, CliKilledTest,
                         testing::Values(KillCase{"killOverOldFile", SIGKILL, true},
                                         KillCase{"killNewFile", SIGKILL, false},
                                         KillCase{"interruptOverOldFile", SIGINT, true},
                                         KillCase{"terminateNewFile", SIGTERM, false},
                                         KillCase{"hangUp", SIGHUP, false},
                                         KillCase{"quit", SIGQUIT, true},
                                         KillCase{"brokenPipe", SIGPIPE, false},
                                         KillCase{"alarm", SIGALRM, false}),
                         CaseName());

// Each signal whose default ends the program, sent by kill: SIGSEGV, SIGBUS
// and SIGTRAP as much as SIGTERM. Before, only thirteen of them removed the
// partial file, and SIGPWR, SIGSTKFLT, SIGABRT, SIGSYS or a real-time
// signal left it behind.
class CliEndingSignalTest : public testing::TestWithParam<int> {};

TEST_P(CliEndingSignalTest, LeavesNoPartialOutput) {
    expectKilledWhileWritingLeavesNothing(GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(EveryEndingSignal, CliEndingSignalTest, testing::ValuesIn(endingSignals()),
                         signalName);

// FIFO i of a batch.
std::string fifoName(std::size_t i) { return "night" + std::to_string(i) + ".fifo"; }

// The arguments of a batch of `files` FIFOs made in dir, into its folder out.
std::vector<std::string> fifoBatch(const TempDir& dir, std::size_t files) {
    EXPECT_TRUE(std::filesystem::create_directory(dir.path("out")));
    std::vector<std::string> given = {"-s", "X", "-c", "A", "-f", "V", "--output-dir", "out"};
    for (std::size_t i = 0; i < files; ++i) {
        EXPECT_EQ(::mkfifo(dir.path(fifoName(i)).c_str(), 0600), 0);
        given.push_back(fifoName(i));
    }
    return given;
}

// The write ends of the batch's FIFOs, each once the run has opened it.
std::vector<int> writersOf(const TempDir& dir, std::size_t files) {
    std::vector<int> fifos;
    for (std::size_t i = 0; i < files; ++i)
        fifos.push_back(writerOf(dir.path(fifoName(i))));
    return fifos;
}

// Feeds the FIFOs from first on a large file's beginning each; the run
// then waits for more.
void feedLargeBeginnings(const std::vector<int>& fifos, std::size_t first) {
    for (std::size_t i = first; i < fifos.size(); ++i) {
        ASSERT_GE(fifos[i], 0) << "the run never opened input " << i;
        ASSERT_EQ(::write(fifos[i], kLarge.data(), kLarge.size()),
                  static_cast<ssize_t>(kLarge.size()));
    }
}

// A batch of as many FIFOs as it converts at once, its arguments in given;
// skipped where it converts one file at a time.
class FifoBatch : public testing::Test {
protected:
    void SetUp() override {
        writesFailWithoutReader();
        if (files < 2)
            GTEST_SKIP() << "one processor: a batch converts one file at a time";
        given = fifoBatch(dir, files);
    }

    const std::size_t files = filesAtOnce();
    TempDir dir;
    std::vector<std::string> given;
};

// Each FIFO fed a large file's beginning: once every file has records on
// disk, an ending signal, then no partial file of any of them.
class CliKilledBatchTest : public FifoBatch, public testing::WithParamInterface<KillCase> {};

TEST_P(CliKilledBatchTest, LeavesNoPartialOutputOfAnyFile) {
    const KillCase& c = GetParam();
    ftktest::RunOptions options;
    options.beforeStart = noCoreFiles;
    Converter converter(dir, given, options);
    const std::vector<int> fifos = writersOf(dir, files);
    ASSERT_NO_FATAL_FAILURE(feedLargeBeginnings(fifos, 0));
    EXPECT_TRUE(awaitPartials(dir.path("out"), files)) << "not every file was being written";

    ::kill(converter.pid(), c.signal);
    const Result r = converter.wait();
    for (const int fifo : fifos)
        ::close(fifo);
    EXPECT_EQ(r.signal, c.signal) << r.err;
    EXPECT_EQ(namesIn(dir.path("out")), Names{});
}

INSTANTIATE_TEST_SUITE_P(
    Signals, CliKilledBatchTest,
    testing::Values(KillCase{"interrupt", SIGINT, false}, KillCase{"terminate", SIGTERM, false},
                    KillCase{"hangUp", SIGHUP, false}, KillCase{"brokenPipe", SIGPIPE, false},
                    KillCase{"powerFailure", SIGPWR, false}, KillCase{"abort", SIGABRT, false},
                    KillCase{"realTime", SIGRTMIN, false}),
    CaseName());

// Standard error a pipe nobody reads (the run's `2>&1 | head -n 2` after
// head has gone).
void closedPipeOnStandardError() {
    int ends[2];
    if (::pipe(ends) != 0 || ::dup2(ends[1], STDERR_FILENO) < 0)
        ::_exit(127);
    ::close(ends[0]);
    ::close(ends[1]);
    ::signal(SIGPIPE, SIG_DFL);
    noCoreFiles();
}

// A batch's messages are lost, and it goes on: every file converted, each
// as its FIFO ends, exit 0 and no partial file. Before, the first file's
// line ended the batch by SIGPIPE, its other files unconverted.
using CliClosedPipeBatch = FifoBatch;

TEST_F(CliClosedPipeBatch, ConvertsEveryFileWithoutItsMessages) {
    ftktest::RunOptions options;
    options.beforeStart = closedPipeOnStandardError;
    Converter converter(dir, given, options);
    const std::vector<int> fifos = writersOf(dir, files);
    ASSERT_NO_FATAL_FAILURE(feedLargeBeginnings(fifos, 1));
    EXPECT_TRUE(awaitPartials(dir.path("out"), files - 1)) << "the files were not being written";
    // The first file, whole: its line is the first message.
    ASSERT_GE(fifos[0], 0);
    const std::string small = ftktest::dataFile(10);
    ASSERT_EQ(::write(fifos[0], small.data(), small.size()), static_cast<ssize_t>(small.size()));
    ::close(fifos[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (std::size_t i = 1; i < files; ++i)
        ::close(fifos[i]);

    const Result r = converter.wait();
    EXPECT_EQ(r.exitCode, 0) << "signal " << r.signal;
    Names outputs;
    for (std::size_t i = 0; i < files; ++i)
        outputs.push_back("night" + std::to_string(i) + ".txt");
    EXPECT_EQ(namesIn(dir.path("out")), outputs);
    writeFile(dir.path("small.dat"), small);
    EXPECT_EQ(readFile(dir.path("out/night0.txt")), runConverter(dir, args("small.dat", "-")).out);
}

// A single run replaces its OUTPUT, and only then tells it: a message that
// cannot be written then is no failure of the conversion, which exits 0
// with the new records in place. Before, the summary's SIGPIPE ended the
// run (exit 141) with the old file already gone.
TEST(CliClosedPipe, ASingleRunThatReplacedItsOutputSucceeds) {
    TempDir dir;
    writeFile(dir.path("in.dat"), ftktest::dataFile(10));
    writeFile(dir.path("lf.dat"), "H1\nH2\n2452345.4567 1.234 0.012 3 4 5 6 7 8 9 10 11 12\n");
    const std::string records = runConverter(dir, args("in.dat", "-")).out;
    ftktest::RunOptions options;
    options.beforeStart = closedPipeOnStandardError;
    // Its summary; a warning that the input gave no record, and the summary.
    for (const char* input : {"in.dat", "lf.dat"}) {
        SCOPED_TRACE(input);
        writeFile(dir.path("out.txt"), kOld);
        const Result r = runConverter(dir, args(input, "out.txt", true), options);
        EXPECT_EQ(r.exitCode, 0) << "signal " << r.signal;
        EXPECT_EQ(readFile(dir.path("out.txt")), input == std::string("in.dat") ? records : "");
        EXPECT_EQ(namesIn(dir.dir()), (Names{"in.dat", "lf.dat", "out.txt"}));
    }
}

// Waits until the fork pid has started the converter (or, under an
// emulator, the script that starts it): its command line names it then.
// One that has run to its end already names nothing (a zombie's is empty).
bool awaitExec(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    const Clock::time_point end = Clock::now() + kPatience;
    while (readFile(proc + "/cmdline").find("ftk2zef-convert") == std::string::npos) {
        const std::string stat = readFile(proc + "/stat");
        if (stat.compare(stat.rfind(')') + 2, 1, "Z") == 0)
            return true;
        if (Clock::now() >= end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Signals at every moment of a run's start, before and while its output
// is created: none leaves a partial file.
TEST(CliKilled, EarlySignalsLeaveNoPartialOutput) {
    TempDir dir;
    writeFile(dir.path("in.dat"), ftktest::dataFile(20000));
    constexpr int kRuns = 200;
    constexpr auto kStep = std::chrono::microseconds(100);
    for (int i = 0; i < kRuns; ++i) {
        Converter converter(dir, args("in.dat", "out.txt", true));
        ASSERT_TRUE(awaitExec(converter.pid()));
        std::this_thread::sleep_for(kStep * i);
        ::kill(converter.pid(), SIGTERM);
        const Result r = converter.wait();
        const Names names = namesIn(dir.dir());
        const auto partial = std::find_if(names.begin(), names.end(), isPartial);
        ASSERT_TRUE(partial == names.end()) << "run " << i << " (exit " << r.exitCode << ", signal "
                                            << r.signal << ") left " << *partial;
    }
}

// The faults that a sanitizer (or an emulator, which must tell its own
// faults from the program's) catches before the program starts, whatever
// the caller left them as: there, none of them can stay ignored.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#if defined(FTK2ZEF_EMULATED)
constexpr bool kEmulated = true;
#else
constexpr bool kEmulated = false;
#endif

bool isTakenBeforeTheProgram(int signal) {
    return ((kSanitized || kEmulated) && (signal == SIGSEGV || signal == SIGBUS)) ||
           (kSanitized && signal == SIGFPE);
}

class CliIgnoredSignalTest : public testing::TestWithParam<int> {};

// The caller ignored the signal (nohup, a script's background job): sent
// in the middle of a run, it changes nothing.
TEST_P(CliIgnoredSignalTest, StaysIgnored) {
    writesFailWithoutReader();
    const int signal = GetParam();
    if (isTakenBeforeTheProgram(signal))
        GTEST_SKIP() << "the sanitizer or emulator takes this signal for itself";
    TempDir dir;
    writeFile(dir.path("in.dat"), kLarge);
    const Result plain = runConverter(dir, args("in.dat", "-"));
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ASSERT_EQ(::mkfifo(dir.path("in.fifo").c_str(), 0600), 0);
    ftktest::RunOptions options;
    options.beforeStart = [signal] { ::signal(signal, SIG_IGN); };
    Converter converter(dir, args("in.fifo", "out.txt"), options);
    const int fifo = writerOf(dir.path("in.fifo"));
    ASSERT_GE(fifo, 0) << "the run never opened its input";
    const std::size_t half = kLarge.size() / 2;
    ASSERT_EQ(::write(fifo, kLarge.data(), half), static_cast<ssize_t>(half));
    EXPECT_TRUE(awaitPartials(dir.dir(), 1)) << "no records written before the signal";
    ::kill(converter.pid(), signal);
    ASSERT_EQ(::write(fifo, kLarge.data() + half, kLarge.size() - half),
              static_cast<ssize_t>(kLarge.size() - half));
    ::close(fifo);
    const Result r = converter.wait();
    EXPECT_EQ(r.exitCode, 0) << "signal " << r.signal << ": " << r.err;
    EXPECT_TRUE(readFile(dir.path("out.txt")) == plain.out) << "the records differ";
}

INSTANTIATE_TEST_SUITE_P(EveryEndingSignal, CliIgnoredSignalTest,
                         testing::ValuesIn(endingSignals()), signalName);

// Started with standard output and error closed (`>&- 2>&-`): the output
// file gets the records and nothing else; what was meant for the streams
// is lost, as it would be.
TEST(CliClosedStreams, OutputTakesNoStream) {
    TempDir dir;
    writeFile(dir.path("lf.dat"), "H1\nH2\n2452345.4567 1.234 0.012 3 4 5 6 7 8 9 10 11 12\n");
    for (const std::vector<int>& closed :
         {std::vector<int>{STDOUT_FILENO, STDERR_FILENO}, {STDIN_FILENO, STDERR_FILENO}}) {
        SCOPED_TRACE(closed.front());
        ftktest::RunOptions options;
        options.beforeStart = [closed] {
            for (const int fd : closed)
                ::close(fd);
        };
        const Result r = runConverter(dir, args("lf.dat", "out.txt", true), options);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(readFile(dir.path("out.txt")), "");
        EXPECT_EQ(namesIn(dir.dir()), (Names{"lf.dat", "out.txt"}));
    }
}

// Records for a closed standard output are an error, not lost unseen.
TEST(CliClosedStreams, RecordsIntoAClosedStandardOutputFail) {
    TempDir dir;
    writeFile(dir.path("in.dat"), ftktest::dataFile(20));
    ftktest::RunOptions options;
    options.beforeStart = [] { ::close(STDOUT_FILENO); };
    const Result r = runConverter(dir, args("in.dat", "-"), options);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ftk2zef-convert: -: I/O error 9 (Bad file descriptor)\n");
}

} // namespace
} // namespace clitest
