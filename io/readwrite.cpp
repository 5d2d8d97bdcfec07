#include "io/readwrite.h"

#include "io/ioerror.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace ftk {

InputRead readInput(int fd, unsigned char* into, std::size_t room) {
    for (;;) {
        const ssize_t got = ::read(fd, into, room);
        if (got > 0) {
            const auto size = static_cast<std::size_t>(got);
            const void* mark = std::memchr(into, kEndOfFileMark, size);
            if (mark == nullptr)
                return {size, false, 0};
            return {static_cast<std::size_t>(static_cast<const unsigned char*>(mark) - into), true,
                    0};
        }
        if (got == 0)
            return {0, true, 0};
        if (errno != EINTR)
            return {0, false, errno};
    }
}

void writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throwIoError(errno, IoSide::output);
        }
        // A device that takes nothing would make this loop spin forever.
        if (written == 0)
            throwIoError(EIO, IoSide::output);
        data.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace ftk
