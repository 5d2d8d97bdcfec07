// The request's values from the settings file, and what it refuses there.
#include "tests/cli/clitest.h"
#include "tests/support/converter.h"
#include "tests/support/testfiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace clitest {
namespace {

TEST(Cli, TakesDefaultsFromTheSettingsFile) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    writeFile(dir.path("init.cfg"), settingsFile("4", "", "yes", "10"));
    const Result r = runConverter(dir, {"--config", "init.cfg", "in.dat", "defaults.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir.path("defaults.txt")), engineOutput(dir, "CH Cyg", "--", 10, 4));

    const Result o = runConverter(dir, {"--config", "init.cfg", "-s", "X", "-m", "2", "--observer",
                                        "ob", "--comparison-mag", "0", "in.dat", "overrides.txt"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(readFile(dir.path("overrides.txt")), engineOutput(dir, "X", "ob", 0, 2));
}

TEST(Cli, LooksOnlyAtTheSettingsLinesItUses) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    writeFile(dir.path("init.cfg"), settingsFile("2", "--", "no", "not a number"));
    EXPECT_EQ(runConverter(dir, {"--config", "init.cfg", "in.dat", "out.txt"}).exitCode, 0);
    EXPECT_EQ(readFile(dir.path("out.txt")), kLine + kLine);

    writeFile(dir.path("init.cfg"), settingsFile("7a", "--", "yes", "1,5"));
    const Result column = runConverter(dir, {"--config", "init.cfg", "in.dat", "column.txt"});
    EXPECT_EQ(column.exitCode, 2);
    EXPECT_EQ(column.err, usageError("init.cfg: line 3 must be a magnitude column from 2 to 12"));
    const Result mag = runConverter(dir, {"--config", "init.cfg", "-m", "2", "in.dat", "mag.txt"});
    EXPECT_EQ(mag.exitCode, 2);
    EXPECT_EQ(mag.err, usageError("init.cfg: line 9 must be a real number with a decimal point"));
    EXPECT_EQ(runConverter(dir, {"--config", "init.cfg", "-m", "2", "--comparison-mag", "0",
                                 "in.dat", "given.txt"})
                  .exitCode,
              0);
    EXPECT_EQ(readFile(dir.path("given.txt")), kLine + kLine);
}

// Lines: input, output, magnitude column, star, comparison, filter,
// observer, absolute photometry, comparison magnitude; line `line` (1-based)
// replaced by value.
std::string settingsWith(int line, const std::string& value) {
    std::vector<std::string> lines = {"in.dat", "out.txt", "2",  "CH Cyg", "A",
                                      "V",      "AB",      "no", "0"};
    lines[static_cast<std::size_t>(line - 1)] = value;
    std::string settings;
    for (const std::string& text : lines)
        settings += text + "\r\n";
    return settings;
}

// A settings line ends at a CR; a lone LF, like a NUL, belongs to its
// value. Such a value is refused where it would reach the records, named
// by its line, and nothing is written.
TEST(Cli, RefusesSettingsTextsThatWouldSplitARecord) {
    for (const int line : {4, 5, 6, 7}) {
        for (const std::string& value : {std::string("V\0X", 3), std::string("X\nY"),
                                         std::string("\nAB"), std::string("V\n")}) {
            SCOPED_TRACE(std::to_string(line) + ": " + value);
            TempDir dir;
            writeFile(dir.path("in.dat"), kInput);
            writeFile(dir.path("init.cfg"), settingsWith(line, value));
            const Result r = runConverter(dir, {"--config", "init.cfg", "in.dat", "out.txt"});
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_EQ(r.err, usageError("init.cfg: line " + std::to_string(line) +
                                        " must not hold a CR, LF or NUL byte"));
            EXPECT_FALSE(std::filesystem::exists(dir.path("out.txt")));
        }
    }
}

// The line ends a settings file may have: CR LF as the window writes them,
// CR alone, and a CR LF followed by an LF, which begins the next value.
// LF alone ends no line: the whole file is line 1.
TEST(Cli, ReadsTheSettingsLinesAtTheirCRs) {
    const std::string crlf = settingsWith(7, "AB");
    std::string crOnly = crlf;
    for (std::size_t at = crOnly.find("\r\n"); at != std::string::npos;
         at = crOnly.find("\r\n", at))
        crOnly.erase(at + 1, 1);
    std::string lfOnly = crlf;
    for (std::size_t at = lfOnly.find("\r\n"); at != std::string::npos;
         at = lfOnly.find("\r\n", at))
        lfOnly.erase(at, 1);
    const std::string record =
        "CH Cyg    2452345.4567  1.234     2002-03-11.957      AB        0.012 A CCD+V\r\n";
    for (const auto& [name, settings] : {std::pair{"CR LF", crlf}, std::pair{"CR", crOnly}}) {
        SCOPED_TRACE(name);
        TempDir dir;
        writeFile(dir.path("in.dat"), kInput);
        writeFile(dir.path("init.cfg"), settings);
        const Result r = runConverter(dir, {"--config", "init.cfg", "-q", "in.dat", "out.txt"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(readFile(dir.path("out.txt")), record + record);
    }
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    writeFile(dir.path("init.cfg"), lfOnly);
    const Result lf = runConverter(dir, {"--config", "init.cfg", "in.dat", "lf.txt"});
    EXPECT_EQ(lf.exitCode, 2);
    EXPECT_EQ(lf.err, usageError("--star is required"));
    writeFile(dir.path("init.cfg"), settingsWith(4, "CH Cyg\r\n\nAB"));
    const Result crlflf = runConverter(dir, {"--config", "init.cfg", "in.dat", "crlflf.txt"});
    EXPECT_EQ(crlflf.exitCode, 2);
    EXPECT_EQ(crlflf.err, usageError("init.cfg: line 5 must not hold a CR, LF or NUL byte"));
}

// A value of the settings file that a conversion refuses is named by the
// file and its line: a comparison magnitude beyond the double range (a
// usage error, as every bad one is) and a name too long for its field (the
// window's refusal). Before, they read "Floating point overflow" (exit 1)
// and "Star's name is too long! (max. 10 char.)", without the file.
TEST(Cli, NamesTheSettingsLineOfAValueItRefuses) {
    const struct {
        int line;
        std::string value;
        int exitCode;
        std::string reason;
    } cases[] = {
        {9, "1E400", 2, "init.cfg: line 9: Floating point overflow: \"1E400\""},
        {4, "CH Cyg Long", 1, "init.cfg: line 4: Star's name is too long! (max. 10 char.)"},
        {7, "ABCDEFGHIJK", 1,
         "init.cfg: line 7: Observer's abbreviation is too long! (max. 10 char.)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        writeFile(dir.path("in.dat"), kInput);
        std::string settings = settingsWith(c.line, c.value);
        settings.replace(settings.find("\r\nno\r\n"), 6, "\r\nyes\r\n");
        writeFile(dir.path("init.cfg"), settings);
        const Result r = runConverter(dir, {"--config", "init.cfg", "in.dat", "out.txt"});
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.err,
                  c.exitCode == 2 ? usageError(c.reason) : "ftk2zef-convert: " + c.reason + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir.path("out.txt")));
    }
    // The same values on the command line are named by their options.
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    const Result given = runConverter(
        dir, {"-s", "X", "-c", "A", "-f", "V", "--comparison-mag", "1E400", "in.dat", "out.txt"});
    EXPECT_EQ(given.err, usageError("--comparison-mag: Floating point overflow: \"1E400\""));
}

// A comparison text of a megabyte (line 5 of the settings file: the command
// line takes no argument that long) is copied whole into every record.
TEST(Cli, CopiesAMegabyteComparisonIntoEveryRecord) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    const std::string comparison(1000 * 1000, 'c');
    writeFile(dir.path("init.cfg"),
              "in.dat\r\nout.txt\r\n2\r\nCH Cyg\r\n" + comparison + "\r\nV\r\n\r\nno\r\n\r\n");
    const Result r = runConverter(dir, {"--config", "init.cfg", "in.dat", "out.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string line = kLine;
    line.replace(line.find(" A CCD+"), 3, " " + comparison + " ");
    EXPECT_TRUE(readFile(dir.path("out.txt")) == line + line) << "the records differ";
}

} // namespace
} // namespace clitest
