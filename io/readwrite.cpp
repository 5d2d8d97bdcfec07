/*
 * Reads one block at a time, cutting it at the end-of-file mark, and writes until nothing is left.
 * A refused read is returned as an error number, a refused write thrown.
 */
#include "io/readwrite.h"

#include "io/ioerror.h"

#include "io/systemfiles.h"

#include <cerrno>
#include <cstring>

namespace ftk {

InputRead readInput(int fd, unsigned char* into, std::size_t room) {
    const long got = readSome(fd, into, room);
    if (got < 0)
        return {0, false, errno};
    if (got == 0)
        return {0, true, 0};
    const auto size = static_cast<std::size_t>(got);
    // With 10 bytes read and a byte 26 at index 4, the result is size 4 and ended; the mark itself
    // is not counted.
    const void* mark = std::memchr(into, kEndOfFileMark, size);
    if (mark == nullptr)
        return {size, false, 0};
    return {static_cast<std::size_t>(static_cast<const unsigned char*>(mark) - into), true, 0};
}

void writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const long written = writeSome(fd, data.data(), data.size());
        if (written < 0)
            throwIoError(errno, IoSide::output);
        // The system may take only part: after 60 of 100 bytes, the loop goes on with the
        // remaining 40.
        data.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace ftk
