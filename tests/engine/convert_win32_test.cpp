// Conversions on Windows: the sharing of the two files (others may read
// them, not write them, while a run holds them), a device, names outside
// the ANSI code page, and the texts of the system's error numbers.
#include "engine/files.h"
#include "engine/konverze_FTK2ZEF.h"

#include "io/filedescriptor.h"
#include "io/ioerror.h"
#include "io/widenames.h"
#include "tests/engine/convertrun.h"
#include "tests/support/casename.h"
#include "tests/support/testfiles.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <io.h>
#include <iterator>
#include <ostream>
#include <windows.h>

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

const std::string kInput = kHeader + kRecord + "\r\n";

// Another program's handle on a file, closed when it goes.
class HeldFile {
public:
    HeldFile(const std::string& path, DWORD access, DWORD sharing)
        : handle_(::CreateFileW(ftk::wideName(path).c_str(), access, sharing, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldFile() {
        if (isOpen())
            ::CloseHandle(handle_);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

struct HeldCase {
    const char* name;
    DWORD access;  // of the other program's handle
    DWORD sharing; // what it lets others do
    bool converted;
    const char* message;
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

// An output another program holds: written where its sharing lets others
// write, else refused at its creation with the old bytes kept.
class HeldOutputTest : public testing::TestWithParam<HeldCase> {};

TEST_P(HeldOutputTest, IsWrittenOnlyWhereItsHolderLetsOthersWrite) {
    const HeldCase& c = GetParam();
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    writeFile(dir.path("out.txt"), "old");
    ftktest::RunOutcome run;
    {
        const HeldFile held(dir.path("out.txt"), c.access, c.sharing);
        ASSERT_TRUE(held.isOpen());
        run = convert(dir.path("in.dat"), dir.path("out.txt"));
    }
    EXPECT_EQ(run.result, c.converted);
    EXPECT_EQ(run.message, c.message);
    EXPECT_EQ(readFile(dir.path("out.txt")), c.converted ? kLine : "old");
}

INSTANTIATE_TEST_SUITE_P(
    Sharing, HeldOutputTest,
    testing::Values(HeldCase{"readByAnEditorThatSharesAll", GENERIC_READ, kShareAll, true,
                             "All done successfully..."},
                    HeldCase{"readByOneThatLetsOthersOnlyRead", GENERIC_READ, FILE_SHARE_READ,
                             false, "Cannot create the output file!"},
                    HeldCase{"writtenByOneThatLetsOthersRead", GENERIC_WRITE, FILE_SHARE_READ,
                             false, "Cannot create the output file!"},
                    HeldCase{"heldWithNoSharing", GENERIC_READ, 0, false,
                             "Cannot create the output file!"}),
    ftktest::CaseName());

// An input another program writes is not read: the run would read it half
// written.
class HeldInputTest : public testing::TestWithParam<HeldCase> {};

TEST_P(HeldInputTest, IsReadOnlyWhereNobodyWritesIt) {
    const HeldCase& c = GetParam();
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    ftktest::RunOutcome run;
    {
        const HeldFile held(dir.path("in.dat"), c.access, c.sharing);
        ASSERT_TRUE(held.isOpen());
        run = convert(dir.path("in.dat"), dir.path("out.txt"));
    }
    EXPECT_EQ(run.result, c.converted);
    EXPECT_EQ(run.message, c.message);
    EXPECT_EQ(std::filesystem::exists(dir.path("out.txt")), c.converted);
    EXPECT_EQ(readFile(dir.path("in.dat")), kInput);
}

INSTANTIATE_TEST_SUITE_P(Sharing, HeldInputTest,
                         testing::Values(HeldCase{"readByAnother", GENERIC_READ, kShareAll, true,
                                                  "All done successfully..."},
                                         HeldCase{"writtenByAnotherSharingAll", GENERIC_WRITE,
                                                  kShareAll, false, "Cannot open the input file!"},
                                         HeldCase{"readByOneThatLetsNobodyIn", GENERIC_READ, 0,
                                                  false, "Cannot open the input file!"}),
                         ftktest::CaseName());

// While a run holds its files, others may read them but not write them.
TEST(ConvertFileSharing, OthersMayReadNotWriteTheFilesOfARun) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    int error = 0;
    const ftk::FileDescriptor input(ftk::openInputFile(dir.path("in.dat"), error));
    ASSERT_TRUE(input.isOpen()) << error;
    const ftk::FileDescriptor output(
        ftk::createOutputFile(dir.path("out.txt"), input.get(), error));
    ASSERT_TRUE(output.isOpen()) << error;
    for (const char* name : {"in.dat", "out.txt"}) {
        EXPECT_TRUE(HeldFile(dir.path(name), GENERIC_READ, kShareAll).isOpen()) << name;
        const HeldFile writer(dir.path(name), GENERIC_WRITE, kShareAll);
        EXPECT_FALSE(writer.isOpen()) << name;
        EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << name;
    }
}

// The output naming the input fails at its creation, by the input's
// sharing, before a byte of the input is lost.
TEST(ConvertFileSharing, AnOutputNamingTheInputFailsAtItsCreation) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    int error = 0;
    const ftk::FileDescriptor input(ftk::openInputFile(dir.path("in.dat"), error));
    ASSERT_TRUE(input.isOpen()) << error;
    EXPECT_EQ(ftk::createOutputFile(dir.path("in.dat"), input.get(), error), -1);
    EXPECT_EQ(error, ERROR_SHARING_VIOLATION);
    const ftktest::RunOutcome run = convert(dir.path("in.dat"), dir.path("in.dat"));
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.message, "Cannot create the output file!");
    EXPECT_EQ(readFile(dir.path("in.dat")), kInput);
}

TEST(ConvertFile, WritesIntoTheNullDevice) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    EXPECT_TRUE(convert(dir.path("in.dat"), "NUL").result);
}

// Names outside the ANSI code page (Greek, Cyrillic, CJK and a character
// beyond the 16-bit plane), given as UTF-8, open through the wide API.
TEST(ConvertFile, OpensNamesOutsideTheAnsiCodePage) {
    TempDir dir;
    const std::string input = dir.path("\xce\xa9-\xd0\xb6.dat");              // Ω-ж.dat
    const std::string output = dir.path("\xe6\x98\x9f-\xf0\x9f\x8c\x9f.txt"); // 星-🌟.txt
    {
        std::ofstream in(std::filesystem::u8path(input), std::ios::binary);
        in << kInput;
    }
    const int descriptors = openDescriptorCount();
    const ftktest::RunOutcome run = convert(input, output);
    EXPECT_TRUE(run.result) << run.message;
    EXPECT_EQ(openDescriptorCount(), descriptors);
    std::ifstream out(std::filesystem::u8path(output), std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(out),
                              std::istreambuf_iterator<char>()};
    EXPECT_EQ(written, kLine);
}

// A name that is no UTF-8 is read in the ANSI code page, as init.cfg keeps
// its names: é is byte 0xE9 in code page 1252.
TEST(ConvertFile, OpensAnAnsiNameThatIsNoUtf8) {
    if (::GetACP() != 1252)
        GTEST_SKIP() << "the ANSI code page is " << ::GetACP() << ", not 1252";
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    const ftktest::RunOutcome run = convert(dir.path("in.dat"), dir.path("caf\xe9.txt"));
    EXPECT_TRUE(run.result) << run.message;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(dir.path("caf\xc3\xa9.txt"))));
}

