// The command-line converter run as a real program: its standard streams
// in files of their own, its working folder the test's.
#pragma once

#include "tests/support/testfiles.h"

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace clitest {

struct Result {
    int exitCode; // -1 when a signal ended the run
    int signal;   // 0 when it exited
    std::string out;
    std::string err;
};

struct RunOptions {
    // The program run (default the build's converter, FTK2ZEF_CONVERT).
    std::string program;
    // Standard input from this file (default /dev/null); standard output
    // appended to this file instead of one that Result::out is read from.
    std::string standardInput = "/dev/null";
    std::string standardOutput;
    // Run in the child just before the program starts (limits, say).
    std::function<void()> beforeStart;
};

// One run, started at once in dir.
class Converter {
public:
    Converter(const ftktest::TempDir& dir, std::vector<std::string> args,
              const RunOptions& options = {});
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter();

    pid_t pid() const { return pid_; }
    // Waits for the run to end.
    Result wait();

private:
    ftktest::TempDir streams_;
    std::string outPath_;
    pid_t pid_;
    bool waited_ = false;
};

inline Result run(const ftktest::TempDir& dir, std::vector<std::string> args,
                  const RunOptions& options = {}) {
    return Converter(dir, std::move(args), options).wait();
}

} // namespace clitest
