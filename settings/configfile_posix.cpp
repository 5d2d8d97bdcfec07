#include "settings/configfile.h"

#include "io/filedescriptor.h"
#include "io/ioerror.h"
#include "io/readwrite.h"
#include "io/replacement.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ftk {

namespace {

// Refusals that mean the file or its folder may not be written.
bool isPermissionError(int err) { return err == EACCES || err == EPERM || err == EROFS; }

// Mode bits that let someone write a file.
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// The settings file there now, opened for writing only to learn whether it
// may be written (nothing is truncated): fd and its facts in info, fd -1
// when there is none. false when there is one that must be left
// alone: what is no regular file (a folder, a device, a FIFO, a socket, a
// link that leads to one or round in a loop), a file whose mode bits let
// nobody write it (judged by the bits, so also for root), one this user
// may not write. O_NONBLOCK, so that a FIFO there cannot hang the save.
bool openOldForWriting(const std::string& path, int& fd, struct stat& info) {
    fd = -1;
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen())
        return errno == ENOENT;
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        (info.st_mode & kWriteBits) == 0)
        return false;
    fd = file.release();
    return true;
}

// The fallback where the folder takes no new file: the old file emptied and
// written again, as it always was.
void writeInPlace(FileDescriptor& file, const std::string& text) {
    if (::ftruncate(file.get(), 0) != 0)
        throwIoError(errno, IoSide::output);
    writeAll(file.get(), text);
    if (::fsync(file.get()) != 0)
        throwIoError(errno, IoSide::output);
    file.close();
}

} // namespace

bool replaceConfigFile(const std::string& path, const std::string& text) {
    // A symbolic link stays one: the file it leads to is replaced.
    const std::string target = followedLinks(path);

    int oldFd = -1;
    struct stat oldInfo {};
    if (!openOldForWriting(target, oldFd, oldInfo))
        return false;
    FileDescriptor old(oldFd);
    const bool keepsOld = old.isOpen();

    ReplacementFile replacement(target, keepsOld ? oldInfo.st_mode & 07777 : kNewFileMode);
    if (!replacement.created()) {
        if (keepsOld && isPermissionError(replacement.error())) {
            writeInPlace(old, text);
            return true;
        }
        return false;
    }
    if (keepsOld)
        keepOwnerAndMode(replacement.fd(), oldInfo);
    writeAll(replacement.fd(), text);
    replacement.commit(Existing::takeOver);
    return true;
}

} // namespace ftk
