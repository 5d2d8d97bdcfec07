// What the converter leaves under OUTPUT's name on POSIX: the file that was
// there when the disk fills; devices, FIFOs, links, modes and descriptor
// names; and how it takes its input and reports a file it cannot use.
#include "tests/cli/clitest.h"
#include "tests/cli/outputrun.h"
#include "tests/support/children.h"
#include "tests/support/converter.h"
#include "tests/support/datafiles.h"
#include "tests/support/testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace clitest {
namespace {

using Clock = std::chrono::steady_clock;
// Fixtures with NUL bytes in them.
using namespace std::string_literals;

// A small tmpfs of its own, mounted in a mount namespace of a child so that
// it goes with the child.
TEST(CliOutput, FullFileSystemLeavesNoPartialOutput) {
    TempDir dir, small;
    writeFile(dir.path("in.dat"), ftktest::dataFile(5000));
    const std::string outcome = ftktest::inChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", small.dir().c_str(), "tmpfs", 0, "size=64k") != 0)
            return std::string("skip: cannot mount a small tmpfs here: ") + std::strerror(errno);
        writeFile(small.path("out.txt"), kOld);
        std::string seen;
        for (const char* name : {"out.txt", "new.txt"}) {
            const Result r = runConverter(dir, args("X", "in.dat", small.path(name), true));
            const std::string expected = "ftk2zef-convert: " + small.path(name) +
                                         ": I/O error 28 (No space left on device)\n";
            if (r.exitCode != 1 || r.err != expected)
                seen += "exit " + std::to_string(r.exitCode) + ": " + r.err;
        }
        if (readFile(small.path("out.txt")) != kOld)
            seen += "the old output changed; ";
        if (namesIn(small.dir()) != Names{"out.txt"})
            seen += "other files left beside it; ";
        return seen.empty() ? kAsExpected : seen;
    });
    if (ftktest::isSkip(outcome))
        GTEST_SKIP() << outcome;
    EXPECT_EQ(outcome, kAsExpected);
}

// Told as the records' own write error is told.
TEST(CliOutput, WriteErrorOnStandardOutputIsAFailure) {
    TempDir dir;
    writeFile(dir.path("in.dat"), ftktest::dataFile(3));
    ftktest::RunOptions full;
    full.standardOutput = "/dev/full";
    const Result records = runConverter(dir, args("X", "in.dat", "-"), full);
    EXPECT_EQ(records.exitCode, 1);
    EXPECT_EQ(records.err, "ftk2zef-convert: -: I/O error 28 (No space left on device)\n");
    for (const std::vector<std::string>& given :
         {std::vector<std::string>{"--help"}, {"--version"}, {"-h"}}) {
        SCOPED_TRACE(given.front());
        const Result r = runConverter(dir, given, full);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, records.err);
    }
}

TEST(CliOutput, InputDashReadsStandardInput) {
    TempDir dir;
    writeFile(dir.path("in.dat"), ftktest::dataFile(50));
    writeFile(dir.path("-"), "a file named -\r\n");
    const std::string expected = recordsOf(dir, "X", "in.dat");

    ftktest::RunOptions fromFile;
    fromFile.standardInput = dir.path("in.dat");
    const Result file = runConverter(dir, args("X", "-", "file.txt"), fromFile);
    EXPECT_EQ(file.exitCode, 0) << file.err;
    EXPECT_EQ(readFile(dir.path("file.txt")), expected);

    // A pipe has no size and no offset: read to its end all the same.
    ASSERT_EQ(::mkfifo(dir.path("pipe").c_str(), 0600), 0);
    std::thread writer([&] { writeFile(dir.path("pipe"), readFile(dir.path("in.dat"))); });
    ftktest::RunOptions fromPipe;
    fromPipe.standardInput = dir.path("pipe");
    const Result pipe = runConverter(dir, args("X", "-", "pipe.txt"), fromPipe);
    writer.join();
    EXPECT_EQ(pipe.exitCode, 0) << pipe.err;
    EXPECT_EQ(readFile(dir.path("pipe.txt")), expected);

    // Standard input that is OUTPUT itself is refused, as any other spelling
    // of the input.
    writeFile(dir.path("out.txt"), kOld);
    ftktest::RunOptions fromOutput;
    fromOutput.standardInput = dir.path("out.txt");
    const Result same = runConverter(dir, args("X", "-", "out.txt", true), fromOutput);
    EXPECT_EQ(same.exitCode, 1);
    EXPECT_EQ(same.err,
              "ftk2zef-convert: out.txt: Cannot create the output file! (it is the input file)\n");
    EXPECT_EQ(readFile(dir.path("out.txt")), kOld);

    // So is OUTPUT - appending to the input.
    ftktest::RunOptions intoInput;
    intoInput.standardOutput = dir.path("in.dat");
    const std::string input = readFile(dir.path("in.dat"));
    const Result appended = runConverter(dir, args("X", "in.dat", "-"), intoInput);
    EXPECT_EQ(appended.exitCode, 1);
    EXPECT_EQ(appended.err,
              "ftk2zef-convert: -: Cannot create the output file! (it is the input file)\n");
    EXPECT_EQ(readFile(dir.path("in.dat")), input);
}

