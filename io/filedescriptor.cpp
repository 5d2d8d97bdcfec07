#include "io/filedescriptor.h"

#include "io/ioerror.h"

#include <cerrno>
#include <unistd.h>

namespace ftk {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0)
        ::close(fd_);
}

void FileDescriptor::close() {
    const int fd = fd_;
    fd_ = -1;
    // After EINTR the descriptor is gone all the same on Linux; closing it
    // again could close one another thread has just opened.
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
        throwIoError(errno);
}

} // namespace ftk
