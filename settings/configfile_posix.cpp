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

    // The old file, opened for writing only to learn whether it may be
    // written (nothing is truncated); O_NONBLOCK so that a FIFO there
    // cannot hang the save.
    FileDescriptor old(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!old.isOpen() && isPermissionError(errno))
        return false;
    struct stat oldInfo {};
    const bool keepsOld = old.isOpen() && ::fstat(old.get(), &oldInfo) == 0;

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
