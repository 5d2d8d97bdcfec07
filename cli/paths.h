// The names of the files the command line writes beside its inputs and
// outputs, and whether two names are one file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ftkcli {

// The output of input in dir: its name with its last extension replaced by
// ".txt".
std::string outputPathFor(const std::string& input, const std::string& dir);

// The light curve's picture beside output: its extension replaced by ".svg".
std::string plotPathBeside(const std::string& output);

// Which file a name leads to: the same for every name of one file (any
// spelling, a symbolic or a hard link).
struct FileIdentity {
    std::uint64_t device;
    std::uint64_t inode;
    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
};

struct FileIdentityHash {
    std::size_t operator()(const FileIdentity& id) const {
        return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15u ^ id.device);
    }
};

// The identity of the existing file path leads to; none when there is none.
std::optional<FileIdentity> identityOf(const std::string& path);

// Both name one existing file.
bool namesSameFile(const std::string& a, const std::string& b);

} // namespace ftkcli