// What is no regular file is written as it is, without --force, and never
// replaced.
TEST(CliOutput, NeedsNoForceForWhatIsNoRegularFile) {
    TempDir dir;
    writeFile(dir.path("in.dat"), ftktest::dataFile(20));
    const std::string expected = recordsOf(dir, "X", "in.dat");
    ASSERT_EQ(::symlink("/dev/null", dir.path("null.txt").c_str()), 0);
    for (const char* output : {"/dev/null", "null.txt"}) {
        SCOPED_TRACE(output);
        const Result r = runConverter(dir, args("X", "in.dat", output));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "in.dat: 20 records written to " + std::string(output) +
                             ", 0 non-blank lines omitted\n");
    }
    EXPECT_EQ(::readlink(dir.path("null.txt").c_str(), std::string(16, ' ').data(), 16), 9);

    // Standard output is a regular file here: /dev/stdout is still the
    // descriptor the caller handed over, not a file to replace.
    const Result stdoutRun = runConverter(dir, args("X", "in.dat", "/dev/stdout"));
    EXPECT_EQ(stdoutRun.exitCode, 0) << stdoutRun.err;
    EXPECT_EQ(stdoutRun.out, expected);

    ASSERT_EQ(::mkfifo(dir.path("out.fifo").c_str(), 0600), 0);
    std::string read;
    std::thread reader([&] { read = readFile(dir.path("out.fifo")); });
    const Result fifo = runConverter(dir, args("X", "in.dat", "out.fifo"));
    reader.join();
    EXPECT_EQ(fifo.exitCode, 0) << fifo.err;
    EXPECT_EQ(read, expected);
    struct stat info;
    ASSERT_EQ(::lstat(dir.path("out.fifo").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A link stays a link: the file it leads to is what is replaced, and what
// --force is needed for.
TEST(CliOutput, ReplacesTheFileALinkLeadsTo) {
    TempDir dir;
    writeFile(dir.path("in.dat"), ftktest::dataFile(20));
    const std::string expected = recordsOf(dir, "X", "in.dat");
    ASSERT_EQ(::mkdir(dir.path("sub").c_str(), 0755), 0);
    writeFile(dir.path("sub/real.txt"), kOld);
    ASSERT_EQ(::symlink("sub/real.txt", dir.path("link.txt").c_str()), 0);

    const Result refused = runConverter(dir, args("X", "in.dat", "link.txt"));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(readFile(dir.path("sub/real.txt")), kOld);
    const Result forced = runConverter(dir, args("X", "in.dat", "link.txt", true));
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(readFile(dir.path("sub/real.txt")), expected);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("link.txt")));
    EXPECT_EQ(namesIn(dir.path("sub")), Names{"real.txt"});
}

class CliReplacedModeTest : public testing::TestWithParam<mode_t> {};

