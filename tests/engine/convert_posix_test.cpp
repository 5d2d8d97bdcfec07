// Conversions into what only POSIX has: /dev/full and /dev/null, a FIFO,
// the umask, a descriptor open on the input for writing, and errno.
#include "engine/konverze_FTK2ZEF.h"

#include "engine/pipelinetuning.h"
#include "engine/platform.h"
#include "io/ioerror.h"
#include "tests/engine/convertrun.h"
#include "tests/support/datafiles.h"
#include "tests/support/testfiles.h"
#include "tests/support/throws.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using ftktest::convert;
using ftktest::kHeader;
using ftktest::kLine;
using ftktest::kRecord;
using ftktest::openDescriptorCount;
using ftktest::readFile;
using ftktest::requestInto;
using ftktest::TempDir;
using ftktest::writeFile;

#ifdef __linux__
// The threads this process runs now, as Linux lists them.
std::size_t threadsRunning() {
    std::size_t threads = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task"))
        ++threads;
    return threads;
}

// An input of one piece, as most data files are, is converted on the
// caller's thread alone: threads would only cost their start (natively
// 1.7 ms against 1.2 ms for 100 records, under wine many times that). One
// of more pieces starts them. The threads are counted where the run hands
// on its first record.
TEST(Convert, StartsThreadsOnlyForAnInputOfMoreThanOnePiece) {
    if (ftk::processorsAvailable() < 2)
        GTEST_SKIP() << "on one processor a run starts no thread at all";
    TempDir dir;
    const std::size_t before = threadsRunning();
    for (const int records : {100, 20000}) {
        const std::string data = ftktest::dataFile(records);
        writeFile(dir.path("in.dat"), data);
        std::size_t during = 0;
        ftk::ConversionRequest request = requestInto(-1, dir.path("in.dat"));
        request.output = dir.path("out.txt");
        request.recordWritten = [&](const ftk::RecordValues&) {
            if (during == 0)
                during = threadsRunning();
        };
        ASSERT_TRUE(ftk::Convert(request).done);
        if (data.size() < ftk::kDefaultPieceBytes) {
            EXPECT_EQ(during, before) << records << " records";
        } else {
            EXPECT_GT(during, before) << records << " records";
        }
    }
}
#endif

TEST(ConvertFile, FullDiskIsAnError) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kHeader + kRecord + "\r\n");
    const int descriptors = openDescriptorCount();
    EXPECT_TRUE(ftktest::throwsWithText<ftk::ConversionError>(
        [&] { convert(dir.path("in.dat"), "/dev/full"); }, "I/O error " + std::to_string(ENOSPC)));
    EXPECT_EQ(openDescriptorCount(), descriptors);
}

TEST(ConvertFile, WritesIntoADevice) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kHeader + kRecord + "\r\n");
    EXPECT_TRUE(convert(dir.path("in.dat"), "/dev/null").result);
}

TEST(ConvertFile, WritesIntoAPipe) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kHeader + kRecord + "\r\n");
    ASSERT_EQ(::mkfifo(dir.path("fifo").c_str(), 0666), 0);
    std::string received;
    std::thread reader([&] { received = readFile(dir.path("fifo")); });
    const bool converted = convert(dir.path("in.dat"), dir.path("fifo")).result;
    if (!converted) // the reader still waits for a writer: let it go
        ::close(::open(dir.path("fifo").c_str(), O_WRONLY | O_NONBLOCK));
    reader.join();
    EXPECT_TRUE(converted);
    EXPECT_EQ(received, kLine);
}

