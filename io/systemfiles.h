// The system's file calls, one interface over POSIX (systemfiles_posix.cpp)
// and Win32 (systemfiles_win32.cpp). Descriptors are the C library's ints on
// both; on Windows each stands for a HANDLE opened through the wide API, so
// that nothing translates line ends. Names are bytes on POSIX and UTF-8 on
// Windows. A call that fails leaves the system's error number in errno:
// errno's own on POSIX, GetLastError's code on Windows (the numbers of the
// "I/O error" texts there).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace ftk {

// The characters that end a folder's part of a name.
extern const char* const kFolderSeparators;

// An existing file open for reading; others may read it, not write it, while
// it is open (on Windows: the sharing; POSIX has none). A folder is refused.
// -1 on failure.
int openForReading(const std::string& path);

// An existing regular file open for reading, opened without waiting: a
// FIFO without a writer opens at once (and is then refused). -1 when it
// cannot be opened or is no regular file.
int openRegularFileForReading(const std::string& path);

// A file open for writing, created with mode (less the umask) when it is
// missing and never truncated; others may read it, not write it. -1 on
// failure.
int openForWriting(const std::string& path, mode_t mode);

// A new file open for writing, only when no file has that name; -1 on
// failure, isAlreadyThere(errno) when the name was taken.
int createNewFile(const std::string& path, mode_t mode);
bool isAlreadyThere(int err);

// The bytes read (0 at the end of the input) or written, -1 on failure. An
// interrupted call is made again; a write that takes nothing is a failure.
long readSome(int fd, void* into, std::size_t room);
long writeSome(int fd, const void* data, std::size_t size);

// Whether a read of fd would now wait for its writer: a pipe, a FIFO or a
// terminal (on Windows a pipe) that holds no byte yet and whose writer is
// still there. False for anything else, and when it cannot be told.
bool readWouldWait(int fd);

// Closes fd; false on failure (fd is closed all the same).
bool closeFile(int fd);

// The size of the regular file fd is open on; -1 for anything else (a pipe,
// a terminal, a device).
std::int64_t regularFileSize(int fd);

// Empties the file fd is open on; false on failure.
bool truncateFile(int fd);

// The written bytes on disk; false on failure.
bool syncFile(int fd);

bool removeFile(const std::string& path);

// An existing file open for writing, neither created nor truncated (a
// device, a FIFO: what is written as it is); -1 on failure.
int openExistingForWriting(const std::string& path);

// The status of the file path names, a symbolic link in its last part
// followed or not; false on failure. (Windows: the C library's status,
// asked by the wide name; there are no links to follow.)
bool statusOfPath(const std::string& path, bool followLinks, struct stat& info);

// What a name stands for, a symbolic link in its last part not followed:
// nothing, a regular file, a folder, or anything else (a link, a device, a
// FIFO).
enum class PathKind { none, regularFile, folder, other };
PathKind pathKind(const std::string& path);

// The system's own words for error number err, for a message.
std::string systemErrorText(int err);

} // namespace ftk
