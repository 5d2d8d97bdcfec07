// Preloaded into a program under test (LD_PRELOAD): once the program loader
// has opened every library, and before the program itself runs, its limit
// of open files is lowered to the number in FTK2ZEF_TEST_MOST_FILES. The
// loader needs a descriptor beyond the three streams, so that a limit set
// before the program starts would keep it from starting at all.
#include <cstdlib>
#include <sys/resource.h>

namespace {

__attribute__((constructor)) void lowerTheLimitOfOpenFiles() {
    const char* most = std::getenv("FTK2ZEF_TEST_MOST_FILES");
    if (most == nullptr)
        return;
    const rlim_t files = std::strtoul(most, nullptr, 10);
    const rlimit limit{files, files};
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace
