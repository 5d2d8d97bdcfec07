// Which file a name or a descriptor stands for, so that two spellings of
// one file (a symbolic or a hard link, a descriptor's name) are told to be
// one: a run must never write into the file it reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace ftk {

struct FileIdentity {
    dev_t device;
    ino_t inode;

    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// For sets of identities (the inputs of a batch).
struct FileIdentityHash {
    std::size_t operator()(const FileIdentity& id) const {
        return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(id.inode) *
                                              0x9E3779B97F4A7C15u ^
                                          static_cast<std::uint64_t>(id.device));
    }
};

// The file fd is open on; none when the system cannot tell.
std::optional<FileIdentity> identityOf(int fd);

// The file path names once every symbolic link is followed; none when
// there is no such file.
std::optional<FileIdentity> identityOfPath(const std::string& path);

// Both are known and one file.
bool isSameFile(const std::optional<FileIdentity>& a, const std::optional<FileIdentity>& b);

} // namespace ftk
