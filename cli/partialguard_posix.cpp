#include "cli/partialguard.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace ftkcli {

namespace {

// The name of the unfinished output while a run writes it, for the handler
// of the signals that end the program to remove it.
std::atomic<const char*> partialOutput{nullptr};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void removePartialOutput(int signal) {
    if (const char* path = partialOutput.load())
        ::unlink(path);
    // The program then ends as the signal would have ended it.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

PartialOutputGuard::PartialOutputGuard(const std::string& path) : path_(path) {
    partialOutput = path_.c_str();
    for (int signal : kEndingSignals)
        std::signal(signal, removePartialOutput);
}

PartialOutputGuard::~PartialOutputGuard() { partialOutput = nullptr; }

} // namespace ftkcli
