// init.cfg on real files in a temporary directory: what every system does
// alike.
#include "io/ioerror.h"
#include "settings/init.h"
#include "tests/settings/settingsfile.h"
#include "tests/support/children.h"
#include "tests/support/testfiles.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace settingstest;

// One row of the load table: the raw bytes put into the file and the fields that must come out.
// The bytes are a std::string so that a row can join kSampleBytes with further text.
struct LoadCase {
    const char* name;
    std::string bytes;
    Config expected;
};

// The rows pin down the line rules. A CR ends a line and takes at most one LF with it, so
// "a\r\n\nb\r\n" gives "a" and then "\nb". Byte 26 ends the input wherever it stands: "co\x1amp"
// leaves "co", and the lines after it count as absent. Absent lines give empty texts and false.
// The eighth line is true for exactly "yes", so "Yes" and "yes " both give false.
const LoadCase kLoadCases[] = {
    {"nine lines", kSampleBytes, kSample},
    {"four lines",
     "in\r\nout\r\n5\r\nRR Lyr\r\n",
     {"in", "out", "5", "RR Lyr", "", "", "", false, ""}},
    {"empty file", "", {}},
    // A lone LF ends no line: such a file is one line, the input name.
    {"LF only is one line", "in\nout\n5\n", {"in\nout\n5\n", "", "", "", "", "", "", false, ""}},
    {"CR only",
     "in\rout\r5\rRR Lyr\rA\rV\rAO\ryes\r7.5\r",
     {"in", "out", "5", "RR Lyr", "A", "V", "AO", true, "7.5"}},
    {"Ctrl-Z inside line 5",
     "i\r\no\r\n3\r\ns\r\nco\x1amp\r\nV\r\nobs\r\nyes\r\n1\r\n",
     {"i", "o", "3", "s", "co", "", "", false, ""}},
    {"Ctrl-Z right after a CR", "a\r\x1a\nb\r\n", {"a", "", "", "", "", "", "", false, ""}},
    {"capital Yes", "\r\n\r\n\r\n\r\n\r\n\r\n\r\nYes\r\n\r\n", {}},
    {"yes with a space", "\r\n\r\n\r\n\r\n\r\n\r\n\r\nyes \r\n\r\n", {}},
    {"yes without line end",
     "\r\n\r\n\r\n\r\n\r\n\r\n\r\nyes",
     {"", "", "", "", "", "", "", true, ""}},
    {"a lone CR ends its line", "a\rb\r\r\nc\r\n", {"a", "b", "", "c", "", "", "", false, ""}},
    // Only one LF after a CR belongs to its line end.
    {"CR LF LF", "a\r\n\nb\r\nc\r\n", {"a", "\nb", "c", "", "", "", "", false, ""}},
    {"a CR at the end of the file", "a\r\nb\r", {"a", "b", "", "", "", "", "", false, ""}},
    {"a lone LF inside line 4",
     "in\r\nout\r\n4\r\nX\nY\r\nA\r\nV\r\nAO\r\nno\r\n0\r\n",
     {"in", "out", "4", "X\nY", "A", "V", "AO", false, "0"}},
    {"LF and a tab kept in a value",
     "in\r\nout\r\n2\r\nS\r\nA\nB\tC\r\nV\r\nAO\r\nyes\r\n1\r\n",
     {"in", "out", "2", "S", "A\nB\tC", "V", "AO", true, "1"}},
    {"lines after the ninth ignored", kSampleBytes + "tenth\r\neleventh", kSample},
    {"spaces and 8-bit bytes kept",
     " a \r\n\t\xe9\xff\x01\r\n",
     {" a ", "\t\xe9\xff\x01", "", "", "", "", "", false, ""}},
};

TEST_F(SettingsFile, LoadsEveryLayout) {
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.name);
        ftktest::writeFile(file(), c.bytes);
        // Every field starts with a value that a short file must clear. For the empty file, a
        // loader that only assigned the lines it found would leave "stale" behind and fail the
        // comparison.
        Config loaded{"stale", "stale", "stale", "stale", "stale", "stale", "stale", true, "stale"};
        ASSERT_TRUE(ftk::LoadConfigFrom(file().string(), loaded));
        EXPECT_EQ(fieldsOf(loaded), fieldsOf(c.expected));
    }
}

