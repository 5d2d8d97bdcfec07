#include "io/placement.h"

#include "io/fileattributes.h"
#include "io/ioerror.h"
#include "io/widenames.h"

#include <windows.h>

namespace ftk {

namespace {

// The rename is on disk when MoveFileExW returns.
constexpr DWORD kMoveFlags = MOVEFILE_WRITE_THROUGH;

// Why target could not be replaced. Windows says only "access denied" where
// another program holds the file without letting others delete it; asked
// for the right to delete it, it says that it is a sharing violation.
[[noreturn]] void throwWhyNotReplaced(const std::wstring& target) {
    DWORD err = ::GetLastError();
    if (err == ERROR_ACCESS_DENIED) {
        const HANDLE probe = ::CreateFileW(
            target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (probe != INVALID_HANDLE_VALUE)
            ::CloseHandle(probe);
        else if (::GetLastError() == ERROR_SHARING_VIOLATION)
            err = ERROR_SHARING_VIOLATION;
    }
    throwIoError(static_cast<int>(err), IoSide::output);
}

bool isThere(DWORD err) { return err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS; }

// A file another program has open for a moment (a virus scanner, an
// indexer, another run asking which file it is) cannot be replaced until
// it lets go: the rename is tried again, this often, this far apart.
constexpr int kMoveAttempts = 20;
constexpr DWORD kMoveRetryMilliseconds = 50;

bool isBusy(DWORD err) { return err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION; }

// One try at putting from in to's place; false with GetLastError's reason.
bool movedOnce(const std::wstring& from, const std::wstring& to, Existing existing) {
    // The old file's attributes, its security and its creation time carry
    // over; where there is no old file (any more) it is a plain rename.
    if (existing == Existing::takeOver) {
        if (::ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                           nullptr, nullptr))
            return true;
        if (::GetLastError() != ERROR_FILE_NOT_FOUND)
            return false;
    }
    // Without MOVEFILE_REPLACE_EXISTING the test for a file already there
    // and the rename are one step: of two writers racing for a new name
    // only one gets it.
    const DWORD replace = existing == Existing::keep ? 0 : MOVEFILE_REPLACE_EXISTING;
    return ::MoveFileExW(from.c_str(), to.c_str(), kMoveFlags | replace);
}

} // namespace

void keepOwnerAndMode(int, const struct stat&) {}

// Symbolic links need a privilege that observers' accounts lack: a name is
// taken as it is.
std::string followedLinks(const std::string& path) { return path; }

// MOVEFILE_WRITE_THROUGH has made the rename durable already.
void syncFolderOf(const std::string&) {}

bool putInPlace(const std::string& path, const std::string& target, Existing existing) {
    if (existing != Existing::keep && isReadOnlyFile(target))
        throwIoError(ERROR_ACCESS_DENIED, IoSide::output);
    const std::wstring from = wideName(path), to = wideName(target);
    for (int attempt = 1;; ++attempt) {
        if (movedOnce(from, to, existing))
            return true;
        const DWORD err = ::GetLastError();
        if (existing == Existing::keep && isThere(err))
            return false;
        if (!isBusy(err) || attempt == kMoveAttempts)
            break;
        ::Sleep(kMoveRetryMilliseconds);
    }
    throwWhyNotReplaced(to);
}

} // namespace ftk
