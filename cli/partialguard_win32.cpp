#include "cli/partialguard.h"

#include "io/widenames.h"

#include <atomic>
#include <windows.h>

namespace ftkcli {

namespace {

// The wide name of the unfinished output while a run writes it.
std::atomic<const wchar_t*> partialOutput{nullptr};

// Runs on a thread of its own that the system starts for the event. The
// run's handle on the file lets others delete it (FILE_SHARE_DELETE): it
// goes once the process has ended and closed that handle.
BOOL WINAPI removePartialOutput(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: break;
    default: return FALSE;
    }
    if (const wchar_t* path = partialOutput.load())
        ::DeleteFileW(path);
    // Not handled: the system's own handler then ends the program, as the
    // event would have ended it.
    return FALSE;
}

} // namespace

PartialOutputGuard::PartialOutputGuard(const std::string& path)
    : path_(path), wideName_(ftk::wideName(path)) {
    partialOutput = wideName_.c_str();
    static const bool installed = ::SetConsoleCtrlHandler(removePartialOutput, TRUE);
    (void)installed;
}

PartialOutputGuard::~PartialOutputGuard() { partialOutput = nullptr; }

} // namespace ftkcli
