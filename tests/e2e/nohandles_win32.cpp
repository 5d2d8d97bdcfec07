// nohandles PROGRAM [ARGUMENTS...]: starts PROGRAM as cmd starts a window
// program on Windows, in this console but without standard handles, waits
// for it and ends with its exit code (100 when it could not be started).
// Under wine a window program started from cmd shares cmd's handles, so
// this is what shows how it answers on Windows.
#include <windows.h>

namespace {

constexpr DWORD kNotStarted = 100;

// The command line after this program's own name.
wchar_t* argumentsAfterName(wchar_t* line) {
    bool quoted = false;
    for (; *line != L'\0' && (quoted || *line != L' '); ++line)
        if (*line == L'"')
            quoted = !quoted;
    while (*line == L' ')
        ++line;
    return line;
}

} // namespace

int main() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES; // and every handle null
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, argumentsAfterName(::GetCommandLineW()), nullptr, nullptr, FALSE,
                          0, nullptr, nullptr, &startup, &process))
        return kNotStarted;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = kNotStarted;
    ::GetExitCodeProcess(process.hProcess, &code);
    return static_cast<int>(code);
}