// Every name reads back as itself; in code page 1252 a name is kept in its
// ANSI bytes (as init.cfg has always kept names) unless they read as the
// UTF-8 of other characters ("Ã©" is C3 A9, the UTF-8 of "é") or a
// character has no ANSI form.
struct NameCase {
    const wchar_t* name;
    const char* bytes; // in code page 1252
};

constexpr NameCase kNameCases[] = {
    {L"", ""},
    {L"in.dat", "in.dat"},
    {L"caf\u00e9.dat", "caf\xe9.dat"},
    {L"\u00c3\u00a9.dat", "\xc3\x83\xc2\xa9.dat"},
    {L"\u00c3", "\xc3"},                         // no UTF-8 alone
    {L"\u03a9.dat", "\xce\xa9.dat"},             // Ω
    {L"\u00e9-\u03a9", "\xc3\xa9-\xce\xa9"},     // é-Ω
    {L"\U0001F31F.dat", "\xf0\x9f\x8c\x9f.dat"}, // beyond 16 bits
};

TEST(WideNames, NamesReadBackAsThemselves) {
    const bool ansi1252 = ::GetACP() == 1252;
    for (const NameCase& c : kNameCases) {
        const std::wstring name = c.name;
        const std::string bytes = ftk::narrowName(name);
        EXPECT_TRUE(ftk::wideName(bytes) == name) << ftk::utf8Name(name);
        if (ansi1252) {
            EXPECT_EQ(bytes, c.bytes) << ftk::utf8Name(name);
        }
    }
}

