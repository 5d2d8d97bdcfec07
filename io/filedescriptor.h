// Plain file descriptors, owned: closed on every way out.
#pragma once

#include <sys/types.h>

namespace ftk {

// The mode of every file the program creates: read and write for all, less
// the user's umask, as any ordinary program's output.
inline constexpr mode_t kNewFileMode = 0666;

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

} // namespace ftk