TEST_F(SettingsFile, LongLinesWithLineEndSplitAcrossReads) {
    // No length limit below the file's, and a CR LF falling either side of
    // the usual buffer sizes is still one line end.
    for (std::size_t length :
         {4095u, 4096u, 8191u, 8192u, 16383u, 16384u, 65535u, 65536u, 300000u}) {
        SCOPED_TRACE(length);
        const std::string first(length, 'a');
        // With length 4095 the CR is the last byte of a 4096-byte block and the LF the first of
        // the next. A reader that forgot the CR between blocks would put that LF at the front of
        // "second".
        ftktest::writeFile(file(), first + "\r\n" + "second\r\n");
        Config loaded;
        ASSERT_TRUE(ftk::LoadConfigFrom(file().string(), loaded));
        EXPECT_EQ(loaded.inputName, first);
        EXPECT_EQ(loaded.outputName, "second");
    }
}

// Far larger than any settings file: such a file is damaged.
constexpr std::size_t kMostConfigBytes = 1024 * 1024;

TEST_F(SettingsFile, OneMebibyteIsTheMost) {
    // Two bytes short of the limit, so that either ending brings the file to exactly 1048576
    // bytes.
    const std::string line(kMostConfigBytes - 2, 'a');
    for (const char* end : {"\r\n", "ab"}) {
        SCOPED_TRACE(end);
        ftktest::writeFile(file(), line + end);
        Config loaded;
        ASSERT_TRUE(ftk::LoadConfigFrom(file().string(), loaded));
        // "ab" is no line end, so those two bytes belong to the value; CR LF is stripped from it.
        EXPECT_EQ(loaded.inputName, *end == '\r' ? line : line + end);
    }
}

// The limit counts the whole file, not just the lines that are used. Lines after the ninth are
// normally ignored, yet nine good lines followed by a mebibyte of text are refused. The smallest
// case is 1048575 + 2 = 1048577 bytes, one too many.
TEST_F(SettingsFile, LargerIsDamagedAndLeavesTheValues) {
    const std::string longLine(kMostConfigBytes, 'a');
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a byte more", std::string(kMostConfigBytes - 1, 'a') + "\r\n"},
        {"nine lines, then more", kSampleBytes + longLine},
        {"one long first line", longLine + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ftktest::writeFile(file(), c.bytes);
        Config loaded = kSample;
        EXPECT_FALSE(ftk::LoadConfigFrom(file().string(), loaded));
        EXPECT_EQ(fieldsOf(loaded), fieldsOf(kSample));
    }
}

// The current directory belongs to the whole process, so it is put back before the first check. A
// failing ASSERT_TRUE returns from the test at once and would otherwise leave later tests in the
// temporary directory.
TEST_F(SettingsFile, LoadConfigReadsTheCurrentDirectory) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    Config loaded;
    const bool missing = ftk::LoadConfig(loaded);
    ftktest::writeFile(file(), kSampleBytes);
    const bool present = ftk::LoadConfig(loaded);
    fs::current_path(before);

    EXPECT_FALSE(missing);
    ASSERT_TRUE(present);
    EXPECT_EQ(fieldsOf(loaded), fieldsOf(kSample));
}

TEST_F(SettingsFile, CannotOpenLeavesTheValues) {
    // POSIX lets a directory be opened for reading and fails only the read, so a successful open
    // does not yet mean there is a file to load.
    fs::create_directory(dir_ / "a directory");
    for (const fs::path& path :
         {dir_ / "missing.cfg", dir_ / "a directory", dir_ / "no" / "init.cfg"}) {
        SCOPED_TRACE(path);
        Config loaded = kSample;
        EXPECT_FALSE(ftk::LoadConfigFrom(path.string(), loaded));
        EXPECT_EQ(fieldsOf(loaded), fieldsOf(kSample));
    }
}

// One row of the save table, used in both directions: the values must produce exactly these bytes,
// and the bytes must load as the same values.
struct SaveCase {
    const char* name;
    Config values;
    std::string bytes;
};

