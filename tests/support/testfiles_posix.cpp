/*
 * Gives the tests their temporary folders, environment changes, pipes and descriptor counts
 * through POSIX calls and Linux's /proc.
 */
#include "tests/support/testfiles.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace ftktest {

const int kNoSpaceError = ENOSPC;

std::string newTempFolder() {
    // mkdtemp overwrites the six X's in place, so the string must be writable and then holds the
    // folder's real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "ftk2zef-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

void setEnvironment(const char* name, const char* value) {
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

int openDescriptorCount() {
    int count = 0;
    // The descriptor that reads this folder is counted too, so compare two counts rather than
    // trust one.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

void makePipe(int (&ends)[2]) {
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
}

} // namespace ftktest
