// The files of a conversion: opening, creating and buffered writing through
// plain descriptors (one system call per large block, never per byte).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace ftk {

inline constexpr std::size_t kFileBlockSize = 256 * 1024;
// The data file is read in smaller blocks: each one is still in the
// processor's cache when the scanner goes through it, which pays for the
// extra system calls several times over.
inline constexpr std::size_t kReadBlockSize = 64 * 1024;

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

// Collects small pieces and hands them to the system in large blocks.
// Pieces are written straight into the block: room() gives where, commit()
// takes what was written. Every failed write throws ConversionError with
// the system's text.
class BlockWriter {
public:
    explicit BlockWriter(int fd);
    // Where the next piece of at most `bytes` bytes goes; writes out what
    // waits first when the block lacks that room.
    char* room(std::size_t bytes) {
        if (bytes > capacity_ - used_)
            makeRoom(bytes);
        return block_.get() + used_;
    }
    // The piece written at room() ends at end.
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - block_.get()); }
    // Writes the block out once it is full.
    void flushFullBlock() {
        if (used_ >= kFileBlockSize)
            flush();
    }
    void flush();
    // Writes what is left after a failure elsewhere; a second failure is
    // dropped for the first, and nothing is written again after a failed write.
    void flushAfterError() noexcept;

private:
    void makeRoom(std::size_t bytes);

    int fd_;
    bool failed_ = false;
    std::unique_ptr<char[]> block_;
    std::size_t capacity_;
    std::size_t used_ = 0;
};

// Writes every byte of data to fd; throws ConversionError on failure.
void writeAll(int fd, std::string_view data);

} // namespace ftk
