#include "io/processlimits.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <pthread.h>
#include <sys/resource.h>

namespace ftk {

namespace {

constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kStandardStreams = 3;

// The soft limit of resource, or kUnlimited.
std::size_t limitOf(int resource) {
    rlimit limit;
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kUnlimited;
    return static_cast<std::size_t>(limit.rlim_cur);
}

std::size_t leftOf(std::size_t most, std::size_t used) { return most > used ? most - used : 0; }

// The descriptors open now, as /proc/self/fd lists them (less the one the
// listing takes); where it cannot be listed, the three standard streams,
// or all of them when no descriptor was left for the listing.
std::size_t openDescriptors() {
    std::error_code error;
    std::filesystem::directory_iterator entry("/proc/self/fd", error);
    if (error)
        return error.value() == EMFILE ? kUnlimited : kStandardStreams;
    std::size_t listed = 0;
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
        ++listed;
    return listed > 0 ? listed - 1 : kStandardStreams;
}

// The bytes of the line "NAME: N kB" of /proc/self/status; 0 where it
// cannot be read.
std::size_t statusBytes(const char* name) {
    std::FILE* const status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    const std::size_t nameSize = std::strlen(name);
    char line[256];
    unsigned long kilobytes = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, name, nameSize) == 0 && line[nameSize] == ':') {
            std::sscanf(line + nameSize + 1, "%lu", &kilobytes);
            break;
        }
    }
    std::fclose(status);
    constexpr std::size_t kKilobyte = 1024;
    return static_cast<std::size_t>(kilobytes) * kKilobyte;
}

} // namespace

std::size_t openFilesLeft() {
    const std::size_t most = limitOf(RLIMIT_NOFILE);
    return most == kUnlimited ? most : leftOf(most, openDescriptors());
}

std::size_t memoryLeft() {
    // The status is read only under a limit: most runs have none.
    const std::size_t space = limitOf(RLIMIT_AS);
    const std::size_t data = limitOf(RLIMIT_DATA);
    const std::size_t spaceLeft =
        space == kUnlimited ? space : leftOf(space, statusBytes("VmSize"));
    const std::size_t dataLeft = data == kUnlimited ? data : leftOf(data, statusBytes("VmData"));
    return spaceLeft < dataLeft ? spaceLeft : dataLeft;
}

std::size_t threadStackBytes() {
    // The attributes' own stack size is the default until one is set.
    pthread_attr_t attributes;
    std::size_t stack = 0;
    std::size_t guard = 0;
    if (::pthread_attr_init(&attributes) == 0) {
        ::pthread_attr_getstacksize(&attributes, &stack);
        ::pthread_attr_getguardsize(&attributes, &guard);
        ::pthread_attr_destroy(&attributes);
    }
    return stack + guard;
}

} // namespace ftk
