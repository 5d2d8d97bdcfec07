// One file's conversion where only POSIX has the means: a full device, a
// FIFO named as the input, symbolic links, a limit of the file size
// and the signal it sends.
#include "tests/cli/clitest.h"
#include "tests/cli/conversioncases.h"
#include "tests/support/converter.h"
#include "tests/support/testfiles.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace clitest {
namespace {

INSTANTIATE_TEST_SUITE_P(PosixFailures, CliFailureTest,
                         testing::Values(FailureCase{"fullDisk",
                                                     kInput,
                                                     {"-s", "X", "in.dat", "/dev/full"},
                                                     "/dev/full: I/O error 28 (No space left on "
                                                     "device)"}),
                         CaseName());

INSTANTIATE_TEST_SUITE_P(
    PosixRules, CliPictureTest,
    testing::Values(
        PictureCase{"linkToAnExistingFile",
                    {"--plot=p.svg", "in.dat", "o.txt"},
                    [](const TempDir& d) {
                        writeFile(d.path("kept.svg"), "keep");
                        std::filesystem::create_symlink("kept.svg", d.path("p.svg"));
                    },
                    "p.svg: the output file exists (use --force to overwrite)"},
        PictureCase{"linkToNothing",
                    {"--force", "--plot=p.svg", "in.dat", "o.txt"},
                    [](const TempDir& d) {
                        std::filesystem::create_symlink("nothere.svg", d.path("p.svg"));
                    },
                    "p.svg: Cannot create the output file! (it is a symbolic link to nothing)"}),
    CaseName());

// The omitted count of a streamed input, a FIFO named as INPUT, fed as fast
// as the converter reads. The long build streams 2^31 + 5 lines, more than
// an int counts (tens of gigabytes: minutes); the usual one fewer.
TEST(Cli, CountsEveryOmittedLineOfAStreamedInput) {
#if defined(FTK2ZEF_LONG_TESTS)
    constexpr std::int64_t kBlocks = std::int64_t{1} << 16;
#else
    constexpr std::int64_t kBlocks = 1 << 5;
#endif
    constexpr std::int64_t kBlockLines = 32 * 1024;
    constexpr std::int64_t kOmitted = kBlocks * kBlockLines + 5;
    const std::string omittedLine = "0 99.999 0 0 0 0 0 0 0 0 0 0 0\r\n";
    std::string block;
    for (std::int64_t i = 0; i < kBlockLines; ++i)
        block += omittedLine;
    TempDir dir;
    ftktest::StreamedInput input(dir, "h\r\nh\r\n" + block.substr(0, 5 * omittedLine.size()), block,
                                 kBlocks, "");
    Converter converter(dir, {"-s", "X", "-c", "A", "-f", "V", input.name(), "out.txt"});
    input.feed();
    const Result r = converter.wait();
    EXPECT_TRUE(input.wait()) << "the run did not read the whole input";
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, input.name() + ": 0 records written to out.txt, " + std::to_string(kOmitted) +
                         " non-blank lines omitted\n");
    EXPECT_EQ(readFile(dir.path("out.txt")), "");
}

// A pipe that stalls after a record: the record reaches standard output
// while the pipe is still open, not once it closes.
TEST(Cli, WritesTheRecordsOfAStalledPipeAsTheyCome) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.path("in.fifo").c_str(), 0600), 0);
    ftktest::RunOptions options;
    options.standardInput = dir.path("in.fifo");
    options.standardOutput = dir.path("out.txt");
    writeFile(options.standardOutput, "");
    Converter converter(dir, {"-s", "X", "-c", "A", "-f", "V", "-", "-"}, options);
    const int fifo = ftktest::writerOf(dir.path("in.fifo"));
    ASSERT_GE(fifo, 0) << "the run never opened its input";
    const std::string sent = "h\r\nh\r\n2452000.5 12.1 0.01 0 0 0 0 0 0 0 0 0 0\r\n";
    ASSERT_EQ(::write(fifo, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
    const std::string record =
        "X         2452000.5000  12.100    2001-04-01.000      --        0.010 A CCD+V\r\n";
    // Bounded only so that a run that holds the record back ends the test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (readFile(dir.path("out.txt")).size() < record.size() &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(readFile(dir.path("out.txt")), record);
    ::close(fifo);
    const Result r = converter.wait();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir.path("out.txt")), record);
}

