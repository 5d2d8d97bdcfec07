#include "io/standarderror.h"

#include "io/systemfiles.h"

#include <cerrno>

namespace ftk {

// Windows has no SIGPIPE: a pipe whose reader has gone fails the write,
// and the message is lost.
void writeToStandardError(std::string_view text) {
    const int err = errno;
    constexpr int kStandardError = 2;
    while (!text.empty()) {
        const long written = writeSome(kStandardError, text.data(), text.size());
        if (written < 0)
            break;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    errno = err;
}

} // namespace ftk
