#include "io/partialfiles.h"

#include "io/widenames.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>
#include <windows.h>

namespace ftk {

namespace {

// The wide names of the partial files, each owned by its ListedPartial. A
// console event runs its handler on a thread of its own, which may wait
// for the mutex as any thread does.
std::mutex listMutex;
std::vector<const std::wstring*> listed;

// Ctrl+C, Ctrl+Break, the console closed, the user logging off or the
// system shutting down: each ends the program. The run's handle on a
// partial file lets others delete it (FILE_SHARE_DELETE), so it goes once
// the process has ended and closed that handle.
BOOL WINAPI removeListedAndEnd(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: break;
    default: return FALSE;
    }
    // Held to the end: no thread lists or unlists a file meanwhile.
    listMutex.lock();
    for (const std::wstring* path : listed)
        ::DeleteFileW(path->c_str());
    // Ended here with the code the system's own handler ends it with, which
    // tells the caller that the run did not finish (wine's handler ends it
    // with 0, as if it had). Ended at once, as a signal ends it on POSIX:
    // nothing is flushed by threads stopped anywhere.
    ::TerminateProcess(::GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;
}

} // namespace

void removePartialFilesOnEndingSignals() { ::SetConsoleCtrlHandler(removeListedAndEnd, TRUE); }

int ListedPartial::create(const std::string& path, const std::function<int()>& create) {
    unlist();
    path_ = path;
    wideName_ = wideName(path);
    const std::lock_guard<std::mutex> change(listMutex);
    // Room first: once the file is made, listing it must not fail.
    listed.reserve(listed.size() + 1);
    const int fd = create();
    const int err = errno;
    if (fd >= 0) {
        listed.push_back(&wideName_);
        listed_ = true;
    }
    errno = err;
    return fd;
}

void ListedPartial::unlist() {
    if (!listed_)
        return;
    const std::lock_guard<std::mutex> change(listMutex);
    listed.erase(std::find(listed.begin(), listed.end(), &wideName_));
    listed_ = false;
}

} // namespace ftk