// A run whose files may hold 1000 bytes: the records fit, the picture does
// not. Writing beyond, it gets SIGXFSZ with the disposition atLimit (EFBIG
// where it is ignored).
ftktest::RunOptions fileSizeLimited(void (*atLimit)(int)) {
    ftktest::RunOptions options;
    options.beforeStart = [atLimit] {
        std::signal(SIGXFSZ, atLimit);
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    return options;
}

// A picture that cannot be written names its reason; it is drawn before
// the records are put in place, so that OUTPUT stays as it was (before,
// the records had replaced it and the run failed all the same). Records
// written as they go, to standard output, are out already: the message
// says so. No partial file is left.
TEST(CliPlot, AFailedPictureLeavesTheOutputAsItWas) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    writeFile(dir.path("o.txt"), "old\r\n");
    const std::vector<std::string> record = {"-q", "-s", "X", "-c", "A", "-f", "V", "--force"};
    std::vector<std::string> replacing = record;
    replacing.insert(replacing.end(), {"--plot=p.svg", "in.dat", "o.txt"});
    const std::string reason = "ftk2zef-convert: p.svg: I/O error " + std::to_string(EFBIG) + " (" +
                               std::strerror(EFBIG) + ")";
    const Result r = runConverter(dir, replacing, fileSizeLimited(SIG_IGN));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, reason + "; o.txt was left as it was\n");
    EXPECT_EQ(readFile(dir.path("o.txt")), "old\r\n");
    EXPECT_EQ(ftktest::namesIn(dir.dir()), (std::vector<std::string>{"in.dat", "o.txt"}));

    std::vector<std::string> streaming = record;
    streaming.insert(streaming.end(), {"--plot=p.svg", "in.dat", "-"});
    const Result streamed = runConverter(dir, streaming, fileSizeLimited(SIG_IGN));
    EXPECT_EQ(streamed.exitCode, 1);
    EXPECT_EQ(streamed.err,
              reason + "; the records were written to standard output, the light curve was not\n");
    const std::string line = "X         " + kLine.substr(10);
    EXPECT_EQ(streamed.out, line + line);
    EXPECT_EQ(ftktest::namesIn(dir.dir()), (std::vector<std::string>{"in.dat", "o.txt"}));
}

// A batch drawing the missing picture of an output that is there: when the
// picture cannot be written, the message says why, and no more (no records
// were written: before, it said they had been, to /dev/null); the output
// stays as it was.
TEST(CliPlot, AFailedPictureOfAnOutputThereSaysNoRecordsWereWritten) {
    TempDir dir;
    writeFile(dir.path("a.dat"), kInput);
    ASSERT_TRUE(std::filesystem::create_directory(dir.path("out")));
    writeFile(dir.path("out/a.txt"), "keep");
    const Result r = runConverter(
        dir, {"-s", "X", "-c", "A", "-f", "V", "--plot", "--output-dir", "out", "a.dat"},
        fileSizeLimited(SIG_IGN));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ftk2zef-convert: a.dat: out/a.svg: I/O error " + std::to_string(EFBIG) +
                         " (" + std::strerror(EFBIG) +
                         ")\n1 file: 0 converted, 1 failed, 0 skipped; 0 records written, 0 "
                         "non-blank lines omitted\n");
    EXPECT_EQ(readFile(dir.path("out/a.txt")), "keep");
    EXPECT_EQ(ftktest::namesIn(dir.path("out")), (std::vector<std::string>{"a.txt"}));
}

// A signal that ends the run while it writes the picture (here SIGXFSZ,
// at the file size limit the records keep within) leaves no partial file
// of it, nor of the records, which were not yet in place.
TEST(CliPlot, ASignalWhileDrawingLeavesNoPartialPicture) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    const Result r = runConverter(
        dir, {"-q", "-s", "X", "-c", "A", "-f", "V", "--plot=p.svg", "in.dat", "o.txt"},
        fileSizeLimited(SIG_DFL));
    EXPECT_EQ(r.signal, SIGXFSZ) << r.err;
    EXPECT_EQ(ftktest::namesIn(dir.dir()), (std::vector<std::string>{"in.dat"}));
}

} // namespace
} // namespace clitest
