// Files Windows will not let the run create, and an output path that names
// the input file in another spelling: each refused, with nothing written.

#include "tests/faults/fault_support.h"
#include "tests/support/casename.h"
#include "tests/support/datafiles.h"
#include "tests/support/testfiles.h"

#include "io/widenames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <windows.h>

namespace {

using ftktest::readFile;
using ftktest::TempDir;
using ftktest::writeFile;

constexpr const char* kCannotCreate = "refused: Cannot create the output file!";
constexpr const char* kOldOutput = "an earlier output\r\n";

// A read-only file (its attribute) is not written, and keeps its bytes.
TEST(OutputRefused, ReadOnlyFileWithCannotCreateAndNothingWritten) {
    TempDir dir;
    writeFile(dir.path("in.txt"), ftktest::dataFile(3));
    writeFile(dir.path("out.txt"), kOldOutput);
    const std::wstring output = ftk::wideName(dir.path("out.txt"));
    ASSERT_TRUE(::SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string outcome = faults::convert(dir.path("in.txt"), dir.path("out.txt"));
    ::SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(outcome, kCannotCreate);
    EXPECT_EQ(readFile(dir.path("out.txt")), kOldOutput);
}

// Every spelling of the input file as the output that Windows resolves to
// it: the same path, through "..", in other letter case, with backslashes,
// and a hard link to it. Each is refused by the input's sharing and the
// input keeps every byte.
struct SameFileCase {
    const char* name;
    const char* output; // in the temporary folder
};

std::ostream& operator<<(std::ostream& out, const SameFileCase& c) { return out << c.name; }

const SameFileCase kSameFileCases[] = {
    {"SamePath", "in.txt"},
    {"SpelledOtherwise", "folder/../././in.txt"},
    {"OtherLetterCase", "IN.TXT"},
    {"Backslashes", "folder\\..\\in.txt"},
    {"HardLinkToTheInput", "hardlink.txt"},
};

class OutputIsInput : public testing::TestWithParam<SameFileCase> {};

TEST_P(OutputIsInput, IsRefusedAndTheInputKept) {
    TempDir dir;
    const std::string data = ftktest::dataFile(5);
    writeFile(dir.path("in.txt"), data);
    ASSERT_TRUE(std::filesystem::create_directory(dir.path("folder")));
    ASSERT_TRUE(::CreateHardLinkW(ftk::wideName(dir.path("hardlink.txt")).c_str(),
                                  ftk::wideName(dir.path("in.txt")).c_str(), nullptr));

    EXPECT_EQ(faults::convert(dir.path("in.txt"), dir.path(GetParam().output)), kCannotCreate);
    EXPECT_EQ(readFile(dir.path("in.txt")), data);
}

INSTANTIATE_TEST_SUITE_P(Faults, OutputIsInput, testing::ValuesIn(kSameFileCases),
                         ftktest::CaseName());

} // namespace