// The zero byte needs std::string("\0", 1), because a plain literal would stop at it and give an
// empty text. In the last row the text "\nb" follows a CR LF; it survives because the CR takes
// only the first LF.
const SaveCase kSaveCases[] = {
    {"sample", kSample, kSampleBytes},
    {"empty observer, no absolute photometry",
     {"in.dat", "out.zef", "2", "S", "C", "R", "", false, "0"},
     "in.dat\r\nout.zef\r\n2\r\nS\r\nC\r\nR\r\n\r\nno\r\n0\r\n"},
    {"all empty", {}, "\r\n\r\n\r\n\r\n\r\n\r\n\r\nno\r\n\r\n"},
    {"awkward values",
     {"  lead", "trail  ", " 5 ", "a\tb", "\xe8\x9a\xff", std::string("\0", 1), "\t", true, "x "},
     "  lead\r\ntrail  \r\n 5 \r\na\tb\r\n\xe8\x9a\xff\r\n" + std::string("\0", 1) +
         "\r\n\t\r\nyes\r\nx \r\n"},
    // An LF reads back as itself, at a value's start and end too.
    {"LFs",
     {"\n", "a\n", "\nb", "c\nd", "", "", "", false, "\n\n"},
     "\n\r\na\n\r\n\nb\r\nc\nd\r\n\r\n\r\n\r\nno\r\n\n\n\r\n"},
};

// The first row replaces the old file and each later one replaces the file of the row before. The
// directory listing shows that no helper file stays behind after a save.
TEST_F(SettingsFile, SavesExactBytesAndReadsThemBack) {
    ftktest::writeFile(file(), kOldBytes);
    for (const SaveCase& c : kSaveCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(save(dir_.string(), c.values));
        EXPECT_EQ(ftktest::readFile(file()), c.bytes);
        EXPECT_EQ(ftktest::namesIn(dir_), std::vector<std::string>{"init.cfg"});
        Config loaded;
        ASSERT_TRUE(ftk::LoadConfigFrom(file().string(), loaded));
        EXPECT_EQ(fieldsOf(loaded), fieldsOf(c.values));
    }
}
// A file that would read back otherwise is never written: a text holding
// a CR or a byte 26 in any of the eight places, or more than
// LoadConfig reads. false, and the old file stays as it was.
TEST_F(SettingsFile, RefusesTextsThatWouldNotReadBack) {
    // Pointers to members let one loop spoil each text in turn while the others keep their sample
    // values. The flag is not in the list, since it is written only as "yes" or "no".
    std::string Config::*const texts[] = {&Config::inputName,      &Config::outputName,
                                          &Config::magColumnText,  &Config::starName,
                                          &Config::comparison,     &Config::filter,
                                          &Config::observerAbbrev, &Config::comparisonMagText};
    ftktest::writeFile(file(), kOldBytes);
    for (std::string Config::*text : texts) {
        // A CR anywhere would end the line early: "A\r\nB" would read back as two lines and push
        // every later field down by one. Byte 26 would cut off the rest of the file.
        for (const char* bad : {"night\r1.dat", "A\r\nB", "\r", "a\x1a", "\n\r"}) {
            Config values = kSample;
            values.*text = bad;
            EXPECT_FALSE(save(dir_.string(), values)) << bad;
        }
    }
    // Nine line ends and "no" make the file 20 bytes longer than its texts.
    Config large{};
    // 1048556 letters plus the 20 fixed bytes make exactly 1048576, the largest file that still
    // loads. One more letter must be refused.
    large.inputName.assign(kMostConfigBytes - 20, 'a');
    EXPECT_TRUE(save(dir_.string(), large));
    EXPECT_EQ(ftktest::readFile(file()).size(), kMostConfigBytes);
    // The save that just succeeded replaced the old file, so it is laid down again to show that
    // the refusal below leaves it alone.
    ftktest::writeFile(file(), kOldBytes);
    large.inputName += 'a';
    EXPECT_FALSE(save(dir_.string(), large));
    EXPECT_EQ(ftktest::readFile(file()), kOldBytes);
    EXPECT_EQ(ftktest::namesIn(dir_), std::vector<std::string>{"init.cfg"});
}

TEST_F(SettingsFile, SavesIntoDirectoryEndingInSeparator) {
    ASSERT_TRUE(save(dir_.string() + "/", kSample));
    EXPECT_EQ(ftktest::readFile(file()), kSampleBytes);
}

TEST_F(SettingsFile, CannotCreateIsFalse) {
    EXPECT_FALSE(save((dir_ / "no such directory").string(), kSample));
}

} // namespace
