// Which file a name or a descriptor stands for, so that two spellings of
// one file (a symbolic or a hard link, a descriptor's name, another letter
// case on Windows) are told to be one: a run must never write into the file
// it reads. POSIX: the device and the inode; Windows: the volume's serial
// number and the file index on it (asked with the system's file calls, in
// systemfiles_posix.cpp and systemfiles_win32.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ftk {

struct FileIdentity {
    std::uint64_t device;
    std::uint64_t inode;

    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// For sets of identities (the inputs of a batch).
struct FileIdentityHash {
    std::size_t operator()(const FileIdentity& id) const {
        return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15u ^ id.device);
    }
};

// The file fd is open on; none when the system cannot tell (a pipe, a
// console on Windows).
std::optional<FileIdentity> identityOf(int fd);

// The file path names once every symbolic link is followed; none when
// there is no such file.
std::optional<FileIdentity> identityOfPath(const std::string& path);

// Both are known and one file.
inline bool isSameFile(const std::optional<FileIdentity>& a, const std::optional<FileIdentity>& b) {
    return a && b && *a == *b;
}

// Both descriptors are open on one file.
inline bool isSameFile(int a, int b) { return isSameFile(identityOf(a), identityOf(b)); }

} // namespace ftk
