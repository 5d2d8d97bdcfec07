// Files the operating system will not let the run open or create, and an
// output path that reaches the input file through the current directory or
// a linked folder.

#include "tests/faults/fault_support.h"
#include "tests/support/casename.h"
#include "tests/support/children.h"
#include "tests/support/datafiles.h"
#include "tests/support/testfiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace {

using ftktest::readFile;
using ftktest::TempDir;
using ftktest::writeFile;

constexpr const char* kCannotCreate = "refused: Cannot create the output file!";
constexpr const char* kCannotOpen = "refused: Cannot open the input file!";
constexpr const char* kOldOutput = "an earlier output\r\n";
constexpr const char* kNotStopped = "skip: permission bits do not stop this user";

// A folder under dir that a child without root may create files in.
std::string openFolder(const TempDir& dir) {
    ftktest::openToEveryone(dir.dir());
    const std::string path = dir.path("work");
    mkdir(path.c_str(), 0777);
    chmod(path.c_str(), 0777); // whatever the umask took away
    return path;
}

// Whether this process can still open path so: then the permission bits do
// not stop it and the case cannot be staged.
bool canOpen(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags, 0666);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

struct OutputCase {
    const char* name;
    // Prepares the output path in the folder and returns it.
    std::string (*stage)(const std::string& folder);
};

std::ostream& operator<<(std::ostream& out, const OutputCase& c) { return out << c.name; }

const OutputCase kOutputCases[] = {
    {"ReadOnlyFolder",
     [](const std::string& folder) {
         const std::string readOnly = folder + "/ro";
         mkdir(readOnly.c_str(), 0555);
         chmod(readOnly.c_str(), 0555);
         return readOnly + "/out.txt";
     }},
    {"ReadOnlyFile",
     [](const std::string& folder) {
         writeFile(folder + "/out.txt", kOldOutput);
         chmod((folder + "/out.txt").c_str(), 0444);
         return folder + "/out.txt";
     }},
};

class OutputRefused : public testing::TestWithParam<OutputCase> {};

TEST_P(OutputRefused, WithCannotCreateAndNothingWritten) {
    TempDir dir;
    const std::string folder = openFolder(dir);
    const std::string input = folder + "/in.txt";
    writeFile(input, ftktest::dataFile(3));
    const std::string output = GetParam().stage(folder);
    const bool hadFile = std::filesystem::exists(output);

    const std::string outcome = ftktest::asUnprivileged([&] {
        if (canOpen(output, O_WRONLY | O_CREAT))
            return std::string(kNotStopped);
        return faults::convert(input, output);
    });
    if (ftktest::isSkip(outcome))
        GTEST_SKIP() << outcome;

    EXPECT_EQ(outcome, kCannotCreate);
    if (hadFile) {
        EXPECT_EQ(readFile(output), kOldOutput);
    } else {
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, OutputRefused, testing::ValuesIn(kOutputCases),
                         ftktest::CaseName());

// The input is refused before the output is touched: an existing output
// file that the run could write keeps its bytes.
TEST(InputRefused, UnreadableFileLeavesTheOutputAlone) {
    TempDir dir;
    const std::string folder = openFolder(dir);
    const std::string input = folder + "/in.txt";
    const std::string output = folder + "/out.txt";
    writeFile(input, ftktest::dataFile(3));
    chmod(input.c_str(), 0);
    writeFile(output, kOldOutput);
    chmod(output.c_str(), 0666);

    const std::string outcome = ftktest::asUnprivileged([&] {
        if (canOpen(input, O_RDONLY))
            return std::string(kNotStopped);
        return faults::convert(input, output);
    });
    if (ftktest::isSkip(outcome))
        GTEST_SKIP() << outcome;

    EXPECT_EQ(outcome, kCannotOpen);
    EXPECT_EQ(readFile(output), kOldOutput);
}

// Every spelling of the input file as the output: the same path, paths
// that only the operating system resolves to it (relative to the current
// directory, through "..", through a symbolic link to its folder), a
// symbolic and a hard link to it. Each is refused and the input keeps every
// byte (truncating the "output" would empty it).
struct SameFileCase {
    const char* name;
    const char* input; // relative to the file's folder, the current directory
    const char* output;
    bool fullInput; // the path given with the folder in front instead
    bool fullOutput;
};

std::ostream& operator<<(std::ostream& out, const SameFileCase& c) { return out << c.name; }

const SameFileCase kSameFileCases[] = {
    {"SamePath", "in.txt", "in.txt", true, true},
    {"SpelledOtherwise", "in.txt", "folder/../././in.txt", true, true},
    {"SymbolicLinkToTheInput", "in.txt", "symlink.txt", true, true},
    {"HardLinkToTheInput", "hardlink.txt", "in.txt", true, true},
    {"DotSlashOutput", "in.txt", "./in.txt", true, false},
    {"RelativeInput", "in.txt", "in.txt", false, true},
    {"ThroughLinkedFolder", "in.txt", "here/in.txt", true, true},
};

class OutputIsInput : public testing::TestWithParam<SameFileCase> {};

TEST_P(OutputIsInput, IsRefusedAndTheInputKept) {
    const SameFileCase& c = GetParam();
    TempDir dir;
    const std::string data = ftktest::dataFile(5);
    writeFile(dir.path("in.txt"), data);
    ASSERT_EQ(symlink(".", dir.path("here").c_str()), 0);
    ASSERT_EQ(mkdir(dir.path("folder").c_str(), 0777), 0);
    ASSERT_EQ(symlink(dir.path("in.txt").c_str(), dir.path("symlink.txt").c_str()), 0);
    ASSERT_EQ(link(dir.path("in.txt").c_str(), dir.path("hardlink.txt").c_str()), 0);

    // In a child: the current directory must not change for the other tests.
    const std::string outcome = ftktest::inChild([&] {
        if (chdir(dir.dir().c_str()) != 0)
            return std::string("chdir failed");
        return faults::convert(c.fullInput ? dir.path(c.input) : c.input,
                               c.fullOutput ? dir.path(c.output) : c.output);
    });

    EXPECT_EQ(outcome, kCannotCreate);
    EXPECT_EQ(readFile(dir.path("in.txt")), data);
}

INSTANTIATE_TEST_SUITE_P(Faults, OutputIsInput, testing::ValuesIn(kSameFileCases),
                         ftktest::CaseName());

} // namespace
