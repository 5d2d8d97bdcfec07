// Files the operating system will not let the run open or create, and an
// output path that reaches the input file by another way.

#include "fault_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>

namespace {

using faults::TempDir;

constexpr const char* kCannotCreate = "refused: Cannot create the output file!";
constexpr const char* kCannotOpen = "refused: Cannot open the input file!";
constexpr const char* kOldOutput = "an earlier output\r\n";

// A directory a child without root may create files in.
std::string openDirectory(const TempDir& dir) {
    const std::string path = dir / "work";
    mkdir(path.c_str(), 0777);
    chmod(path.c_str(), 0777);  // whatever the umask took away
    return path;
}

// Whether this process can still open path in the given mode: if so the
// permission bits do not stop it, and the case cannot be staged.
bool canOpen(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags, 0666);
    if (fd < 0) return false;
    close(fd);
    return true;
}

struct OutputCase {
    const char* name;
    // Prepares the output path under work/ and returns it.
    std::string (*stage)(const std::string& work);
    bool needsPermissionBits;
};

const OutputCase kOutputCases[] = {
    {"Folder",
     [](const std::string& work) {
         mkdir((work + "/out").c_str(), 0777);
         return work + "/out";
     },
     false},
    {"MissingFolder", [](const std::string& work) { return work + "/none/out.txt"; }, false},
    {"ReadOnlyFolder",
     [](const std::string& work) {
         mkdir((work + "/ro").c_str(), 0555);
         chmod((work + "/ro").c_str(), 0555);
         return work + "/ro/out.txt";
     },
     true},
    {"ReadOnlyFile",
     [](const std::string& work) {
         faults::writeFile(work + "/out.txt", kOldOutput);
         chmod((work + "/out.txt").c_str(), 0444);
         return work + "/out.txt";
     },
     true},
};

std::ostream& operator<<(std::ostream& out, const OutputCase& c) { return out << c.name; }

class OutputRefused : public testing::TestWithParam<OutputCase> {};

TEST_P(OutputRefused, WithCannotCreateAndNothingWritten) {
    const OutputCase& c = GetParam();
    TempDir dir;
    const std::string work = openDirectory(dir);
    const std::string input = work + "/in.txt";
    faults::writeFile(input, faults::dataFile(3));
    const std::string output = c.stage(work);
    const bool wasFile = faults::exists(output) && faults::readFile(output) == kOldOutput;

    const auto run = [&] {
        if (c.needsPermissionBits && canOpen(output, O_WRONLY | O_CREAT)) {
            return std::string("skip: permission bits do not stop this user");
        }
        return faults::convert(input, output);
    };
    const std::string outcome = c.needsPermissionBits ? faults::asUnprivileged(run) : run();
    if (faults::isSkip(outcome)) GTEST_SKIP() << outcome;

    EXPECT_EQ(outcome, kCannotCreate);
    if (wasFile) {
        EXPECT_EQ(faults::readFile(output), kOldOutput);
    } else {
        struct stat st {};
        EXPECT_TRUE(lstat(output.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            << "a file appeared at " << output;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, OutputRefused, testing::ValuesIn(kOutputCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The input is refused before the output is touched: an existing output
// file keeps its bytes.
TEST(InputRefused, UnreadableFileLeavesTheOutputAlone) {
    TempDir dir;
    const std::string work = openDirectory(dir);
    const std::string input = work + "/in.txt";
    const std::string output = work + "/out.txt";
    faults::writeFile(input, faults::dataFile(3));
    chmod(input.c_str(), 0);
    faults::writeFile(output, kOldOutput);
    chmod(output.c_str(), 0666);

    const std::string outcome = faults::asUnprivileged([&] {
        if (canOpen(input, O_RDONLY)) return std::string("skip: permission bits do not stop this user");
        return faults::convert(input, output);
    });
    if (faults::isSkip(outcome)) GTEST_SKIP() << outcome;

    EXPECT_EQ(outcome, kCannotOpen);
    EXPECT_EQ(faults::readFile(output), kOldOutput);
}

// A folder opens for reading on this system but reads nothing: the run must
// not pass it off as an empty data file.
TEST(InputRefused, FolderIsNotConverted) {
    TempDir dir;
    const std::string output = dir / "out.txt";
    const std::string outcome = faults::convert(dir.path(), output);
    EXPECT_NE(outcome, "converted");
}

// Every spelling of the input file as the output is refused, and the input
// keeps every byte (truncating the "output" would empty it).
struct SameFileCase {
    const char* name;
    // Makes the alias inside the directory (the current one) and returns it.
    std::string (*alias)();
};

const SameFileCase kSameFileCases[] = {
    {"Relative", [] { return std::string("in.txt"); }},
    {"DotSlash", [] { return std::string("./in.txt"); }},
    {"ThroughParent",
     [] {
         mkdir("sub", 0755);
         return std::string("sub/../in.txt");
     }},
    {"DoubledSlash", [] { return std::string(".//in.txt"); }},
    {"Symlink",
     [] {
         symlink("in.txt", "link.txt");
         return std::string("link.txt");
     }},
    {"SymlinkedFolder",
     [] {
         symlink(".", "here");
         return std::string("here/in.txt");
     }},
    {"HardLink",
     [] {
         link("in.txt", "hard.txt");
         return std::string("hard.txt");
     }},
};

std::ostream& operator<<(std::ostream& out, const SameFileCase& c) { return out << c.name; }

class OutputIsInput : public testing::TestWithParam<SameFileCase> {};

TEST_P(OutputIsInput, IsRefusedAndTheInputKept) {
    TempDir dir;
    const std::string input = dir / "in.txt";
    const std::string data = faults::dataFile(5);
    faults::writeFile(input, data);

    // In a child: the relative spellings need the directory as the current
    // one, which must not change for the other tests.
    const std::string outcome = faults::inChild([&] {
        if (chdir(dir.path().c_str()) != 0) return std::string("error: chdir failed");
        return faults::convert(input, GetParam().alias());
    });

    EXPECT_EQ(outcome, kCannotCreate);
    EXPECT_EQ(faults::readFile(input), data);
}

INSTANTIATE_TEST_SUITE_P(Faults, OutputIsInput, testing::ValuesIn(kSameFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
