#include "io/startup.h"

#include <cerrno>
#include <fcntl.h>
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

} // namespace ftk
