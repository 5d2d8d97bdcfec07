// init.cfg on real files in a temporary directory: what only POSIX has
// (devices, FIFOs, modes and owners, symbolic links, the umask, limits and
// unprivileged children).
#include "io/ioerror.h"
#include "settings/init.h"
#include "tests/settings/settingsfile.h"
#include "tests/support/children.h"
#include "tests/support/testfiles.h"
#include "tests/support/throws.h"

#include <gtest/gtest.h>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace settingstest;

TEST_F(SettingsFile, EndlessInputIsDamaged) {
    // A device without end, whose size says nothing: read in a child, so
    // that a reader without a limit runs out of memory or into the alarm
    // instead of taking the machine's memory.
    const std::string outcome = ftktest::inChild(
        [] {
            // Without the limit (under a sanitizer) the alarm still ends it.
            ftktest::limitAddressSpace(std::size_t{512} << 20);
            Config loaded = kSample;
            if (ftk::LoadConfigFrom("/dev/zero", loaded))
                return std::string("loaded");
            return fieldsOf(loaded) == fieldsOf(kSample) ? kAsExpected
                                                         : std::string("values changed");
        },
        10);
    EXPECT_EQ(outcome, kAsExpected);
}

TEST_F(SettingsFile, ReadRefusedAfterOpenIsAnIoError) {
    // Opens fine, but reading its first page is refused with EIO.
    Config loaded = kSample;
    EXPECT_TRUE(ftktest::throwsWithText<ftk::ConversionError>(
        [&] { ftk::LoadConfigFrom("/proc/self/mem", loaded); }, "I/O error 5"));
    EXPECT_EQ(fieldsOf(loaded), fieldsOf(kSample));
}

