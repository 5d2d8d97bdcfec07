#include "settings/configfile.h"

#include "io/filedescriptor.h"
#include "io/ioerror.h"
#include "io/readwrite.h"
#include "io/replacement.h"
#include "io/systemfiles.h"
#include "io/widenames.h"

#include <cerrno>
#include <windows.h>

namespace ftk {

namespace {

// What a settings file may not be: one the user made read-only stays as it
// is, and a folder of that name is no settings file.
constexpr DWORD kNotReplaced = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY;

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
    const DWORD attributes = ::GetFileAttributesW(wideName(path).c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & kNotReplaced) != 0)
        return false;
    ReplacementFile replacement(path, kNewFileMode);
    if (!replacement.created())
        return exists && replacement.error() == ERROR_ACCESS_DENIED && writeInPlace(path, text);
    writeAll(replacement.fd(), text);
    // ReplaceFileW: the old file's attributes (hidden, say) and its
    // security carry over to the new one.
    replacement.commit(Existing::takeOver);
    return true;
}

} // namespace ftk
