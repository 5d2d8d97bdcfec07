#include "io/systemfiles.h"

#include "io/fileattributes.h"
#include "io/widenames.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace ftk {

const char* const kFolderSeparators = "/\\";

namespace {

// What every file the program holds allows others: reading, not writing.
constexpr DWORD kOthersMayRead = FILE_SHARE_READ;
// The most one ReadFile or WriteFile takes: its count is 32 bits.
constexpr std::size_t kMostPerCall = 1u << 30;

// The last error into errno, where the callers look for it; -1.
int failed() {
    errno = static_cast<int>(::GetLastError());
    return -1;
}

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// The C library's descriptor for handle, in binary mode; -1 (the handle
// closed) when its table is full.
int descriptorOf(HANDLE handle, int flags) {
    if (handle == INVALID_HANDLE_VALUE)
        return failed();
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        errno = ERROR_TOO_MANY_OPEN_FILES;
    }
    return fd;
}

HANDLE created(const std::string& path, DWORD access, DWORD sharing, DWORD disposition,
               DWORD flags) {
    return ::CreateFileW(wideName(path).c_str(), access, sharing, nullptr, disposition, flags,
                         nullptr);
}

} // namespace

// A folder is refused by CreateFileW itself (ERROR_ACCESS_DENIED): it opens
// only with FILE_FLAG_BACKUP_SEMANTICS.
int openForReading(const std::string& path) {
    return descriptorOf(created(path, GENERIC_READ, kOthersMayRead, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN),
                        _O_RDONLY);
}

// Opening a file on Windows never waits: only what is no file on a disk
// (a device, a pipe) is refused here.
int openRegularFileForReading(const std::string& path) {
    const int fd = openForReading(path);
    if (fd >= 0 && regularFileSize(fd) < 0) {
        ::_close(fd);
        errno = ERROR_ACCESS_DENIED;
        return -1;
    }
    return fd;
}

// Windows has no mode bits to give; a file's attributes carry over where a
// replacement takes an old file's place (ReplaceFileW).
int openForWriting(const std::string& path, mode_t) {
    if (isReadOnlyFile(path)) {
        errno = ERROR_ACCESS_DENIED;
        return -1;
    }
    return descriptorOf(
        created(path, GENERIC_WRITE, kOthersMayRead, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL),
        _O_WRONLY);
}

// Others may also delete the new file while it is written: the handler of
// Ctrl+C and of a closed console removes it while this handle is open.
int createNewFile(const std::string& path, mode_t) {
    return descriptorOf(created(path, GENERIC_WRITE, kOthersMayRead | FILE_SHARE_DELETE, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL),
                        _O_WRONLY);
}

int openExistingForWriting(const std::string& path) {
    if (isReadOnlyFile(path)) {
        errno = ERROR_ACCESS_DENIED;
        return -1;
    }
    return descriptorOf(
        created(path, GENERIC_WRITE, kOthersMayRead, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL),
        _O_WRONLY);
}

