// The command-line converter run as a real program: its standard streams
// in files of their own, its working folder the test's, its arguments
// handed over as they are (no shell quotes them).
#pragma once

#include "tests/support/testfiles.h"

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ftktest {

struct RunResult {
    int exitCode; // -1 when a signal ended the run
    int signal;   // 0 when it exited
    std::string out;
    std::string err;
};

struct RunOptions {
    // The program run (default the build's converter, FTK2ZEF_CONVERT).
    std::string program;
    // Standard input from this file (default: the null device); standard
    // output appended to this file instead of one that RunResult::out is
    // read from.
    std::string standardInput;
    std::string standardOutput;
    // Run in the child just before the program starts (limits, say; POSIX
    // only).
    std::function<void()> beforeStart;
    // Windows: the run in a process group of its own, which Ctrl+Break
    // events can be sent to alone; or with a console of its own, whose
    // Ctrl+C reaches it alone.
    bool ownProcessGroup = false;
    bool ownConsole = false;
};

// One run, started at once in dir.
class Converter {
public:
    Converter(const TempDir& dir, std::vector<std::string> args, const RunOptions& options = {});
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter();

    pid_t pid() const { return pid_; }
    // Waits for the run to end.
    RunResult wait();

private:
    TempDir streams_;
    std::string outPath_;
    pid_t pid_;
    void* process_ = nullptr; // Windows: the process's handle
    bool waited_ = false;
};

// The FIFO at path opened for writing once a run has opened it for reading,
// or -1 when none has within `seconds`. Tried without blocking (ENXIO until
// a reader is there), so that a run that never opens it cannot hang the test.
int writerOf(const std::string& path, int seconds = 15);

inline RunResult runConverter(const TempDir& dir, std::vector<std::string> args,
                              const RunOptions& options = {}) {
    return Converter(dir, std::move(args), options).wait();
}

} // namespace ftktest