// A file replaced with --force keeps its mode and, where root replaces it,
// its owner, as cp keeps them: the records are as private as the file was.
TEST_P(CliReplacedModeTest, KeepsModeAndOwner) {
    const mode_t mode = GetParam();
    TempDir dir;
    writeFile(dir.path("in.dat"), ftktest::dataFile(20));
    writeFile(dir.path("out.txt"), kOld);
    ASSERT_EQ(::chmod(dir.path("out.txt").c_str(), mode), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(dir.path("out.txt").c_str(), 65534, 65534), 0);
    }
    struct stat before;
    ASSERT_EQ(::stat(dir.path("out.txt").c_str(), &before), 0);

    const Result r = runConverter(dir, args("X", "in.dat", "out.txt", true));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir.path("out.txt")), recordsOf(dir, "X", "in.dat"));
    struct stat after;
    ASSERT_EQ(::stat(dir.path("out.txt").c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "not replaced";
    EXPECT_EQ(after.st_mode & 07777, mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
}

INSTANTIATE_TEST_SUITE_P(Modes, CliReplacedModeTest, testing::Values(0600, 0640, 0755, 0444),
                         [](const testing::TestParamInfo<mode_t>& mode) {
                             return "mode" + std::to_string(mode.param >> 6) +
                                    std::to_string((mode.param >> 3) & 7) +
                                    std::to_string(mode.param & 7);
                         });

struct DanglingCase {
    const char* name;
    bool batch;
    bool force;
};

void PrintTo(const DanglingCase& c, std::ostream* os) { *os << c.name; }

class CliDanglingLinkTest : public testing::TestWithParam<DanglingCase> {};

// OUTPUT a symbolic link to nothing: refused with its reason, as cp
// refuses it, whether named or made by --output-dir, and nothing created.
TEST_P(CliDanglingLinkTest, IsRefusedWithItsReason) {
    const DanglingCase& c = GetParam();
    TempDir dir;
    writeFile(dir.path("in.dat"), ftktest::dataFile(20));
    ASSERT_TRUE(std::filesystem::create_directory(dir.path("out")));
    const std::string link = c.batch ? "out/in.txt" : "d.txt";
    ASSERT_EQ(::symlink(c.batch ? "../nothere.txt" : "nothere.txt", dir.path(link).c_str()), 0);
    std::vector<std::string> given = args("X", "in.dat", link, c.force);
    if (c.batch) {
        given.pop_back();
        given.insert(given.end() - 1, {"--output-dir", "out"});
    }
    const Result r = runConverter(dir, given);
    EXPECT_EQ(r.exitCode, 1);
    const std::string refusal =
        link + ": Cannot create the output file! (it is a symbolic link to nothing)\n";
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
              "ftk2zef-convert: " + (c.batch ? "in.dat: " + refusal : refusal));
    EXPECT_EQ(namesIn(dir.dir()),
              c.batch ? (Names{"in.dat", "out"}) : (Names{"d.txt", "in.dat", "out"}));
    EXPECT_EQ(namesIn(dir.path("out")), c.batch ? Names{"in.txt"} : Names{});
}

INSTANTIATE_TEST_SUITE_P(Links, CliDanglingLinkTest,
                         testing::Values(DanglingCase{"single", false, false},
                                         DanglingCase{"singleForced", false, true},
                                         DanglingCase{"batch", true, false},
                                         DanglingCase{"batchForced", true, true}),
                         CaseName());

// A descriptor's name (/dev/fd/3, /dev/stdout) that leads to a regular file
// holding something: emptying it is clobbering it, so it takes --force, as
// cp -n refuses it. The caller's log appended to stays whole.
TEST(CliOutput, KeepsAFileBehindADescriptorName) {
    TempDir dir;
    writeFile(dir.path("in.dat"), ftktest::dataFile(20));
    const std::string expected = recordsOf(dir, "X", "in.dat");
    const std::string kept = dir.path("kept.txt");
    writeFile(kept, kOld);
    ftktest::RunOptions onThree;
    onThree.beforeStart = [kept] {
        const int fd = ::open(kept.c_str(), O_RDWR);
        if (fd < 0 || ::dup2(fd, 3) != 3)
            ::_exit(127);
    };
    const Result refused = runConverter(dir, args("X", "in.dat", "/dev/fd/3"), onThree);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "ftk2zef-convert: /dev/fd/3: the output file exists (use --force to "
                           "overwrite)\n");
    EXPECT_EQ(readFile(kept), kOld);
    const Result forced = runConverter(dir, args("X", "in.dat", "/dev/fd/3", true), onThree);
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(readFile(kept), expected);

    const std::string log = dir.path("log.txt");
    writeFile(log, kOld);
    ftktest::RunOptions appended;
    appended.standardOutput = log;
    const Result intoLog = runConverter(dir, args("X", "in.dat", "/dev/stdout"), appended);
    EXPECT_EQ(intoLog.exitCode, 1);
    EXPECT_EQ(readFile(log), kOld);
}

// The unfinished file's name adds to OUTPUT's: for the longest name a
// folder takes, it is cut short instead of refused.
TEST(CliOutput, TakesTheLongestName) {
    TempDir dir;
    writeFile(dir.path("in.dat"), ftktest::dataFile(20));
    const std::string name(NAME_MAX, 'o');
    const Result r = runConverter(dir, args("X", "in.dat", name));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir.path(name)), recordsOf(dir, "X", "in.dat"));
    EXPECT_EQ(namesIn(dir.dir()), (Names{"in.dat", name}));
}

struct OutputRefusalCase {
    const char* name;
    const char* output;
    const char* reason;
};

void PrintTo(const OutputRefusalCase& c, std::ostream* os) { *os << c.name; }

class CliOutputRefusalTest : public testing::TestWithParam<OutputRefusalCase> {};

