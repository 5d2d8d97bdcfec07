#include "cli/startup.h"

#include "io/widenames.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>
#include <windows.h>

#include <shellapi.h> // CommandLineToArgvW, after windows.h

namespace ftkcli {

namespace {

// The argument in the ANSI code page, or in UTF-8 where a character of it
// has no ANSI form.
std::string narrowed(const wchar_t* argument) {
    const std::wstring wide(argument);
    const int size = static_cast<int>(wide.size());
    BOOL lossy = FALSE;
    const int length = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size,
                                             nullptr, 0, nullptr, &lossy);
    if (lossy || (length <= 0 && size != 0))
        return ftk::utf8Name(wide);
    std::string ansi(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, ansi.data(), length,
                          nullptr, nullptr);
    return ansi;
}

} // namespace

void prepareStart(int& argc, char**& argv) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide != nullptr) {
        // Kept for the life of the program, as argv is.
        static std::vector<std::string> arguments;
        static std::vector<char*> pointers;
        for (int i = 0; i < count; ++i)
            arguments.push_back(narrowed(wide[i]));
        ::LocalFree(wide);
        for (std::string& argument : arguments)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        argc = count;
        argv = pointers.data();
    }
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

} // namespace ftkcli
