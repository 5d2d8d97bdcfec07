/*
 * Identifies a file by the device and inode that fstat or stat reports; any failure gives no
 * identity, which isSameFile never takes for a match.
 */
#include "io/fileidentity.h"

#include <sys/stat.h>

namespace ftk {

namespace {

FileIdentity identityIn(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

} // namespace

std::optional<FileIdentity> identityOf(int fd) {
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return identityIn(info);
}

std::optional<FileIdentity> identityOfPath(const std::string& path) {
    struct stat info;
    // stat follows symbolic links where lstat would identify the link itself.
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return identityIn(info);
}

} // namespace ftk
