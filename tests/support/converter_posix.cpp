#include "tests/support/converter.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace ftktest {

namespace {

constexpr unsigned kRunSeconds = 60;

} // namespace

Converter::Converter(const TempDir& dir, std::vector<std::string> args, const RunOptions& options)
    : outPath_(options.standardOutput.empty() ? streams_.path("stdout") : options.standardOutput) {
    const std::string errPath = streams_.path("stderr");
    args.insert(args.begin(), options.program.empty() ? FTK2ZEF_CONVERT : options.program);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("cannot fork");
    if (pid_ == 0) {
        // Close-on-exec: the program gets the three streams and nothing else.
        const std::string input =
            options.standardInput.empty() ? "/dev/null" : options.standardInput;
        const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
        // A given file is appended to, as the shell's >> does.
        const int outFlags = options.standardOutput.empty() ? O_TRUNC : O_APPEND;
        const int out = ::open(outPath_.c_str(), O_WRONLY | O_CREAT | outFlags | O_CLOEXEC, 0666);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (in < 0 || out < 0 || err < 0 || ::chdir(dir.dir().c_str()) != 0 || ::dup2(in, 0) < 0 ||
            ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(127);
        // The program starts as from a shell: a broken pipe ends it, even
        // where the test itself ignores one to see a write fail instead.
        ::signal(SIGPIPE, SIG_DFL);
        if (options.beforeStart)
            options.beforeStart();
        // A run that hangs is ended by its alarm, not the test's time-out.
        ::alarm(kRunSeconds);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
}

int writerOf(const std::string& path, int seconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
    int fd = -1;
    while (fd < 0 && Clock::now() < deadline) {
        fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, 0);
    return fd;
}

Converter::~Converter() {
    if (!waited_) {
        ::kill(pid_, SIGKILL);
        wait();
    }
}

RunResult Converter::wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    waited_ = true;
    const bool exited = WIFEXITED(status);
    const bool ownOutput = outPath_ == streams_.path("stdout");
    return {exited ? WEXITSTATUS(status) : -1, exited ? 0 : WTERMSIG(status),
            ownOutput ? readFile(outPath_) : std::string(), readFile(streams_.path("stderr"))};
}

StreamedInput::StreamedInput(const TempDir& dir, std::string head, std::string block,
                             std::int64_t repeats, std::string tail)
    : name_(dir.path("streamed.fifo")), head_(std::move(head)), block_(std::move(block)),
      tail_(std::move(tail)), repeats_(repeats) {
    if (::mkfifo(name_.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make " + name_);
}

void StreamedInput::feed() {
    feeder_ = std::thread([this] {
        // A run that stops reading refuses the write (EPIPE) instead of
        // ending the test with SIGPIPE: the signal is this thread's, and
        // blocked here, it is dropped with the thread.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        const int fd = writerOf(name_);
        if (fd < 0)
            return;
        fed_ = writeEach([fd](const std::string& bytes) {
            for (std::size_t done = 0; done < bytes.size();) {
                const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return false;
                done += static_cast<std::size_t>(n);
            }
            return true;
        });
        ::close(fd);
    });
}

bool StreamedInput::wait() {
    if (feeder_.joinable())
        feeder_.join();
    return fed_;
}

} // namespace ftktest
