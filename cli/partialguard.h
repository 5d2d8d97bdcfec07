// The unfinished output of a run, removed when the program is ended from
// outside while it is written: by a signal on POSIX (partialguard_posix.cpp),
// by Ctrl+C, Ctrl+Break or the console closing on Windows
// (partialguard_win32.cpp).
#pragma once

#include <string>

namespace ftkcli {

// While it lives, an ending signal or console event removes the file at
// path first, then ends the program as it would have ended it.
class PartialOutputGuard {
public:
    explicit PartialOutputGuard(const std::string& path);
    ~PartialOutputGuard();
    PartialOutputGuard(const PartialOutputGuard&) = delete;
    PartialOutputGuard& operator=(const PartialOutputGuard&) = delete;

private:
    std::string path_;
    // The name as the wide API takes it (Windows only), made before any
    // event may need it: the handler only reads it.
    std::wstring wideName_;
};

} // namespace ftkcli
