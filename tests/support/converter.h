// The command-line converter run as a real program: its standard streams
// in files of their own, its working folder the test's, its arguments
// handed over as they are (no shell quotes them).
#pragma once

#include "tests/support/testfiles.h"

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <thread>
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

// A pipe that a run reads as its standard input (RunOptions::standardInput
// is name()), too large to hold in memory or on disk: once the run has
// started, feed() writes head, block `repeats` times and tail into it on a
// thread of its own and then closes it (a FIFO on POSIX, a named pipe on
// Windows). A write the run no longer reads ends the feeding.
class StreamedInput {
public:
    StreamedInput(const TempDir& dir, std::string head, std::string block, std::int64_t repeats,
                  std::string tail);
    StreamedInput(const StreamedInput&) = delete;
    StreamedInput& operator=(const StreamedInput&) = delete;
    ~StreamedInput() { wait(); }

    const std::string& name() const { return name_; }
    void feed();
    // Waits for the feeding to end: true when every byte went in.
    bool wait();

private:
    // Every byte in order through write (which writes a whole string), or
    // false at the first it refuses.
    template <typename Write> bool writeEach(Write write) const {
        bool ok = write(head_);
        for (std::int64_t i = 0; ok && i < repeats_; ++i)
            ok = write(block_);
        return ok && write(tail_);
    }

    std::string name_;
    void* pipe_ = nullptr; // Windows: the pipe's handle
    std::string head_, block_, tail_;
    std::int64_t repeats_;
    std::thread feeder_;
    bool fed_ = false;
};

inline RunResult runConverter(const TempDir& dir, std::vector<std::string> args,
                              const RunOptions& options = {}) {
    return Converter(dir, std::move(args), options).wait();
}

} // namespace ftktest
