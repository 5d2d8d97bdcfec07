#include "engine/files.h"

#include "io/filedescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ftk {

int openInputFile(const std::string& path, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat info;
    // A folder opens for reading here but is no data file.
    const bool unknown = ::fstat(fd, &info) != 0;
    if (unknown || S_ISDIR(info.st_mode)) {
        error = unknown ? errno : EISDIR;
        ::close(fd);
        return -1;
    }
    // Read once from start to end: let the system read ahead further. Only
    // a hint; a file that takes none is read all the same.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

int createOutputFile(const std::string& path, int inputFd, int& error) {
    error = 0;
    // Opened without O_TRUNC: whether it is the input can only be told once
    // it is open, and by then truncating would already have destroyed it.
    FileDescriptor out(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, kNewFileMode));
    if (!out.isOpen()) {
        error = errno;
        return -1;
    }
    // The input itself is refused, with no system error behind the refusal.
    if (isSameFile(identityOf(inputFd), identityOf(out.get())))
        return -1;
    struct stat info;
    // Pipes and devices (a terminal, /dev/null, /dev/full) take no truncation.
    // Nor does a file just created: truncating even an empty file makes ext4
    // write the whole output out to disk when it is closed.
    if (::fstat(out.get(), &info) != 0 ||
        (S_ISREG(info.st_mode) && info.st_size != 0 && ::ftruncate(out.get(), 0) != 0)) {
        error = errno;
        return -1;
    }
    return out.release();
}

} // namespace ftk
