#include "io/placement.h"

#include "io/fileattributes.h"
#include "io/ioerror.h"
#include "io/widenames.h"

#include <windows.h>

namespace ftk {

namespace {

// The rename is on disk when MoveFileExW returns.
constexpr DWORD kMoveFlags = MOVEFILE_WRITE_THROUGH;

[[noreturn]] void throwLastError() {
    throwIoError(static_cast<int>(::GetLastError()), IoSide::output);
}

bool isThere(DWORD err) { return err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS; }

} // namespace

// Symbolic links need a privilege that observers' accounts lack: a name is
// taken as it is.
std::string followedLinks(const std::string& path) { return path; }

// MOVEFILE_WRITE_THROUGH has made the rename durable already.
void syncFolderOf(const std::string&) {}

bool putInPlace(const std::string& path, const std::string& target, Existing existing) {
    if (existing != Existing::keep && isReadOnlyFile(target))
        throwIoError(ERROR_ACCESS_DENIED, IoSide::output);
    const std::wstring from = wideName(path), to = wideName(target);
    // The old file's attributes, its security and its creation time carry
    // over; where there is no old file (any more) it is a plain rename.
    if (existing == Existing::takeOver &&
        ::ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                       nullptr))
        return true;
    if (existing == Existing::takeOver && ::GetLastError() != ERROR_FILE_NOT_FOUND)
        throwLastError();
    // Without MOVEFILE_REPLACE_EXISTING the test for a file already there
    // and the rename are one step: of two writers racing for a new name
    // only one gets it.
    const DWORD replace = existing == Existing::keep ? 0 : MOVEFILE_REPLACE_EXISTING;
    if (::MoveFileExW(from.c_str(), to.c_str(), kMoveFlags | replace))
        return true;
    if (existing == Existing::keep && isThere(::GetLastError()))
        return false;
    throwLastError();
}

} // namespace ftk