// A descriptor another program holds open on the input for writing: the
// input's sharing refuses it, so that nothing is appended to the file read.
TEST(Convert, RefusesAnInputHeldForWriting) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    const HANDLE writer =
        ::CreateFileW(ftk::wideName(dir.path("in.dat")).c_str(), FILE_APPEND_DATA, kShareAll,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(writer), _O_WRONLY);
    ASSERT_GE(fd, 0);
    const ftk::RunResult result = ftk::Convert(requestInto(fd, dir.path("in.dat")));
    ::_close(fd);
    EXPECT_FALSE(result.done);
    EXPECT_EQ(result.message, "Cannot open the input file!");
    EXPECT_EQ(result.systemError, ERROR_SHARING_VIOLATION);
    EXPECT_EQ(readFile(dir.path("in.dat")), kInput);
}

// A refusal to open names the system's reason (its error number), and
// comes in the order of the stated checks: the names before any file.
TEST(Convert, RefusalsCarryTheSystemsErrorNumber) {
    TempDir dir;
    ftk::ConversionRequest request = requestInto(-1, dir.path("missing.dat"));
    request.output = dir.path("out.txt");
    ftk::RunResult result = ftk::Convert(request);
    EXPECT_EQ(result.message, "Cannot open the input file!");
    EXPECT_EQ(result.systemError, ERROR_FILE_NOT_FOUND);

    writeFile(dir.path("in.dat"), kHeader);
    request.input = dir.path("in.dat");
    request.output = dir.path("no folder/out.txt");
    result = ftk::Convert(request);
    EXPECT_EQ(result.message, "Cannot create the output file!");
    EXPECT_EQ(result.systemError, ERROR_PATH_NOT_FOUND);

    // The input as its own output: refused by the input's sharing.
    request.output = dir.path("in.dat");
    result = ftk::Convert(request);
    EXPECT_EQ(result.message, "Cannot create the output file!");
    EXPECT_EQ(result.systemError, ERROR_SHARING_VIOLATION);
    EXPECT_EQ(readFile(dir.path("in.dat")), kHeader);

    request.starName = "ABCDEFGHIJK";
    result = ftk::Convert(request);
    EXPECT_EQ(result.message, "Star's name is too long! (max. 10 char.)");
    EXPECT_EQ(result.systemError, 0);
}

struct TextCase {
    int error;
    const char* text;
};

// The system's error numbers 2 to 5 read as they always have; a file in use
// is told in words, any other by its number.
TEST(IoErrorText, NamesTheWindowsErrorsAnObserverCanMend) {
    constexpr TextCase kCases[] = {
        {ERROR_FILE_NOT_FOUND, "File not found"},
        {ERROR_PATH_NOT_FOUND, "Invalid filename"},
        {ERROR_INVALID_NAME, "Invalid filename"},
        {ERROR_TOO_MANY_OPEN_FILES, "Too many open files"},
        {ERROR_ACCESS_DENIED, "File access denied"},
        {ERROR_SHARING_VIOLATION, "File in use by another program"},
        {ERROR_LOCK_VIOLATION, "File in use by another program"},
        {ERROR_DISK_FULL, "I/O error 112"},
        {ERROR_CRC, "I/O error 23"},
    };
    for (const TextCase& c : kCases)
        EXPECT_EQ(ftk::ioErrorText(c.error), c.text) << c.error;
}

} // namespace
