#include "io/fileidentity.h"

#include "io/widenames.h"

#include <io.h>
#include <windows.h>

namespace ftk {

namespace {

// The C library's st_ino is always 0 on Windows: the file index is asked
// of the system.
std::optional<FileIdentity> identityOfHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

} // namespace

std::optional<FileIdentity> identityOf(int fd) {
    return identityOfHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
}

// Opened for nothing but a look, whatever others hold it with; a folder
// opens only with FILE_FLAG_BACKUP_SEMANTICS.
std::optional<FileIdentity> identityOfPath(const std::string& path) {
    const HANDLE handle = ::CreateFileW(
        wideName(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const std::optional<FileIdentity> identity = identityOfHandle(handle);
    if (handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(handle);
    return identity;
}

} // namespace ftk
