#include "io/process.h"

#include "io/systemfiles.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace ftk {

void openClosedStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // The lowest free number is this one: those below it are open. Opened
        // the other way round (as gnulib's stdopen does), the stream still
        // fails as a closed one would: output is never lost unseen.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != fd)
            ::close(opened);
    }
}

void takeCommandLine(int&, char**&) {}

std::FILE* windowProgramOutput() { return stdout; }

std::string argumentText(const std::string& argument) { return argument; }

void writeToStandardError(std::string_view text) {
    const int err = errno;
    // Held back on this thread while it writes: a pipe whose reader has
    // gone raises SIGPIPE on the writing thread, and it is taken here
    // before it could end the program.
    sigset_t brokenPipe, mask;
    ::sigemptyset(&brokenPipe);
    ::sigaddset(&brokenPipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &brokenPipe, &mask);
    while (!text.empty()) {
        const long written = writeSome(STDERR_FILENO, text.data(), text.size());
        if (written < 0) {
            if (errno == EPIPE) {
                const timespec now{};
                ::sigtimedwait(&brokenPipe, nullptr, &now);
            }
            break;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    errno = err;
}

} // namespace ftk
