// Conversions into what only POSIX has: /dev/full and /dev/null, a FIFO,
// the umask, a descriptor open on the input for writing, and errno.
#include "engine/konverze_FTK2ZEF.h"

#include "io/ioerror.h"
#include "tests/engine/convertrun.h"
#include "tests/support/testfiles.h"
#include "tests/support/throws.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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

} // namespace
