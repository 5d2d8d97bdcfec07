// One file converted by the real program: the engine's bytes, standard
// output, --force, the engine's refusals and errors located by their file,
// counts of any size, out of memory, and the picture beside the records.
#include "tests/cli/clitest.h"
#include "tests/cli/conversioncases.h"
#include "tests/support/children.h"
#include "tests/support/converter.h"
#include "tests/support/datafiles.h"
#include "tests/support/testfiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace clitest {
namespace {

TEST(Cli, WritesWhatTheEngineWrites) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    const Result r = runConverter(dir, {"-s", "CH Cyg", "-c", "A", "-f", "V", "in.dat", "out.txt"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "in.dat: 2 records written to out.txt, 1 non-blank line omitted\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile(dir.path("out.txt")), kLine + kLine);

    const Result column = runConverter(dir, {"--star=V Cyg", "--comparison", "A", "--filter", "V",
                                             "-m", "4", "--observer", "XY", "--comparison-mag",
                                             " 1.5", "-q", "in.dat", "column.txt"});
    EXPECT_EQ(column.exitCode, 0);
    EXPECT_EQ(column.err, "");
    EXPECT_EQ(readFile(dir.path("column.txt")), engineOutput(dir, "V Cyg", "XY", 1.5, 4));
}

TEST(Cli, WritesToStandardOutput) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    const Result r =
        runConverter(dir, {"-s", "CH Cyg", "-c", "A", "-f", "V", "--observer", "", "in.dat", "-"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kLine + kLine);
    EXPECT_EQ(r.err, "in.dat: 2 records written to standard output, 1 non-blank line omitted\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path("-")));
}

TEST(Cli, OverwritesOnlyWithForce) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    writeFile(dir.path("out.txt"), "keep");
    const std::vector<std::string> args = {"-s", "CH Cyg", "-c",     "A",
                                           "-f", "V",      "in.dat", "out.txt"};
    // The first run must fail and leave "keep" in place; the second differs from it by --force
    // alone, so the option is what makes the difference.
    const Result refused = runConverter(dir, args);
    EXPECT_EQ(refused.exitCode, 1);
    // rfind with position 0 can match only at the very start, so this tests for a prefix. The
    // reason after the file's name is left open here.
    EXPECT_EQ(refused.err.rfind("ftk2zef-convert: out.txt: ", 0), 0u) << refused.err;
    EXPECT_EQ(readFile(dir.path("out.txt")), "keep");

    std::vector<std::string> forced = args;
    forced.insert(forced.begin(), "--force");
    EXPECT_EQ(runConverter(dir, forced).exitCode, 0);
    EXPECT_EQ(readFile(dir.path("out.txt")), kLine + kLine);
}

// Runs one row of the table below. The shared options come first and hold --force, so an output
// file that exists can never be the cause of the failure; the row adds the star and the file
// names. Standard error is compared whole, so a second message would fail the test too.
TEST_P(CliFailureTest, ExitsWithOneAndTheEngineMessage) {
    const FailureCase& c = GetParam();
    TempDir dir;
    writeFile(dir.path("in.dat"), c.input);
    std::vector<std::string> args = {"-c", "A", "-f", "V", "--force"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = runConverter(dir, args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, std::string("ftk2zef-convert: ") + c.message + "\n");
    // Matters most for the row whose OUTPUT is the input itself: with --force given, only the
    // refusal keeps the data from being overwritten.
    EXPECT_EQ(readFile(dir.path("in.dat")), c.input);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, CliFailureTest,
    testing::Values(FailureCase{"starTooLong",
                                kInput,
                                {"-s", "V1234 Cygni", "in.dat", "out.txt"},
                                "Star's name is too long! (max. 10 char.)"},
                    FailureCase{"inputMissing",
                                kInput,
                                {"-s", "X", "missing.dat", "out.txt"},
                                "missing.dat: Cannot open the input file! (No such file or "
                                "directory)"},
                    FailureCase{"outputIsTheInput",
                                kInput,
                                {"-s", "X", "in.dat", "./in.dat"},
                                "./in.dat: Cannot create the output file! (it is the input file)"},
                    FailureCase{"decimalComma",
                                "H1\r\nH2\r\n" + kRecord + "2452346.5 12,345\r\n",
                                {"-s", "X", "in.dat", "out.txt"},
                                "in.dat:4: Invalid numeric input: \"12,345\""},
                    FailureCase{"overflow",
                                "H1\r\nH2\r\n1e999\r\n",
                                {"-s", "X", "in.dat", "out.txt"},
                                "in.dat:3: Floating point overflow: \"1e999\""}),
    CaseName());

// A bad token further into a streamed input than a 32-bit long counts:
// its line after 2^31 line ends (CRs alone), or in a check its column on
// a line of 2^31 separators. Before, where long has 32 bits (Windows,
// 32-bit Linux), the conversion's message lost its file, line and token
// ("ftk2zef-convert: Invalid numeric input") and the check gave the column
// as -2147483647.
TEST(Cli, LocatesABadTokenPastWhatALongCounts) {
    struct Case {
        const char* name;
        char filler;
        std::vector<std::string> args;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {"line",
         '\r',
         {"-s", "X", "-c", "A", "-f", "V", "-", "out.txt"},
         "",
         "ftk2zef-convert: -:2147483651: Invalid numeric input: \"12,345\"\n"},
        {"column",
         ' ',
         {"--check", "-"},
         "-:3:2147483649: Invalid numeric input: \"12,345\"\n"
         "-: 1 problem; 0 records would be written, 0 non-blank lines omitted\n",
         ""},
    };
    constexpr std::size_t kBlockBytes = 64 * 1024;
    constexpr std::int64_t kBlocks = 32 * 1024; // 2^31 bytes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ftktest::StreamedInput input(dir, "H1\r\nH2\r\n", std::string(kBlockBytes, c.filler),
                                     kBlocks, "12,345\r\n");
        ftktest::RunOptions options;
        options.standardInput = input.name();
        Converter converter(dir, c.args, options);
        input.feed();
        const Result r = converter.wait();
        EXPECT_TRUE(input.wait()) << "the run did not read the whole input";
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

// Address-space limits in steps of a mebibyte, from too small for the
// converter to start up to enough for every thread it may start (each
// takes 8 MiB of stack): each of its allocations, on the main thread and on
// the workers, is the one refused in some run. Each run either converts all
// or ends in "Out of memory", never in an abort; and once a limit converts,
// every larger one does: the run starts only the threads whose buffers
// leave it room for the rest. Before, a light curve of 200,000 records
// converted at 22 to 27 MiB, ran out of memory at 28 (one thread more had
// started) and converted again at 29, and so on every 8 MiB.
TEST(Cli, OutOfMemoryIsAnErrorAtEveryLimit) {
#if defined(FTK2ZEF_EMULATED)
    GTEST_SKIP() << "under an emulator the limits bind the emulator, not the converter";
#endif
    // Whether a limit can be set at all: one that no run comes near, on
    // every width of std::size_t.
    const std::string skip = ftktest::inChild(
        [] { return ftktest::limitAddressSpace(std::numeric_limits<std::size_t>::max() / 2); });
    if (ftktest::isSkip(skip))
        GTEST_SKIP() << skip;
    TempDir dir;
    std::string many = "H1\r\nH2\r\n";
    for (int i = 0; i < 20000; ++i)
        many += kRecord;
    writeFile(dir.path("many.dat"), many);
    writeFile(dir.path("in.dat"), kInput);
    // Records of a quarter megabyte: the workers' buffers are the large ones.
    writeFile(dir.path("long.cfg"), "in.dat\r\nout.txt\r\n2\r\nCH Cyg\r\n" +
                                        std::string(256 * 1024, 'c') + "\r\nV\r\n\r\nno\r\n\r\n");
    writeFile(dir.path("plot.dat"), ftktest::dataFile(200000));
    const std::vector<std::vector<std::string>> runs = {
        {"-s", "CH Cyg", "-c", "A", "-f", "V", "--force", "many.dat", "out.txt"},
        {"--config", "long.cfg", "--force", "in.dat", "out.txt"},
        {"-s", "CH Cyg", "-c", "A", "-f", "V", "--force", "--plot=out.svg", "plot.dat", "out.txt"},
    };
    constexpr std::size_t kMiB = 1024 * 1024;
    constexpr std::size_t kMost = 96 * kMiB;
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(args[args.size() - 2]);
        const Result free = runConverter(dir, args);
        ASSERT_EQ(free.exitCode, 0) << free.err;
        const std::string expected = readFile(dir.path("out.txt"));
        const bool plots = std::filesystem::exists(dir.path("out.svg"));
        const std::string picture = plots ? readFile(dir.path("out.svg")) : std::string();
        int outOfMemory = 0;
        bool converted = false;
        std::size_t firstConverted = 0;
        for (std::size_t limit = kMiB; limit <= kMost; limit += kMiB) {
            SCOPED_TRACE(std::to_string(limit / kMiB) + " MiB");
            ftktest::RunOptions limited;
            limited.beforeStart = [limit] {
                if (!ftktest::limitAddressSpace(limit).empty())
                    std::_Exit(127);
            };
            const Result r = runConverter(dir, args, limited);
            converted = r.exitCode == 0;
            if (r.exitCode == 127)
                continue; // too little to load the program at all
            if (converted) {
                EXPECT_EQ(r.err, free.err);
                EXPECT_TRUE(readFile(dir.path("out.txt")) == expected) << "the records differ";
                if (plots) {
                    EXPECT_TRUE(readFile(dir.path("out.svg")) == picture) << "the pictures differ";
                }
                firstConverted = firstConverted == 0 ? limit : firstConverted;
            } else {
                ++outOfMemory;
                EXPECT_EQ(r.exitCode, 1);
                EXPECT_EQ(r.err, "ftk2zef-convert: Out of memory\n");
                EXPECT_EQ(firstConverted, 0u)
                    << "out of memory, where " << firstConverted / kMiB << " MiB were enough";
            }
            std::filesystem::remove(dir.path("out.svg"));
        }
        EXPECT_GT(outOfMemory, 0) << "no limit ran out of memory";
        EXPECT_TRUE(converted) << kMost / kMiB << " MiB were not enough";
    }
}

// A command line refused as a usage error. The reason is only the part handed to usageError, and
// the name labels a failed check, as these cases are looped over and not instantiated as tests of
// their own.
struct PlotUsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* reason;
};

// Two kinds of refusal: options that contradict each other end with exit code 2, whereas a picture
// that clashes with a file of the run ends with 1 and names that file.
TEST(CliPlot, RefusesWhatCannotBeDrawn) {
    const PlotUsageCase cases[] = {
        {"plotBesideStandardOutput",
         {"-s", "X", "-c", "A", "-f", "V", "--plot", "in.dat", "-"},
         "--plot without FILE needs an OUTPUT file, not -"},
        {"checkWithPlot",
         {"--check", "--plot", "in.dat"},
         "--check writes nothing: it takes neither --output-dir nor --plot"},
        {"checkWithOutputDir",
         {"--check", "--output-dir", ".", "in.dat"},
         "--check writes nothing: it takes neither --output-dir nor --plot"},
    };
    for (const PlotUsageCase& c : cases) {
        // A new folder for each case, so that the listing below can hold nothing but in.dat unless
        // this very run left something behind.
        TempDir dir;
        writeFile(dir.path("in.dat"), kInput);
        const Result r = runConverter(dir, c.args);
        EXPECT_EQ(r.exitCode, 2) << c.name;
        EXPECT_EQ(r.err, usageError(c.reason)) << c.name;
        EXPECT_EQ(ftktest::namesIn(dir.dir()), (std::vector<std::string>{"in.dat"})) << c.name;
    }
    // A picture that would replace the data it shows.
    TempDir dir;
    writeFile(dir.path("in.svg"), kInput);
    // --plot takes a file only after "=", so in.svg is INPUT here and in.txt is OUTPUT. The
    // picture's name then comes from OUTPUT with its ending changed, in.txt to in.svg, which is
    // the input.
    const Result r =
        runConverter(dir, {"-s", "X", "-c", "A", "-f", "V", "--plot", "in.svg", "in.txt"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ftk2zef-convert: in.svg: the light curve would replace its own data\n");
    EXPECT_EQ(readFile(dir.path("in.svg")), kInput);
}

// The picture follows OUTPUT's rules and may be neither the OUTPUT nor the
// INPUT under any name: before, --plot=o.txt with OUTPUT ./o.txt wrote the
// picture over the records, and an existing picture (or what a link led
// to) was replaced without --force. Nothing is written when it is refused.
// (Symbolic links: POSIX only.)
TEST_P(CliPictureTest, IsRefusedWithNothingWritten) {
    const PictureCase& c = GetParam();
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    // Staged before the folder is listed, so that the files a case sets up belong to the names
    // that must be the same afterwards.
    c.stage(dir);
    const std::vector<std::string> before = ftktest::namesIn(dir.dir());
    std::vector<std::string> args = {"-s", "X", "-c", "A", "-f", "V"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = runConverter(dir, args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, std::string("ftk2zef-convert: ") + c.error + "\n");
    EXPECT_EQ(ftktest::namesIn(dir.dir()), before);
    EXPECT_EQ(readFile(dir.path("in.dat")), kInput);
    // The listing compares names only, so the contents are checked apart. Which of these files
    // exist depends on the case; the stages fill theirs with "keep", and it must still be there.
    for (const char* kept : {"o.txt", "o.svg", "kept.svg"}) {
        if (std::filesystem::exists(dir.path(kept))) {
            EXPECT_EQ(readFile(dir.path(kept)), "keep") << kept;
        }
    }
}

// In newOutputByAnotherName neither file exists yet, so the clash has to be found from the names
// alone. The two clashes with --force show that it allows replacing an old file, not writing the
// picture over the run's own data. In existingPicture nothing clashes: o.svg, derived from o.txt,
// is simply there already, and the usual rule for existing files applies.
INSTANTIATE_TEST_SUITE_P(
    Rules, CliPictureTest,
    testing::Values(PictureCase{"newOutputByAnotherName",
                                {"--plot=o.txt", "in.dat", "./o.txt"},
                                [](const TempDir&) {},
                                "o.txt: the light curve would replace its own data"},
                    PictureCase{
                        "outputThroughAFoldersOtherName",
                        {"--plot=sub/../o.txt", "in.dat", "o.txt"},
                        [](const TempDir& d) { std::filesystem::create_directory(d.path("sub")); },
                        "sub/../o.txt: the light curve would replace its own data"},
                    PictureCase{"existingOutputForced",
                                {"--force", "--plot=./o.txt", "in.dat", "o.txt"},
                                [](const TempDir& d) { writeFile(d.path("o.txt"), "keep"); },
                                "./o.txt: the light curve would replace its own data"},
                    PictureCase{"inputByAHardLinkForced",
                                {"--force", "--plot=link.svg", "in.dat", "o.txt"},
                                [](const TempDir& d) {
                                    // A hard link is a second name of the same file. No comparison
                                    // of the paths in.dat and link.svg could show that, so the
                                    // refusal must rest on the identity of the file.
                                    std::filesystem::create_hard_link(d.path("in.dat"),
                                                                      d.path("link.svg"));
                                },
                                "link.svg: the light curve would replace its own data"},
                    PictureCase{"existingPicture",
                                {"--plot", "in.dat", "o.txt"},
                                [](const TempDir& d) { writeFile(d.path("o.svg"), "keep"); },
                                "o.svg: the output file exists (use --force to overwrite)"}),
    CaseName());

// --plot=- writes the picture to standard output, never to a file named
// "-"; not when the records go there too.
TEST(CliPlot, WritesThePictureToStandardOutput) {
    TempDir dir;
    writeFile(dir.path("in.dat"), kInput);
    const Result r =
        runConverter(dir, {"-q", "-s", "X", "-c", "A", "-f", "V", "--plot=-", "in.dat", "o.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The XML declaration must be the first thing on the stream, so neither a message nor a record
    // may come before the picture.
    EXPECT_EQ(r.out.rfind("<?xml", 0), 0u);
    EXPECT_NE(r.out.find("2 records, 1 omitted"), std::string::npos);
    EXPECT_EQ(ftktest::namesIn(dir.dir()), (std::vector<std::string>{"in.dat", "o.txt"}));
    // Two writers for one stream are a usage error, found before either has written: exit code 2
    // and an empty standard output.
    const Result both =
        runConverter(dir, {"-s", "X", "-c", "A", "-f", "V", "--plot=-", "in.dat", "-"});
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_EQ(both.err, usageError("--plot=- and OUTPUT - cannot both write to standard output"));
    EXPECT_EQ(both.out, "");
}

// Beside the output, named for a single conversion, and beside each output
// of a batch; --plot=FILE also with the records on standard output.
TEST(CliPlot, WritesThePictureWhereAsked) {
    TempDir dir;
    std::filesystem::create_directory(dir.path("out"));
    writeFile(dir.path("in.dat"), kInput);
    writeFile(dir.path("b.dat"), kInput);
    const std::vector<std::string> record = {"-s", "CH Cyg", "-c", "A", "-f", "V", "-q"};
    // Takes the arguments by value and puts the shared options in front, so each call below lists
    // only what differs and the file names stay last.
    const auto with = [&](std::vector<std::string> args) {
        args.insert(args.begin(), record.begin(), record.end());
        return runConverter(dir, args);
    };
    // Three ways to name the picture: from OUTPUT (night.txt gives night.svg), by the option's own
    // value, and in a batch from each input's name within the output folder (in.dat gives
    // out/in.txt and out/in.svg).
    EXPECT_EQ(with({"--plot", "in.dat", "night.txt"}).exitCode, 0);
    EXPECT_EQ(with({"--plot=curve.svg", "in.dat", "-"}).out, kLine + kLine);
    EXPECT_EQ(with({"--plot", "--output-dir", "out", "in.dat", "b.dat"}).exitCode, 0);
    EXPECT_EQ(ftktest::namesIn(dir.path("out")),
              (std::vector<std::string>{"b.svg", "b.txt", "in.svg", "in.txt"}));
    for (const char* svg : {"night.svg", "curve.svg", "out/in.svg", "out/b.svg"}) {
        const std::string picture = readFile(dir.path(svg));
        EXPECT_EQ(picture.rfind("<?xml", 0), 0u) << svg;
        EXPECT_NE(picture.find("2 records, 1 omitted"), std::string::npos) << svg;
    }
}

} // namespace
} // namespace clitest
