#include "tests/support/testfiles.h"

#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <windows.h>

namespace ftktest {

const int kNoSpaceError = ERROR_DISK_FULL;

namespace {

// A name taken by another folder is tried again with other digits, this
// often at most.
constexpr int kMostAttempts = 100;

} // namespace

// Windows has no mkdtemp: a random name, made only when no folder has it.
std::string newTempFolder() {
    std::random_device source;
    for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
        const std::string name = "ftk2zef-" + std::to_string(source());
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
        if (::CreateDirectoryW(dir.wstring().c_str(), nullptr))
            return dir.generic_string();
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    throw std::runtime_error("cannot create a temporary folder");
}

// An empty value removes the variable: Windows keeps no empty ones.
void setEnvironment(const char* name, const char* value) { ::_putenv_s(name, value ? value : ""); }

int openDescriptorCount() {
    DWORD count = 0;
    ::GetProcessHandleCount(::GetCurrentProcess(), &count);
    return static_cast<int>(count);
}

void makePipe(int (&ends)[2]) {
    // The size is only a hint to the system: what the pipe holds unread.
    constexpr unsigned kPipeBytes = 64 * 1024;
    if (::_pipe(ends, kPipeBytes, _O_BINARY | _O_NOINHERIT) != 0)
        throw std::runtime_error("cannot make a pipe");
}

} // namespace ftktest