TEST_P(CliOutputRefusalTest, NamesTheFileAndTheReason) {
    const OutputRefusalCase& c = GetParam();
    TempDir dir;
    writeFile(dir.path("in.dat"), ftktest::dataFile(3));
    ASSERT_EQ(::mkdir(dir.path("folder").c_str(), 0755), 0);
    const Result r = runConverter(dir, args("X", "in.dat", c.output, true));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, std::string("ftk2zef-convert: ") + c.output +
                         ": Cannot create the output file! (" + c.reason + ")\n");
    EXPECT_EQ(namesIn(dir.dir()), (Names{"folder", "in.dat"}));
    EXPECT_EQ(namesIn(dir.path("folder")), Names{});
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, CliOutputRefusalTest,
    testing::Values(OutputRefusalCase{"noSuchFolder", "none/out.txt", "No such file or directory"},
                    OutputRefusalCase{"aFolder", "folder", "Is a directory"},
                    OutputRefusalCase{"aFolderWithSlash", "folder/", "Is a directory"}),
    CaseName());

struct InputRefusalCase {
    const char* name;
    const char* input;
    const char* reason;
};

void PrintTo(const InputRefusalCase& c, std::ostream* os) { *os << c.name; }

class CliInputRefusalTest : public testing::TestWithParam<InputRefusalCase> {};

TEST_P(CliInputRefusalTest, NamesTheFileAndTheReason) {
    const InputRefusalCase& c = GetParam();
    TempDir dir;
    writeFile(dir.path("in.dat"), ftktest::dataFile(3));
    ::mkdir(dir.path("folder").c_str(), 0700);
    const Result r = runConverter(dir, args("X", c.input, "out.txt"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, std::string("ftk2zef-convert: ") + c.input +
                         ": Cannot open the input file! (" + c.reason + ")\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path("out.txt")));
}

INSTANTIATE_TEST_SUITE_P(Refusals, CliInputRefusalTest,
                         testing::Values(InputRefusalCase{"missing", "night1.dat",
                                                          "No such file or directory"},
                                         InputRefusalCase{"folder", "folder", "Is a directory"}),
                         CaseName());

// The limit is lowered to the three streams once the program loader is
// done (by a preloaded library): the loader needs a descriptor more.
TEST(CliOutput, TooManyOpenFilesNamesTheReason) {
#if defined(FTK2ZEF_EMULATED)
    GTEST_SKIP() << "the emulator holds descriptors of its own";
#endif
    TempDir dir;
    writeFile(dir.path("in.dat"), ftktest::dataFile(3));
    ftktest::RunOptions options;
    options.beforeStart = [] {
        ::setenv("LD_PRELOAD", FTK2ZEF_FEWER_FILES, 1);
        ::setenv("FTK2ZEF_TEST_MOST_FILES", "3", 1);
        // A sanitizer's runtime would otherwise insist on coming first.
        ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
    };
    const Result r = runConverter(dir, args("X", "in.dat", "out.txt"), options);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "ftk2zef-convert: in.dat: Cannot open the input file! (Too many open files)\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path("out.txt")));
}

// An input or a settings file nobody may read.
TEST(CliOutput, UnreadableFilesNameTheReason) {
    TempDir dir;
    ftktest::openToEveryone(dir.dir());
    writeFile(dir.path("in.dat"), ftktest::dataFile(3));
    writeFile(dir.path("init.cfg"), "in.dat\r\nout.txt\r\n2\r\nX\r\nA\r\nV\r\n\r\nno\r\n\r\n");
    ::chmod(dir.path("in.dat").c_str(), 0200);
    ::chmod(dir.path("init.cfg").c_str(), 0200);
    ::chmod(dir.dir().c_str(), 0777);
    // The build folder may be out of nobody's reach (a clone in /root or in
    // a 0700 home folder): nobody runs a copy.
    std::vector<std::string> program = {FTK2ZEF_CONVERT};
#if defined(FTK2ZEF_EMULATED)
    program.push_back(FTK2ZEF_EMULATED_PROGRAM); // what the script starts, beside it
#endif
    const ftktest::CopiesForEveryone copies(program);
    ftktest::RunOptions options;
    options.program = copies.of(FTK2ZEF_CONVERT);
    // Root reads whatever the permission bits say; nobody does not.
    const std::string outcome = ftktest::asUnprivileged([&] {
        const std::string skip = ftktest::skipUnlessRunnable(options.program);
        if (!skip.empty())
            return skip;
        const Result input = runConverter(dir, args("X", "in.dat", "out.txt"), options);
        const Result settings =
            runConverter(dir, {"--config", "init.cfg", "-m", "2", "in.dat", "out.txt"}, options);
        return "exit " + std::to_string(input.exitCode) + ": " + input.err + "exit " +
               std::to_string(settings.exitCode) + ": " + settings.err;
    });
    if (ftktest::isSkip(outcome))
        GTEST_SKIP() << outcome;
    EXPECT_EQ(outcome,
              "exit 1: ftk2zef-convert: in.dat: Cannot open the input file! (Permission denied)\n"
              "exit 2: ftk2zef-convert: cannot open the settings file init.cfg (Permission "
              "denied)\nTry 'ftk2zef-convert --help'.\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path("out.txt")));
}

} // namespace
} // namespace clitest
