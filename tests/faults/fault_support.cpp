#include "fault_support.h"

#include "files.h"
#include "ioerror.h"
#include "konverze_FTK2ZEF.h"
#include "testfiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace faults {

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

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
            return text;
        }
    }
}

std::string howItEnded(int status) {
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    return "exit " + std::to_string(WEXITSTATUS(status)) + " without an answer";
}

// Drops root for good; an empty string on success, else why not.
std::string dropRoot() {
    if (geteuid() != 0)
        return {};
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
        alarm(seconds);
        std::string answer = unprivileged ? dropRoot() : std::string();
        answer = answer.empty() ? body() : "skip: " + answer;
        try {
            ftk::writeAll(pipeEnds[1], answer);
        } catch (const ftk::ConversionError&) {
            // The parent is gone: nobody is left to read the answer.
        }
        // _exit: the child must not run the test framework's exit handlers.
        _exit(0);
    }
    close(pipeEnds[1]);
    const std::string answer = drain(pipeEnds[0]);
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return clean ? answer : howItEnded(status);
}

} // namespace

void openToEveryone(const std::string& dir) {
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
}

std::string dataFile(int records) {
    std::string text = "Star: CH Cyg\r\nJD        mag     err\r\n";
    char line[128];
    for (int i = 0; i < records; ++i) {
        const int length = std::snprintf(
            line, sizeof line, "2452000.%05d %6.3f %5.3f 11.000 0.010 10.500 0.020 0 0 0 0 0 0\r\n",
            i % 100000, 8.0 + (i % 7000) / 1000.0, 0.001 + (i % 50) / 1000.0);
        text.append(line, static_cast<std::size_t>(length));
    }
    return text;
}

namespace {

std::string outcomeOf(const std::string& input, const std::string& output) {
    std::string message;
    int omitted = 0;
    try {
        if (ftk::ConvertFile(input, output, "CH Cyg", "--", "A", "V", 0.0, 2, 3, message,
                             omitted)) {
            return "converted";
        }
        return "refused: " + message;
    } catch (const ftk::ConversionError& e) {
        return std::string("error: ") + e.what();
    } catch (const std::exception& e) {
        return std::string("unexpected exception: ") + e.what();
    }
}

} // namespace

std::string convert(const std::string& input, const std::string& output) {
    const int before = ftktest::openDescriptorCount();
    std::string outcome = outcomeOf(input, output);
    const int left = ftktest::openDescriptorCount() - before;
    if (left != 0)
        outcome += " with " + std::to_string(left) + " descriptors left open";
    return outcome;
}

std::string inChild(const std::function<std::string()>& body, unsigned seconds) {
    return runChild(body, seconds, false);
}

std::string asUnprivileged(const std::function<std::string()>& body, unsigned seconds) {
    return runChild(body, seconds, true);
}

} // namespace faults
