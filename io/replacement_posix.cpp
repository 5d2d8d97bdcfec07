#include "io/placement.h"

#include "io/filedescriptor.h"
#include "io/ioerror.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace ftk {

namespace {

// The links a name may lead through, as the system allows (SYMLOOP_MAX).
constexpr int kMostLinks = 40;

// The file system cannot do this kind of rename or link at all.
bool isUnsupported(int err) { return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP; }

bool isOnProc(const std::string& path) {
    struct statfs info;
    return ::statfs(folderOf(path).c_str(), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

} // namespace

void keepOwnerAndMode(int fd, const struct stat& old) {
    struct stat now;
    if (::fstat(fd, &now) != 0)
        return;
    if (::geteuid() == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid))
        (void)!::fchown(fd, old.st_uid, old.st_gid);
    if ((now.st_mode & 07777) != (old.st_mode & 07777))
        (void)!::fchmod(fd, old.st_mode & 07777);
}

std::string followedLinks(const std::string& path) {
    std::string name = path;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat info;
        if (::lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode) || isOnProc(name))
            return name;
        std::string link(PATH_MAX, '\0');
        const ssize_t size = ::readlink(name.c_str(), link.data(), link.size());
        if (size < 0 || static_cast<std::size_t>(size) >= link.size())
            return name;
        link.resize(static_cast<std::size_t>(size));
        name = link.front() == '/' ? link : folderOf(name) + "/" + link;
    }
    return name;
}

// A rename lives in its folder: until the folder is on disk, a power cut
// may bring the old file back. A folder that takes no fsync is left as it is.
void syncFolderOf(const std::string& target) {
    const FileDescriptor fd(::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isOpen())
        throwIoError(errno, IoSide::output);
    if (::fsync(fd.get()) != 0 && !isUnsupported(errno))
        throwIoError(errno, IoSide::output);
}

bool putInPlace(const std::string& path, const std::string& target, Existing existing) {
    if (existing != Existing::keep) {
        if (std::rename(path.c_str(), target.c_str()) != 0)
            throwIoError(errno, IoSide::output);
        return true;
    }
    // The test for a file already there and the rename are one step, so that
    // of two writers racing for a new name only one gets it.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (!isUnsupported(errno))
        throwIoError(errno, IoSide::output);
    // No such rename here: a second name, which link never puts over a file,
    // and the first one dropped.
    if (::link(path.c_str(), target.c_str()) == 0) {
        ::unlink(path.c_str());
        return true;
    }
    if (errno == EEXIST)
        return false;
    // FAT has no hard links (EPERM): the test and the rename are two steps
    // there, and a writer between them loses its file.
    if (!isUnsupported(errno) && errno != EPERM)
        throwIoError(errno, IoSide::output);
    struct stat info;
    if (::lstat(target.c_str(), &info) == 0)
        return false;
    if (std::rename(path.c_str(), target.c_str()) != 0)
        throwIoError(errno, IoSide::output);
    return true;
}

} // namespace ftk