TEST_F(SettingsFile, NewFileHasTheUsualMode) {
    using Modes = std::pair<mode_t, mode_t>;
    for (const auto& [mask, mode] : {Modes{022, 0644}, Modes{002, 0664}, Modes{0, 0666}}) {
        SCOPED_TRACE(mask);
        // An old file would hand on its own mode.
        fs::remove(file());
        const mode_t before = umask(mask);
        const bool ok = save(dir_.string(), kSample);
        umask(before);
        ASSERT_TRUE(ok);
        struct stat info {};
        ASSERT_EQ(stat(file().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
    }
}

TEST_F(SettingsFile, UnwritableDirectoryIsFalseAndKeepsOldFile) {
    const fs::path locked = dir_ / "locked";
    fs::create_directory(locked);
    ftktest::writeFile(locked / "init.cfg", kOldBytes);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    // Root writes whatever the permission bits say; nobody does not.
    const std::string outcome = ftktest::asUnprivileged(
        [&] { return save(locked.string(), kSample) ? "saved" : kAsExpected; });
    if (ftktest::isSkip(outcome))
        GTEST_SKIP() << outcome;
    EXPECT_EQ(outcome, kAsExpected);
    EXPECT_EQ(ftktest::readFile(locked / "init.cfg"), kOldBytes);
    EXPECT_EQ(ftktest::namesIn(locked), std::vector<std::string>{"init.cfg"});
}

TEST_F(SettingsFile, WriteRefusedAfterCreationKeepsOldFile) {
    ftktest::writeFile(file(), kOldBytes);
    const std::string outcome = ftktest::inChild([&]() -> std::string {
        // Files may grow to 16 bytes only; with SIGXFSZ ignored the write
        // that crosses the limit fails with EFBIG.
        const rlimit limit{16, 16};
        std::signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return "cannot set the file size limit";
        try {
            save(dir_.string(), kSample);
        } catch (const ftk::ConversionError& e) {
            return e.what() == "I/O error " + std::to_string(EFBIG) ? kAsExpected : e.what();
        }
        return "saved";
    });
    EXPECT_EQ(outcome, kAsExpected);
    EXPECT_EQ(ftktest::readFile(file()), kOldBytes);
    EXPECT_EQ(ftktest::namesIn(dir_), std::vector<std::string>{"init.cfg"});
}

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

TEST_F(SettingsFile, KeepsTheOldFilesMode) {
    // 0666 under the umask 022: the bits open's umask took are put back.
    for (const mode_t mode : std::initializer_list<mode_t>{0600, 0640, 0666, 0604}) {
        SCOPED_TRACE(mode);
        ftktest::writeFile(file(), kOldBytes);
        ASSERT_EQ(chmod(file().c_str(), mode), 0);
        const mode_t before = umask(022);
        const bool ok = save(dir_.string(), kSample);
        umask(before);
        ASSERT_TRUE(ok);
        EXPECT_EQ(modeOf(file()), mode);
        EXPECT_EQ(ftktest::readFile(file()), kSampleBytes);
    }
}

TEST_F(SettingsFile, KeepsTheOldFilesOwnerForRoot) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    ftktest::writeFile(file(), kOldBytes);
    ASSERT_EQ(chown(file().c_str(), 65534, 65534), 0);
    ASSERT_TRUE(save(dir_.string(), kSample));
    struct stat info {};
    ASSERT_EQ(stat(file().c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(ftktest::readFile(file()), kSampleBytes);
}

TEST_F(SettingsFile, FollowsASymbolicLinkAndLeavesIt) {
    fs::create_directory(dir_ / "real");
    ftktest::writeFile(dir_ / "real" / "settings.cfg", kOldBytes);
    for (const char* link : {"real/settings.cfg", "real/new.cfg"}) {
        SCOPED_TRACE(link);
        fs::remove(file());
        fs::create_symlink(link, file());
        ASSERT_TRUE(save(dir_.string(), kSample));
        ASSERT_TRUE(fs::is_symlink(file()));
        EXPECT_EQ(fs::read_symlink(file()), link);
        EXPECT_EQ(ftktest::readFile(dir_ / link), kSampleBytes);
    }
    EXPECT_EQ(ftktest::namesIn(dir_), (std::vector<std::string>{"init.cfg", "real"}));
    EXPECT_EQ(ftktest::namesIn(dir_ / "real"),
              (std::vector<std::string>{"new.cfg", "settings.cfg"}));
}

TEST_F(SettingsFile, ReadOnlyFileIsFalseAndKept) {
    // A folder the unprivileged child may write into: only the file says no.
    const fs::path open = dir_ / "open";
    fs::create_directory(open);
    fs::permissions(open, fs::perms::all);
    ftktest::writeFile(open / "init.cfg", kOldBytes);
    fs::permissions(open / "init.cfg",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string outcome = ftktest::asUnprivileged(
        [&] { return save(open.string(), kSample) ? "saved" : kAsExpected; });
    if (ftktest::isSkip(outcome))
        GTEST_SKIP() << outcome;
    EXPECT_EQ(outcome, kAsExpected);
    EXPECT_EQ(ftktest::readFile(open / "init.cfg"), kOldBytes);
    EXPECT_EQ(ftktest::namesIn(open), std::vector<std::string>{"init.cfg"});
}

TEST_F(SettingsFile, WritesInPlaceWhereOnlyTheFileIsWritable) {
    const fs::path locked = dir_ / "locked";
    fs::create_directory(locked);
    ftktest::writeFile(locked / "init.cfg", kOldBytes);
    fs::permissions(locked / "init.cfg", fs::perms::owner_read | fs::perms::owner_write |
                                             fs::perms::group_read | fs::perms::group_write |
                                             fs::perms::others_read | fs::perms::others_write);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    struct stat before {};
    ASSERT_EQ(stat((locked / "init.cfg").c_str(), &before), 0);
    const std::string outcome = ftktest::asUnprivileged(
        [&] { return save(locked.string(), kSample) ? kAsExpected : "not saved"; });
    if (ftktest::isSkip(outcome))
        GTEST_SKIP() << outcome;
    EXPECT_EQ(outcome, kAsExpected);
    EXPECT_EQ(ftktest::readFile(locked / "init.cfg"), kSampleBytes);
    EXPECT_EQ(ftktest::namesIn(locked), std::vector<std::string>{"init.cfg"});
    struct stat after {};
    ASSERT_EQ(stat((locked / "init.cfg").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "replaced, not written in place";
}

// From here on, a umask call ends the process with SIGSYS.
bool forbidUmask() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_umask, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST_F(SettingsFile, NeverChangesTheUmask) {
    const std::string outcome = ftktest::inChild([&]() -> std::string {
        umask(027);
        if (!forbidUmask())
            return std::string("skip: no seccomp filter here: ") + std::strerror(errno);
        // A new file, then one replaced.
        if (!save(dir_.string(), kSample) || !save(dir_.string(), kSample))
            return "not saved";
        struct stat info {};
        stat(file().c_str(), &info);
        return (info.st_mode & 07777) == 0640 ? kAsExpected
                                              : "mode " + std::to_string(info.st_mode & 07777);
    });
    if (ftktest::isSkip(outcome))
        GTEST_SKIP() << outcome;
    EXPECT_EQ(outcome, kAsExpected);
}

// A FIFO is no settings file: refused at once, also without a writer,
// which would otherwise hold the window's start-up for ever. In a child,
// so that a reader that waits runs into the alarm.
TEST_F(SettingsFile, FifoIsRefusedWithoutWaiting) {
    ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);
    const std::string outcome = ftktest::inChild(
        [&] {
            Config loaded = kSample;
            if (ftk::LoadConfigFrom(file().string(), loaded))
                return std::string("loaded");
            return fieldsOf(loaded) == fieldsOf(kSample) ? kAsExpected
                                                         : std::string("values changed");
        },
        10);
    EXPECT_EQ(outcome, kAsExpected);
}
// What is no regular file is no settings file, and is left as it is: a
// folder (empty or not), a FIFO, a socket, a device, a link to one of them
// or round in a loop. false, as the window's "Cannot save config file
// init.cfg!" needs; before, a folder threw "I/O error 21" and the rest
// were replaced by a regular file (a link to a device node too, as root).
TEST_F(SettingsFile, LeavesWhatIsNoRegularFileAlone) {
    const auto socketAt = [](const fs::path& path) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        const bool bound =
            bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        return bound;
    };
    const struct {
        const char* name;
        std::function<bool(const fs::path&)> make; // false: cannot be staged here
    } cases[] = {
        {"an empty folder", [](const fs::path& p) { return fs::create_directory(p); }},
        {"a folder with a file in it",
         [](const fs::path& p) {
             fs::create_directory(p);
             ftktest::writeFile(p / "inside", "x");
             return true;
         }},
        {"a FIFO", [](const fs::path& p) { return mkfifo(p.c_str(), 0600) == 0; }},
        {"a socket", socketAt},
        {"a character device (as root)",
         [](const fs::path& p) { return mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
    };
    for (const auto& c : cases) {
        for (const bool throughALink : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (throughALink ? " behind a link" : ""));
            const fs::path place = dir_ / "place";
            fs::create_directory(place);
            const fs::path thing = throughALink ? place / "thing" : place / "init.cfg";
            if (!c.make(thing)) {
                fs::remove_all(place);
                continue;
            }
            if (throughALink)
                fs::create_symlink("thing", place / "init.cfg");
            const std::vector<std::string> before = ftktest::namesIn(place);
            const fs::file_type type = fs::symlink_status(thing).type();
            EXPECT_FALSE(save(place.string(), kSample));
            EXPECT_EQ(ftktest::namesIn(place), before);
            EXPECT_EQ(fs::symlink_status(thing).type(), type);
            fs::remove_all(place);
        }
    }
    // A loop of links leads to nothing that could be replaced.
    fs::create_symlink("loop", dir_ / "init.cfg");
    fs::create_symlink("init.cfg", dir_ / "loop");
    EXPECT_FALSE(save(dir_.string(), kSample));
    EXPECT_EQ(ftktest::namesIn(dir_), (std::vector<std::string>{"init.cfg", "loop"}));
}
// Read-only by its mode bits whoever saves, root too (who may write it
// regardless): false, and the file and its mode stay. One that anybody
// may write by its bits is saved by whoever may.
TEST_F(SettingsFile, ReadOnlyByItsModeIsKeptWhoeverSaves) {
    for (const mode_t mode : std::initializer_list<mode_t>{0444, 0400, 0440, 0404}) {
        SCOPED_TRACE(mode);
        ftktest::writeFile(file(), kOldBytes);
        ASSERT_EQ(chmod(file().c_str(), mode), 0);
        EXPECT_FALSE(save(dir_.string(), kSample));
        EXPECT_EQ(ftktest::readFile(file()), kOldBytes);
        EXPECT_EQ(modeOf(file()), mode);
        EXPECT_EQ(ftktest::namesIn(dir_), std::vector<std::string>{"init.cfg"});
        fs::remove(file());
    }
}

} // namespace
