// The command-line converter on Windows: arguments from the wide command
// line, names outside the ANSI code page, texts in it.
#include "tests/support/converter.h"
#include "tests/support/testfiles.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <windows.h>

namespace {

using ftktest::runConverter;
using ftktest::RunResult;
using ftktest::TempDir;

const std::string kRecord = "2452345.4567 1.234 0.012 3 4 5 6 7 8 9 10 11 12\r\n";
const std::string kInput = "H1\r\nH2\r\n" + kRecord;

std::string readU8(const std::string& utf8Path) {
    std::ifstream in(std::filesystem::u8path(utf8Path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names given as UTF-8 reach the program as UTF-16 and open as they are:
// Greek, Cyrillic, CJK and a character beyond the 16-bit plane.
TEST(CliWindows, OpensNamesOutsideTheAnsiCodePage) {
    TempDir dir;
    const std::string input = "\xce\xa9-\xd0\xb6.dat";              // Ω-ж.dat
    const std::string output = "\xe6\x98\x9f-\xf0\x9f\x8c\x9f.txt"; // 星-🌟.txt
    {
        std::ofstream in(std::filesystem::u8path(dir.path(input)), std::ios::binary);
        in << kInput;
    }
    const RunResult r = runConverter(dir, {"-s", "CH Cyg", "-c", "A", "-f", "V", input, output});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readU8(dir.path(output)),
              "CH Cyg    2452345.4567  1.234     2002-03-11.957      --        0.012 A CCD+V\r\n");
    // A message names the file as it was given.
    const RunResult again =
        runConverter(dir, {"-s", "CH Cyg", "-c", "A", "-f", "V", input, output});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, "ftk2zef-convert: " + output +
                             ": the output file exists (use --force to overwrite)\n");
}

// The picture too, named with --plot=FILE or beside an OUTPUT named so.
TEST(CliWindows, WritesPicturesNamedOutsideTheAnsiCodePage) {
    TempDir dir;
    ftktest::writeFile(dir.path("in.dat"), kInput);
    const std::string named = "\xd0\x96.svg";  // Ж.svg
    const std::string output = "\xe6\x98\x9f"; // 星
    const RunResult r = runConverter(
        dir, {"-q", "-s", "X", "-c", "A", "-f", "V", "--plot=" + named, "in.dat", output + ".txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const RunResult beside = runConverter(dir, {"-q", "-s", "X", "-c", "A", "-f", "V", "--plot",
                                                "--force", "in.dat", output + ".txt"});
    EXPECT_EQ(beside.exitCode, 0) << beside.err;
    for (const std::string& svg : {named, output + ".svg"})
        EXPECT_EQ(readU8(dir.path(svg)).rfind("<?xml", 0), 0u) << svg;
}

// A batch names each output for its input, also where the input's name
// lies outside the ANSI code page (before, its stem came out as other
// characters).
TEST(CliWindows, NamesABatchsOutputsForInputsOutsideTheAnsiCodePage) {
    TempDir dir;
    ASSERT_TRUE(std::filesystem::create_directory(dir.path("out")));
    const std::string stem = "\xce\xa9-\xd0\xb6"; // Ω-ж
    ftktest::writeFile(std::filesystem::u8path(dir.path(stem + ".dat")), kInput);
    const RunResult r = runConverter(
        dir, {"-s", "X", "-c", "A", "-f", "V", "--plot", "--output-dir", "out", stem + ".dat"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, stem + ".dat: 1 record written to out/" + stem +
                         ".txt, 0 non-blank lines omitted\n1 file: 1 converted, 0 failed, 0 "
                         "skipped; 1 record written, 0 non-blank lines omitted\n");
    EXPECT_EQ(readU8(dir.path("out/" + stem + ".txt")).substr(0, 10), "X         ");
    EXPECT_EQ(readU8(dir.path("out/" + stem + ".svg")).rfind("<?xml", 0), 0u);
}

// A settings file whose name lies outside the ANSI code page is read as
// any other: before, the converter looked it up by its 8-bit name and
// found none.
TEST(CliWindows, ReadsASettingsFileNamedOutsideTheAnsiCodePage) {
    TempDir dir;
    ftktest::writeFile(dir.path("in.dat"), kInput);
    const std::string config = "\xce\xa9.cfg"; // Ω.cfg
    ftktest::writeFile(std::filesystem::u8path(dir.path(config)),
                       "in.dat\r\nout.txt\r\n2\r\nCH Cyg\r\nA\r\nV\r\n\r\nno\r\n\r\n");
    const RunResult r = runConverter(dir, {"--config", config, "in.dat", "-"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "CH Cyg    2452345.4567  1.234     2002-03-11.957      --        0.012 A CCD+V\r\n");
}

// A name whose ANSI bytes are the UTF-8 of other characters is the file
// given: "Ã©" is C3 A9 in code page 1252, the UTF-8 of "é" (before,
// "Ã©.dat" was looked for as "é.dat").
TEST(CliWindows, OpensNamesWhoseAnsiBytesReadAsUtf8) {
    TempDir dir;
    const std::string stem = "\xc3\x83\xc2\xa9"; // Ã©
    ftktest::writeFile(std::filesystem::u8path(dir.path(stem + ".dat")), kInput);
    const RunResult named =
        runConverter(dir, {"-q", "-s", "X", "-c", "A", "-f", "V", "--plot=" + stem + ".svg",
                           stem + ".dat", stem + ".txt"});
    EXPECT_EQ(named.exitCode, 0) << named.err;
    const RunResult beside = runConverter(
        dir, {"-q", "-s", "X", "-c", "A", "-f", "V", "--plot", stem + ".dat", stem + "-2.txt"});
    EXPECT_EQ(beside.exitCode, 0) << beside.err;
    for (const std::string& output : {stem + ".txt", stem + "-2.txt"})
        EXPECT_EQ(readU8(dir.path(output)).substr(0, 10), "X         ") << output;
    for (const std::string& svg : {stem + ".svg", stem + "-2.svg"})
        EXPECT_EQ(readU8(dir.path(svg)).rfind("<?xml", 0), 0u) << svg;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(dir.path("\xc3\xa9.txt"))));
    // A message names the file as it was given.
    const RunResult again =
        runConverter(dir, {"-s", "X", "-c", "A", "-f", "V", stem + ".dat", stem + ".txt"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, "ftk2zef-convert: " + stem +
                             ".txt: the output file exists (use --force to overwrite)\n");
}

// The texts of the records are written in the ANSI code page where it holds
// them, as the window writes them, whatever their bytes would read as
// ("é" is E9 in code page 1252, "Ã©" C3 A9); a text it does not hold
// is written in UTF-8.
struct TextCase {
    const char* given; // UTF-8, as the command line's wide text
    const char* written;
};

constexpr TextCase kTextCases[] = {
    {"\xc3\xa9 Cyg", "\xe9 Cyg"},     // é Cyg
    {"\xc3\x83\xc2\xa9", "\xc3\xa9"}, // Ã©
    {"\xce\xa9", "\xce\xa9"},         // Ω
    {"CH Cyg", "CH Cyg"},
};

std::string padded(const std::string& text) { return text + std::string(10 - text.size(), ' '); }

TEST(CliWindows, WritesTextsInTheAnsiCodePage) {
    if (::GetACP() != 1252)
        GTEST_SKIP() << "the ANSI code page is " << ::GetACP() << ", not 1252";
    TempDir dir;
    ftktest::writeFile(dir.path("in.dat"), kInput);
    for (const TextCase& c : kTextCases) {
        const RunResult r = runConverter(dir, {"-s", c.given, "-c", c.given, "-f", c.given,
                                               "--observer", c.given, "in.dat", "-"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string text = c.written;
        EXPECT_EQ(r.out, padded(text) + "2452345.4567  1.234     2002-03-11.957      " +
                             padded(text) + "0.012 " + text + " CCD+" + text + "\r\n")
            << c.given;
    }
}

} // namespace