// Asked of a handle opened for nothing but a look, as pathKind does: the C
// library's stat takes no wide name and knows no devices (NUL, CON).
bool statusOfPath(const std::string& path, bool, struct stat& info) {
    const HANDLE handle = created(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (handle == INVALID_HANDLE_VALUE) {
        failed();
        return false;
    }
    info = {};
    const DWORD type = ::GetFileType(handle);
    BY_HANDLE_FILE_INFORMATION file;
    if (type == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &file)) {
        const bool folder = (file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const bool readOnly = (file.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
        info.st_mode = (folder ? S_IFDIR : S_IFREG) | S_IREAD | (readOnly ? 0 : S_IWRITE);
        info.st_size =
            static_cast<off_t>((std::uint64_t{file.nFileSizeHigh} << 32) | file.nFileSizeLow);
        info.st_nlink = static_cast<short>(file.nNumberOfLinks);
    } else {
        info.st_mode = (type == FILE_TYPE_PIPE ? S_IFIFO : S_IFCHR) | S_IREAD | S_IWRITE;
    }
    ::CloseHandle(handle);
    return true;
}

bool isAlreadyThere(int err) { return err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS; }

long readSome(int fd, void* into, std::size_t room) {
    DWORD got = 0;
    const DWORD asked = static_cast<DWORD>(room < kMostPerCall ? room : kMostPerCall);
    if (::ReadFile(handleOf(fd), into, asked, &got, nullptr))
        return static_cast<long>(got);
    // A pipe whose writer has closed it is at its end.
    if (::GetLastError() == ERROR_BROKEN_PIPE)
        return 0;
    return failed();
}

long writeSome(int fd, const void* data, std::size_t size) {
    DWORD written = 0;
    const DWORD asked = static_cast<DWORD>(size < kMostPerCall ? size : kMostPerCall);
    if (!::WriteFile(handleOf(fd), data, asked, &written, nullptr))
        return failed();
    // A device that takes nothing would make the caller's loop spin forever.
    if (written == 0 && size != 0) {
        errno = ERROR_WRITE_FAULT;
        return -1;
    }
    return static_cast<long>(written);
}

// Only a pipe is asked: a disk file never waits, and a console's handle is
// ready for its mouse and focus events too. A pipe whose writer is gone
// fails the peek; its read then finds the end.
bool readWouldWait(int fd) {
    const HANDLE handle = handleOf(fd);
    DWORD available = 0;
    return ::GetFileType(handle) == FILE_TYPE_PIPE &&
           ::PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) && available == 0;
}

bool closeFile(int fd) {
    if (::_close(fd) == 0)
        return true;
    errno = static_cast<int>(_doserrno);
    return false;
}

std::int64_t regularFileSize(int fd) {
    const HANDLE handle = handleOf(fd);
    LARGE_INTEGER size;
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileSizeEx(handle, &size))
        return -1;
    return size.QuadPart;
}

bool truncateFile(int fd) {
    const HANDLE handle = handleOf(fd);
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle)) {
        failed();
        return false;
    }
    return true;
}

bool syncFile(int fd) {
    if (::FlushFileBuffers(handleOf(fd)))
        return true;
    failed();
    return false;
}

bool removeFile(const std::string& path) {
    if (::DeleteFileW(wideName(path).c_str()))
        return true;
    failed();
    return false;
}

// Opened for nothing but a look, whatever others hold it with: a file on a
// disk is a regular file or a folder; a link, a device (NUL, CON) or a pipe
// is neither.
PathKind pathKind(const std::string& path) {
    const HANDLE handle =
        created(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == INVALID_HANDLE_VALUE)
        return PathKind::none;
    BY_HANDLE_FILE_INFORMATION info;
    PathKind kind = PathKind::other;
    if (::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info)) {
        const DWORD attributes = info.dwFileAttributes;
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
            kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::folder
                                                                : PathKind::regularFile;
    }
    ::CloseHandle(handle);
    return kind;
}

// The errors a user meets on files, in the words of the errno the C library
// maps each to (as strerror gives them on every system), so that a message
// reads the same on Windows as on Linux; a sharing or lock violation, which
// POSIX has not, in words of its own; any other in the system's words.
std::string systemErrorText(int err) {
    switch (err) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE: return "No such file or directory";
    case ERROR_FILENAME_EXCED_RANGE: return "File name too long";
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return "Permission denied";
    case ERROR_TOO_MANY_OPEN_FILES: return "Too many open files";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "No space left on device";
    case ERROR_SHARING_VIOLATION: return "sharing violation";
    case ERROR_LOCK_VIOLATION: return "lock violation";
    default: break;
    }
    char* text = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(err), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
        reinterpret_cast<char*>(&text), 0, nullptr);
    std::string words =
        length != 0 ? std::string(text, length) : "system error " + std::to_string(err);
    ::LocalFree(text);
    // The system's sentence ends in a full stop and a line end; a message
    // goes on after it.
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.' ||
                              words.back() == ' '))
        words.pop_back();
    return words;
}

} // namespace ftk
