/*
 * Starts a program in a child process and collects how it ended. The constructor forks, points the
 * child's standard streams at files and executes the program; wait() reaps the child and reads the
 * files back, while the destructor kills and reaps a run that was never waited for.
 */
#include "tests/cli/converter.h"

#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace clitest {

namespace {

constexpr unsigned kRunSeconds = 60;

} // namespace

Converter::Converter(const ftktest::TempDir& dir, std::vector<std::string> args,
                     const RunOptions& options)
    : outPath_(options.standardOutput.empty() ? streams_.path("stdout") : options.standardOutput) {
    const std::string errPath = streams_.path("stderr");
    args.insert(args.begin(), options.program.empty() ? FTK2ZEF_CONVERT : options.program);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    // execv finds the end of the arguments by this null. The pointers lead into args, which must
    // not change from here on.
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("cannot fork");
    if (pid_ == 0) {
        // Close-on-exec: the program gets the three streams and nothing else.
        const int in = ::open(options.standardInput.c_str(), O_RDONLY | O_CLOEXEC);
        // A given file is appended to, as the shell's >> does.
        const int outFlags = options.standardOutput.empty() ? O_TRUNC : O_APPEND;
        const int out = ::open(outPath_.c_str(), O_WRONLY | O_CREAT | outFlags | O_CLOEXEC, 0666);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        // The folder is changed after the opens, so relative stream paths start from the test's
        // own folder. dup2's copies lack close-on-exec and survive execv.
        if (in < 0 || out < 0 || err < 0 || ::chdir(dir.dir().c_str()) != 0 || ::dup2(in, 0) < 0 ||
            ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(127);
        if (options.beforeStart)
            options.beforeStart();
        // A run that hangs is ended by its alarm, not the test's time-out.
        ::alarm(kRunSeconds);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
}

Converter::~Converter() {
    if (!waited_) {
        ::kill(pid_, SIGKILL);
        wait();
    }
}

Result Converter::wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    waited_ = true;
    // A run ended by a signal, its alarm's included, has no exit code: it gives -1 and the
    // signal's number.
    const bool exited = WIFEXITED(status);
    const bool ownOutput = outPath_ == streams_.path("stdout");
    return {exited ? WEXITSTATUS(status) : -1, exited ? 0 : WTERMSIG(status),
            ownOutput ? ftktest::readFile(outPath_) : std::string(),
            ftktest::readFile(streams_.path("stderr"))};
}

} // namespace clitest
