#include "io/startup.h"

#include "io/widenames.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>
#include <windows.h>

#include <shellapi.h> // CommandLineToArgvW, after windows.h

namespace ftk {

// A stream the caller left without a handle is opened on NUL: no file the
// program opens takes its number.
void openClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::_get_osfhandle(fd) == -1) {
            const int opened = ::_open("NUL", fd == 0 ? _O_WRONLY : _O_RDONLY);
            if (opened >= 0 && opened != fd) {
                ::_dup2(opened, fd);
                ::_close(opened);
            }
        }
        ::_setmode(fd, _O_BINARY);
    }
}

void takeCommandLine(int& argc, char**& argv) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr)
        return;
    // Kept for the life of the program, as argv is.
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    for (int i = 0; i < count; ++i)
        arguments.push_back(narrowName(wide[i]));
    ::LocalFree(wide);
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    argc = count;
    argv = pointers.data();
}

namespace {

// A stream that goes to a file or a pipe, as a shell's redirection made it.
bool isRedirected(DWORD stream) {
    const DWORD type = ::GetFileType(::GetStdHandle(stream));
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

} // namespace

std::FILE* windowProgramOutput() {
    if (isRedirected(STD_OUTPUT_HANDLE))
        return stdout;
    // Refused with ERROR_ACCESS_DENIED where this process has a console
    // already (under wine it shares its parent's), which serves as well.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::GetLastError() != ERROR_ACCESS_DENIED)
        return stdout;
    // stdout itself cannot be reopened: the C library refuses a stream that
    // started without a handle.
    const HANDLE console =
        ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return stdout;
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(console), _O_TEXT);
    std::FILE* const stream = fd < 0 ? nullptr : ::_fdopen(fd, "w");
    return stream != nullptr ? stream : stdout;
}

} // namespace ftk
