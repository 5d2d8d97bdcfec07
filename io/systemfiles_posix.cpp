#include "io/systemfiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ftk {

const char* const kFolderSeparators = "/";

int openForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info;
    // A folder opens for reading here but is no file to read.
    const bool unknown = ::fstat(fd, &info) != 0;
    if (unknown || S_ISDIR(info.st_mode)) {
        const int err = unknown ? errno : EISDIR;
        ::close(fd);
        errno = err;
        return -1;
    }
    // Read once from start to end: let the system read ahead further. Only
    // a hint; a file that takes none is read all the same.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

int openRegularFileForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info;
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int openForWriting(const std::string& path, mode_t mode) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, mode);
}

int createNewFile(const std::string& path, mode_t mode) {
    // The mode is given here, not set afterwards: a FAT or exFAT file
    // system refuses fchmod.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
}

int openExistingForWriting(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

bool statusOfPath(const std::string& path, bool followLinks, struct stat& info) {
    return (followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) == 0;
}

bool isAlreadyThere(int err) { return err == EEXIST; }

long readSome(int fd, void* into, std::size_t room) {
    for (;;) {
        const ssize_t got = ::read(fd, into, room);
        if (got >= 0 || errno != EINTR)
            return static_cast<long>(got);
    }
}

long writeSome(int fd, const void* data, std::size_t size) {
    for (;;) {
        const ssize_t written = ::write(fd, data, size);
        // A device that takes nothing would make the caller's loop spin
        // forever.
        if (written == 0 && size != 0) {
            errno = EIO;
            return -1;
        }
        if (written >= 0 || errno != EINTR)
            return static_cast<long>(written);
    }
}

bool readWouldWait(int fd) {
    // A writer gone, or a descriptor refused, is reported by the read itself.
    pollfd ready{fd, POLLIN, 0};
    for (;;) {
        const int got = ::poll(&ready, 1, 0);
        if (got >= 0 || errno != EINTR)
            return got == 0;
    }
}

bool closeFile(int fd) {
    // After EINTR the descriptor is gone all the same on Linux; closing it
    // again could close one another thread has just opened.
    return ::close(fd) == 0 || errno == EINTR;
}

std::int64_t regularFileSize(int fd) {
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return info.st_size;
}

bool truncateFile(int fd) { return ::ftruncate(fd, 0) == 0; }

bool syncFile(int fd) { return ::fsync(fd) == 0; }

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

PathKind pathKind(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return PathKind::none;
    if (S_ISREG(info.st_mode))
        return PathKind::regularFile;
    return S_ISDIR(info.st_mode) ? PathKind::folder : PathKind::other;
}

std::string systemErrorText(int err) { return std::strerror(err); }

} // namespace ftk