TEST(ConvertFile, ReplacesAnExistingOutputWithUmaskedMode) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kHeader + kRecord + "\r\n");
    writeFile(dir.path("old.txt"), std::string(1000, 'x'));
    EXPECT_TRUE(convert(dir.path("in.dat"), dir.path("old.txt")).result);
    EXPECT_EQ(readFile(dir.path("old.txt")), kLine);

    const mode_t previous = ::umask(027);
    const bool converted = convert(dir.path("in.dat"), dir.path("new.txt")).result;
    ::umask(previous);
    EXPECT_TRUE(converted);
    struct stat info;
    ASSERT_EQ(::stat(dir.path("new.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(Convert, RefusesToAppendToTheInput) {
    TempDir dir;
    const std::string input = kHeader + kRecord + "\r\n";
    writeFile(dir.path("in.dat"), input);
    const int fd = ::open(dir.path("in.dat").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    const ftk::RunResult result = ftk::Convert(requestInto(fd, dir.path("in.dat")));
    ::close(fd);
    EXPECT_FALSE(result.done);
    EXPECT_EQ(result.message, "Cannot create the output file!");
    EXPECT_EQ(result.systemError, 0);
    EXPECT_EQ(readFile(dir.path("in.dat")), input);
}

// A refusal to open names the system's reason, and comes in the order of
// the stated checks: the names before any file is touched.
TEST(Convert, RefusalsCarryTheSystemsErrorNumber) {
    TempDir dir;
    ftk::ConversionRequest request = requestInto(-1, dir.path("missing.dat"));
    request.output = dir.path("out.txt");
    ftk::RunResult result = ftk::Convert(request);
    EXPECT_EQ(result.message, "Cannot open the input file!");
    EXPECT_EQ(result.systemError, ENOENT);

    writeFile(dir.path("in.dat"), kHeader);
    request.input = dir.path("in.dat");
    request.output = dir.path("no folder/out.txt");
    result = ftk::Convert(request);
    EXPECT_EQ(result.message, "Cannot create the output file!");
    EXPECT_EQ(result.systemError, ENOENT);

    request.output = dir.path("in.dat");
    result = ftk::Convert(request);
    EXPECT_EQ(result.message, "Cannot create the output file!");
    EXPECT_EQ(result.systemError, 0);
    EXPECT_EQ(readFile(dir.path("in.dat")), kHeader);

    request.starName = "ABCDEFGHIJK";
    result = ftk::Convert(request);
    EXPECT_EQ(result.message, "Star's name is too long! (max. 10 char.)");
    EXPECT_EQ(result.systemError, 0);
}

// A read the system refuses part way through the input ends the run with
// its error once the records read before it are written, whether the
// input is read on a thread of its own beside the writes or in turn with
// them. The refusal is real: /proc/self/mem read past the end of the file
// that a mapping shows, where a page of the mapping has no file behind it.
TEST(Convert, ReadRefusedPartWayWritesTheRecordsBeforeIt) {
    TempDir dir;
    std::string text = kHeader;
    while (text.size() < 64 * 1024)
        text += kRecord + "\r\n";
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Bytes after the last line end on its page: they read as zeros, so the
    // pieces are cut after that line end, and then the read is refused.
    text += std::string(page - text.size() % page - 8, ' ');
    writeFile(dir.path("in.dat"), text);
    ASSERT_TRUE(convert(dir.path("in.dat"), dir.path("whole.txt")).result);
    const std::string whole = readFile(dir.path("whole.txt"));

    const int file = ::open(dir.path("in.dat").c_str(), O_RDONLY);
    ASSERT_GE(file, 0);
    const std::size_t mapped = (text.size() / page + 2) * page;
    void* const map = ::mmap(nullptr, mapped, PROT_READ, MAP_SHARED, file, 0);
    ::close(file);
    ASSERT_NE(map, MAP_FAILED);
    // The refusal itself first: under qemu-user /proc/self/mem is the
    // emulator's memory, where the mapping's address is something else.
    {
        const int memory = ::open("/proc/self/mem", O_RDONLY);
        if (memory < 0)
            GTEST_SKIP() << "no /proc/self/mem";
        const auto pastTheFile = reinterpret_cast<std::uintptr_t>(map) + mapped - page;
        char byte;
        const bool refused =
            ::pread(memory, &byte, 1, static_cast<off_t>(pastTheFile)) < 0 && errno == EIO;
        ::close(memory);
        if (!refused)
            GTEST_SKIP() << "/proc/self/mem reads the page past the file's end here";
    }
    const struct {
        const char* name;
        std::size_t mostWorkers;
    } kCases[] = {{"on threads", ftk::kDefaultMostWorkers}, {"in turn", 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const int memory = ::open("/proc/self/mem", O_RDONLY);
        if (memory < 0)
            GTEST_SKIP() << "no /proc/self/mem";
        ASSERT_EQ(
            ::lseek(memory, static_cast<off_t>(reinterpret_cast<std::uintptr_t>(map)), SEEK_SET),
            static_cast<off_t>(reinterpret_cast<std::uintptr_t>(map)));
        const int output = ::open(dir.path("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(output, 0);
        ftk::ConversionRequest request = requestInto(output, {});
        request.input = ftk::OpenFile{memory};
        // Fewer pieces than the run holds at once: the refusal comes while
        // the first records are still being handed on.
        request.tuning = {16 * 1024, c.mostWorkers};
        bool first = true;
        request.recordWritten = [&](const ftk::RecordValues&) {
            if (std::exchange(first, false))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        };
        EXPECT_TRUE(ftktest::throwsWithText<ftk::ConversionError>(
            [&] { ftk::Convert(request); }, "I/O error " + std::to_string(EIO)));
        ::close(output);
        ::close(memory);
        EXPECT_TRUE(readFile(dir.path("out.txt")) == whole) << "the records differ";
    }
    ::munmap(map, mapped);
}

} // namespace
