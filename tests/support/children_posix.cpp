/*
 * Runs a test body in a forked child and brings its answer back to the parent as text through a
 * pipe. Both public runners go through one helper, which forks, sets the alarm, drops root if
 * asked, and runs the body. The parent reads the pipe to its end, then reaps the child, and trusts
 * the answer only after exit code 0. The other functions prepare such a run: opened folders,
 * copied programs, a limited address space, with a "skip: " text where the case cannot be staged.
 */
#include "tests/support/children.h"

#include "io/ioerror.h"
#include "io/readwrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ftktest {

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// Reads errno itself, so it has to be called directly after the failing call, before anything else
// can change it.
[[noreturn]] void failSystem(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Everything the child wrote into the pipe, until it closes it.
std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            // Zero means every write end is closed; a read error other than EINTR also ends here,
            // with whatever arrived so far.
            return text;
        }
    }
}

// waitpid is called without options, so status is either an exit or a signal: a body calling
// _exit(3) gives "exit 3 without an answer".
std::string howItEnded(int status) {
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    return "exit " + std::to_string(WEXITSTATUS(status)) + " without an answer";
}

// Drops root for good; an empty string on success, else why not.
std::string dropRoot() {
    // A test run by an ordinary user has nothing to give up and goes on under its own identity.
    if (geteuid() != 0)
        return {};
    // The order matters: groups and gid go first, because once the uid is no longer 0 the process
    // may not change them. Setting real, effective and saved ids together leaves no way back to
    // root.
    if (setgroups(0, nullptr) != 0 || setresgid(kNogroup, kNogroup, kNogroup) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0) {
        return std::string("cannot give up root here: ") + std::strerror(errno);
    }
    return {};
}

std::string runChild(const std::function<std::string()>& body, unsigned seconds,
                     bool unprivileged) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        failSystem("pipe");
    std::fflush(nullptr); // or the child would write the parent's buffered output again
    const pid_t pid = fork();
    if (pid < 0)
        failSystem("fork");
    if (pid == 0) {
        close(pipeEnds[0]);
        // SIGALRM's default action ends the child: a hung run cannot hang the test.
        signal(SIGALRM, SIG_DFL);
        // Set in the child because a fork does not inherit pending alarms; it covers dropRoot and
        // the body alike.
        alarm(seconds);
        std::string answer = unprivileged ? dropRoot() : std::string();
        // A failed drop skips the body entirely, and its reason becomes the answer.
        answer = answer.empty() ? body() : "skip: " + answer;
        try {
            ftk::writeAll(pipeEnds[1], answer);
        } catch (const ftk::ConversionError&) {
            // The parent is gone: nobody is left to read the answer.
        }
        // _exit: the child must not run the test framework's exit handlers.
        _exit(0);
    }
    // While the parent kept its own write end open, drain would never see the end of input.
    close(pipeEnds[1]);
    // Read before waitpid: a child whose answer exceeds the pipe's capacity blocks until someone
    // reads, and waiting first would deadlock.
    const std::string answer = drain(pipeEnds[0]);
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return clean ? answer : howItEnded(status);
}

} // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define FTK_TESTS_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FTK_TESTS_SANITIZED 1
#endif

std::string limitAddressSpace(std::size_t bytes) {
#if defined(FTK_TESTS_SANITIZED)
    (void)bytes;
    return "skip: a sanitizer's shadow memory takes more address space than the limit";
#else
    // Soft and hard limit are equal, so an unprivileged process cannot raise it again.
    const rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return std::string("skip: cannot limit the address space: ") + std::strerror(errno);
    return {};
#endif
}

void openToEveryone(const std::string& dir) {
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
}

CopiesForEveryone::CopiesForEveryone(const std::vector<std::string>& files) {
    openToEveryone(dir_.dir());
    for (const std::string& file : files) {
        // Only the file name is kept, so two originals with the same name collide and copy_file
        // throws on the second.
        const std::string copy = of(file);
        fs::copy_file(file, copy);
        fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
}

std::string CopiesForEveryone::of(const std::string& original) const {
    return dir_.path(fs::path(original).filename().string());
}

std::string skipUnlessRunnable(const std::string& program) {
    // access checks the real user id, not the effective one.
    if (access(program.c_str(), X_OK) != 0)
        return "skip: this user cannot run " + program + ": " + std::strerror(errno);
    return {};
}

std::string inChild(const std::function<std::string()>& body, unsigned seconds) {
    return runChild(body, seconds, false);
}

std::string asUnprivileged(const std::function<std::string()>& body, unsigned seconds) {
    return runChild(body, seconds, true);
}

} // namespace ftktest
