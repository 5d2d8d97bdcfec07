/*
 * Goes through wide strings both ways, wideName going in and narrowName coming out, so that the
 * library's own narrow conversion is never used.
 */
#include "io/pathnames.h"

#include "io/widenames.h"

namespace ftk {

std::filesystem::path pathOf(const std::string& name) { return wideName(name); }

std::string nameOf(const std::filesystem::path& path) { return narrowName(path.wstring()); }

std::string genericNameOf(const std::filesystem::path& path) {
    return narrowName(path.generic_wstring());
}

} // namespace ftk
