#include "io/standarderror.h"

#include "io/systemfiles.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace ftk {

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
