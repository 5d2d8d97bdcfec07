// A batch's cost in lookups and threads, counted where strace counts them,
// and its progress line on a terminal (a pseudo-terminal here).
#include "tests/cli/clitest.h"
#include "tests/support/oneprocessor.h"
#include "tests/support/testfiles.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

// Under every limit of open files that a single conversion fits in, from
// the least one needs (the three streams, the input and the file it
// writes) on, a batch converts every file, as single runs of them do: it
// runs at once only as many as the limit leaves room for. Before, each file
// took a processor, and at a limit of 32 most of 200 failed with "Too many
// open files". The limit is lowered by a preloaded library, once the
// program loader (which needs a descriptor more) is done.
TEST(CliBatch, FitsItsFilesToTheLimitOfOpenFiles) {
#if defined(FTK2ZEF_EMULATED)
    GTEST_SKIP() << "the emulator holds descriptors of its own";
#endif
    constexpr int kFiles = 40;
    TempDir dir;
    const std::vector<std::string> options = {"-q", "-s", "CH Cyg", "-c",     "A",
                                              "-f", "V",  "--plot", "--force"};
    std::vector<std::string> batch = options;
    batch.insert(batch.end(), {"--output-dir", "out"});
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "n" + std::to_string(i) + ".dat";
        writeFile(dir.path(name), kInput);
        batch.push_back(name);
    }
    std::vector<std::string> single = options;
    single.insert(single.end(), {"n0.dat", "single.txt"});
    int limitsTried = 0;
    for (const int files : {5, 6, 7, 9, 12, 16, 24, 32}) {
        SCOPED_TRACE("at most " + std::to_string(files) + " open files");
        ftktest::RunOptions limited;
        limited.beforeStart = [files] {
            ::setenv("LD_PRELOAD", FTK2ZEF_FEWER_FILES, 1);
            ::setenv("FTK2ZEF_TEST_MOST_FILES", std::to_string(files).c_str(), 1);
            // A sanitizer's runtime would otherwise insist on coming first.
            ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
        };
        // Descriptors the test was given and hands on take room too.
        if (runConverter(dir, single, limited).exitCode != 0)
            continue;
        ++limitsTried;
        std::filesystem::remove_all(dir.path("out"));
        std::filesystem::create_directory(dir.path("out"));
        const Result r = runConverter(dir, batch, limited);
        EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 500);
        EXPECT_EQ(namesIn(dir.path("out")).size(), 2u * kFiles);
        if (std::filesystem::exists(dir.path("out/n0.txt"))) {
            EXPECT_EQ(readFile(dir.path("out/n0.txt")), kLine + kLine);
        }
    }
    EXPECT_GT(limitsTried, 4) << "a single conversion failed under most limits";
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

// A pseudo-terminal, its far end open here too, so that what a run wrote
// stays readable after the run.
class Terminal {
public:
    Terminal() {
        main_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (main_ >= 0 && ::grantpt(main_) == 0 && ::unlockpt(main_) == 0)
            name_ = ::ptsname(main_);
        if (!name_.empty())
            far_ = ::open(name_.c_str(), O_RDWR | O_NOCTTY);
        if (main_ >= 0)
            ::fcntl(main_, F_SETFL, O_NONBLOCK);
    }
    ~Terminal() {
        ::close(far_);
        ::close(main_);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool opened() const { return far_ >= 0; }
    // The name a run opens as its standard error.
    const std::string& name() const { return name_; }
    // Everything written to the terminal so far.
    std::string shown() const {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(main_, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

private:
    int main_ = -1;
    int far_ = -1;
    std::string name_;
};

// Three bad files and a FIFO fed only after the progress line shows: it
// counts the three failed files as done, not as converted (before: "3 of 4
// files converted", while none was).
TEST(CliBatch, ProgressCountsTheFilesDone) {
    const Terminal terminal;
    if (!terminal.opened())
        GTEST_SKIP() << "no pseudo-terminal here";
    TempDir dir;
    std::filesystem::create_directory(dir.path("out"));
    std::vector<std::string> args = {"-s", "X", "-c", "A", "-f", "V", "--output-dir", "out"};
    for (const char* bad : {"bad1.dat", "bad2.dat", "bad3.dat"}) {
        writeFile(dir.path(bad), "H1\r\nH2\r\n2452346.5 12,345\r\n");
        args.push_back(bad);
    }
    ASSERT_EQ(::mkfifo(dir.path("slow.fifo").c_str(), 0600), 0);
    args.push_back("slow.fifo");
    ftktest::RunOptions onTerminal;
    const std::string name = terminal.name();
    onTerminal.beforeStart = [name] {
        const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY);
        if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0)
            ::_exit(127);
    };
    ftktest::Converter converter(dir, args, onTerminal);
    const int fifo = ftktest::writerOf(dir.path("slow.fifo"));
    ASSERT_GE(fifo, 0) << "the run never opened its input";
    // The line shows once a batch has taken a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    ASSERT_EQ(::write(fifo, kInput.data(), kInput.size()), static_cast<ssize_t>(kInput.size()));
    ::close(fifo);
    const Result r = converter.wait();
    EXPECT_EQ(r.exitCode, 1);
    const std::string shown = terminal.shown();
    EXPECT_NE(shown.find("\r3 of 4 files done"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("converted\r"), std::string::npos) << shown;
    EXPECT_NE(shown.find("4 files: 1 converted, 3 failed, 0 skipped"), std::string::npos) << shown;
}

} // namespace
} // namespace clitest
