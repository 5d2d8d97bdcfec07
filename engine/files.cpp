#include "engine/files.h"

#include "io/filedescriptor.h"
#include "io/fileidentity.h"
#include "io/systemfiles.h"

#include <cerrno>

namespace ftk {

int openInputFile(const std::string& path, int& error) {
    const int fd = openForReading(path);
    if (fd < 0)
        error = errno;
    return fd;
}

int createOutputFile(const std::string& path, int inputFd, int& error) {
    error = 0;
    // Opened without truncating: whether it is the input can only be told
    // once it is open, and by then truncating would already have destroyed
    // it. (On Windows the input's sharing refuses the open itself.)
    FileDescriptor out(openForWriting(path, kNewFileMode));
    if (!out.isOpen()) {
        error = errno;
        return -1;
    }
    // The input itself is refused, with no system error behind the refusal.
    if (isSameFile(identityOf(inputFd), identityOf(out.get())))
        return -1;
    // Pipes and devices (a terminal, /dev/null, /dev/full) take no truncation.
    // Nor does a file just created: truncating even an empty file makes ext4
    // write the whole output out to disk when it is closed.
    if (regularFileSize(out.get()) > 0 && !truncateFile(out.get())) {
        error = errno;
        return -1;
    }
    return out.release();
}

} // namespace ftk
