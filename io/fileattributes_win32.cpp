/*
 * Asks Windows for a file's attributes by its wide name and tests the read-only bit.
 */
#include "io/fileattributes.h"

#include "io/widenames.h"

#include <windows.h>

namespace ftk {

unsigned long attributesOf(const std::string& name) {
    return ::GetFileAttributesW(wideName(name).c_str());
}

bool isReadOnlyFile(const std::string& name) {
    const DWORD attributes = attributesOf(name);
    // INVALID_FILE_ATTRIBUTES has every bit set: without the first test a missing file would count
    // as read-only.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

} // namespace ftk
