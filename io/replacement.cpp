#include "io/replacement.h"

#include "io/ioerror.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <linux/magic.h>
#include <random>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace ftk {

namespace {

// What the new file's name adds to target's: it says what the file is when
// a killed writer leaves it behind.
constexpr const char* kPartialMark = ".partial-";
constexpr int kRandomDigits = 8;
// Names taken by other writers are tried again with other digits, this
// often at most.
constexpr int kMostAttempts = 100;
// The links a name may lead through, as the system allows (SYMLOOP_MAX).
constexpr int kMostLinks = 40;

std::string randomDigits() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device source;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string digits;
    for (int i = 0; i < kRandomDigits; ++i)
        digits += kHex[digit(source)];
    return digits;
}

// ".NAME.partial-1a2b3c4d" in target's folder; NAME is cut short where the
// whole would be too long a name.
std::string partialName(const std::string& target) {
    const std::string suffix = kPartialMark + randomDigits();
    const std::size_t nameStart = target.rfind('/') + 1;
    return target.substr(0, nameStart) + "." +
           target.substr(nameStart, NAME_MAX - 1 - suffix.size()) + suffix;
}

// The new file, open for writing and listed, its name in path; -1 with
// errno when it cannot be created.
int createPartial(const std::string& target, mode_t mode, ListedPartial& listed,
                  std::string& path) {
    int fd = -1;
    for (int attempt = 0; attempt < kMostAttempts && fd < 0; ++attempt) {
        path = partialName(target);
        // The mode is given here, not set afterwards: a FAT or exFAT file
        // system refuses fchmod.
        fd = listed.create(path, [&] {
            return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
        });
        if (fd < 0 && errno != EEXIST)
            break;
    }
    return fd;
}

// The file system cannot do this kind of rename or link at all.
bool isUnsupported(int err) { return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP; }

bool isOnProc(const std::string& path) {
    struct statfs info;
    return ::statfs(folderOf(path).c_str(), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

// A rename lives in its folder: until the folder is on disk, a power cut
// may bring the old file back. A folder that takes no fsync is left as it is.
void syncFolder(const std::string& folder) {
    const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isOpen())
        throwIoError(errno, IoSide::output);
    if (::fsync(fd.get()) != 0 && !isUnsupported(errno))
        throwIoError(errno, IoSide::output);
}

} // namespace

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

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

// listed_, path_ and file_ are declared in this order: the list entry and
// the name are ready first.
ReplacementFile::ReplacementFile(const std::string& target, mode_t mode)
    : target_(target), file_(createPartial(target, mode, listed_, path_)), created_(file_.isOpen()),
      error_(created_ ? 0 : errno) {}

// Removed before it leaves the list: a signal in between only tries to
// remove it again.
ReplacementFile::~ReplacementFile() {
    if (created_ && !committed_)
        ::unlink(path_.c_str());
}

bool ReplacementFile::commit(Existing existing) {
    // On disk before the rename: renamed but unwritten, a power cut would
    // leave an empty or torn file under target's name.
    if (::fsync(file_.get()) != 0)
        throwIoError(errno, IoSide::output);
    file_.close();
    if (!putInPlace(existing))
        return false;
    committed_ = true;
    listed_.unlist();
    syncFolder(folderOf(target_));
    return true;
}

bool ReplacementFile::putInPlace(Existing existing) {
    if (existing == Existing::replace) {
        if (std::rename(path_.c_str(), target_.c_str()) != 0)
            throwIoError(errno, IoSide::output);
        return true;
    }
    // The test for a file already there and the rename are one step, so that
    // of two writers racing for a new name only one gets it.
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (!isUnsupported(errno))
        throwIoError(errno, IoSide::output);
    // No such rename here: a second name, which link never puts over a file,
    // and the first one dropped.
    if (::link(path_.c_str(), target_.c_str()) == 0) {
        ::unlink(path_.c_str());
        return true;
    }
    if (errno == EEXIST)
        return false;
    // FAT has no hard links (EPERM): the test and the rename are two steps
    // there, and a writer between them loses its file.
    if (!isUnsupported(errno) && errno != EPERM)
        throwIoError(errno, IoSide::output);
    struct stat info;
    if (::lstat(target_.c_str(), &info) == 0)
        return false;
    if (std::rename(path_.c_str(), target_.c_str()) != 0)
        throwIoError(errno, IoSide::output);
    return true;
}

} // namespace ftk
