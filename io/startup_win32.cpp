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

} // namespace ftk
