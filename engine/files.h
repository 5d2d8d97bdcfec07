// The files of a conversion: opening, creating and writing through plain
// descriptors (one system call per large block, never per byte).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ftk {

// Closes its descriptor when it goes out of scope, whatever the way out.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // Gives up ownership: the caller closes the descriptor.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now; throws ConversionError when the system reports a failure
    // (a delayed write error surfaces here on some file systems).
    void close();

private:
    int fd_ = -1;
};

// A descriptor open for reading, or -1 (missing, unreadable, or a folder).
int openInputFile(const std::string& path);

// A descriptor open for writing, emptied when it is a regular file, or -1
// when it cannot be created or names the file open as inputFd (any
// spelling, a symbolic or a hard link). The existing file is never
// truncated before that test.
int createOutputFile(const std::string& path, int inputFd);

// outputFd writes into the very file inputFd reads.
bool isSameFile(int inputFd, int outputFd);

// Writes every byte of data to fd; throws ConversionError on failure.
void writeAll(int fd, std::string_view data);

} // namespace ftk
