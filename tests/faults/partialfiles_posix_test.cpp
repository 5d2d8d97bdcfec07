// A real fault of the program while a replacement is unfinished: the
// partial file is removed first, and the program then ends with the fault's
// own signal, as it would have without the handler (a core dump where that
// is its default).

#include "io/partialfiles.h"
#include "io/replacement.h"
#include "tests/support/casename.h"
#include "tests/support/children.h"
#include "tests/support/testfiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using ftktest::TempDir;

struct FaultCase {
    const char* name;
    int signal;
    // Faults as a bug would: never returns.
    void (*fault)(const TempDir& dir);
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// A store into a page that may not be touched.
void storeIntoAProtectedPage(const TempDir&) {
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED)
        *static_cast<volatile int*>(page) = 1;
}

// A read of a mapped file's page beyond its end.
void readBeyondAMappedFile(const TempDir& dir) {
    const int fd = ::open(dir.path("empty").c_str(), O_RDWR | O_CREAT, 0600);
    void* page = ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
    if (page != MAP_FAILED)
        std::exit(*static_cast<volatile int*>(page));
}

// An exception that escapes a thread: std::terminate aborts.
void throwOutOfAThread(const TempDir&) {
    std::thread([] { throw std::runtime_error("a bug"); }).join();
}

void abortNow(const TempDir&) { std::abort(); }

class PartialFileFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(PartialFileFaultTest, IsRemovedBeforeTheFaultEndsTheProgram) {
    const FaultCase& c = GetParam();
    TempDir dir;
    const std::string outcome = ftktest::inChild([&] {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        ftk::removePartialFilesOnEndingSignals();
        const ftk::ReplacementFile output(dir.path("out.txt"), 0600);
        if (!output.created())
            return std::string("not created");
        if (ftktest::namesIn(dir.dir()).size() != 1)
            return std::string("no partial file");
        c.fault(dir);
        return std::string("no fault");
    });
    EXPECT_EQ(outcome, "killed by signal " + std::to_string(c.signal));
    for (const std::string& name : ftktest::namesIn(dir.dir()))
        EXPECT_EQ(name.find(".partial-"), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(Faults, PartialFileFaultTest,
                         testing::Values(FaultCase{"segmentationFault", SIGSEGV,
                                                   storeIntoAProtectedPage},
                                         FaultCase{"busError", SIGBUS, readBeyondAMappedFile},
                                         FaultCase{"escapedException", SIGABRT, throwOutOfAThread},
                                         FaultCase{"abort", SIGABRT, abortNow}),
                         ftktest::CaseName());

} // namespace
