/*
 * Closes the owned descriptor, ignoring a failure in the destructor and throwing it from close().
 */
#include "io/filedescriptor.h"

#include "io/ioerror.h"

#include "io/systemfiles.h"

#include <cerrno>

namespace ftk {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0)
        closeFile(fd_);
}

void FileDescriptor::close() {
    const int fd = fd_;
    // Given up before closing, so that the destructor does not close the same number again after a
    // throw.
    fd_ = -1;
    if (fd >= 0 && !closeFile(fd))
        throwIoError(errno);
}

} // namespace ftk
