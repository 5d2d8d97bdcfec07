#include "settings/configfile.h"

#include "io/fileattributes.h"
#include "io/filedescriptor.h"
#include "io/ioerror.h"
#include "io/readwrite.h"
#include "io/replacement.h"
#include "io/systemfiles.h"

#include <cerrno>
#include <io.h>
#include <windows.h>

namespace ftk {

namespace {

// What a settings file may not be: one the user made read-only stays as it
// is, and a folder of that name is no settings file.
constexpr DWORD kNotReplaced = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY;
// The attributes a user gives a file, which its replacement takes over.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The new file takes the old one's attributes before it takes its place.
// ReplaceFileW carries them over on Windows; wine's does not, and a hidden
// init.cfg must stay hidden there too.
void keepAttributes(int fd, DWORD old) {
    FILE_BASIC_INFO info{}; // times of zero stay as they are
    info.FileAttributes =
        (old & kKeptAttributes) != 0 ? old & kKeptAttributes : FILE_ATTRIBUTE_NORMAL;
    ::SetFileInformationByHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), FileBasicInfo,
                                 &info, sizeof info);
}

// The fallback where the folder takes no new file: the old file emptied and
// written again, as it always was; false when it may not be written either.
bool writeInPlace(const std::string& path, const std::string& text) {
    FileDescriptor file(openForWriting(path, kNewFileMode));
    if (!file.isOpen())
        return false;
    if (!truncateFile(file.get()))
        throwIoError(errno, IoSide::output);
    writeAll(file.get(), text);
    if (!syncFile(file.get()))
        throwIoError(errno, IoSide::output);
    file.close();
    return true;
}

} // namespace

bool replaceConfigFile(const std::string& path, const std::string& text) {
    const DWORD attributes = attributesOf(path);
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & kNotReplaced) != 0)
        return false;
    ReplacementFile replacement(path, kNewFileMode);
    if (!replacement.created())
        return exists && replacement.error() == ERROR_ACCESS_DENIED && writeInPlace(path, text);
    if (exists)
        keepAttributes(replacement.fd(), attributes);
    writeAll(replacement.fd(), text);
    // ReplaceFileW: the old file's security and creation time carry over
    // to the new one as well.
    replacement.commit(Existing::takeOver);
    return true;
}

} // namespace ftk
