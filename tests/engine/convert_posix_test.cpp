// Conversions into what only POSIX has: /dev/full and /dev/null, a FIFO,
// the umask, and a descriptor open on the input for writing.
#include "engine/konverze_FTK2ZEF.h"

#include "io/ioerror.h"
#include "tests/engine/convertrun.h"
#include "tests/support/testfiles.h"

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
using ftktest::TempDir;
using ftktest::writeFile;

TEST(ConvertFile, FullDiskIsAnError) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kHeader + kRecord + "\r\n");
    const int descriptors = openDescriptorCount();
    try {
        convert(dir.path("in.dat"), "/dev/full");
        FAIL() << "no error";
    } catch (const ftk::ConversionError& error) {
        EXPECT_EQ(std::string(error.what()), "I/O error " + std::to_string(ENOSPC));
    }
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

TEST(ConvertFileToDescriptor, RefusesToAppendToTheInput) {
    TempDir dir;
    const std::string input = kHeader + kRecord + "\r\n";
    writeFile(dir.path("in.dat"), input);
    const int fd = ::open(dir.path("in.dat").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    std::string message;
    int omitted = 7;
    EXPECT_FALSE(ftk::ConvertFileToDescriptor(dir.path("in.dat"), fd, "CH Cyg", "--", "A", "V", 0,
                                              2, 3, message, omitted));
    ::close(fd);
    EXPECT_EQ(message, "Cannot create the output file!");
    EXPECT_EQ(omitted, 7);
    EXPECT_EQ(readFile(dir.path("in.dat")), input);
}

} // namespace
