/*
 * Hands names to std::filesystem and back unconverted, as a POSIX path is itself a string of
 * bytes.
 */
#include "io/pathnames.h"

namespace ftk {

std::filesystem::path pathOf(const std::string& name) { return name; }

std::string nameOf(const std::filesystem::path& path) { return path.string(); }

std::string genericNameOf(const std::filesystem::path& path) { return path.generic_string(); }

} // namespace ftk
