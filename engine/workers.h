// A few threads that run numbered jobs while the caller goes on, for the
// parts of a conversion (or of a batch) that do not depend on each other.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ftk {

class Workers {
public:
    // Up to `threads` threads for jobs 0 .. jobs-1; job(n) must not throw.
    // With no thread to be had (none asked for, or a process limit), each
    // job runs in start() on the caller's thread.
    Workers(std::size_t threads, std::size_t jobs, std::function<void(std::size_t)> job);
    // Waits for the jobs already running; those not yet begun never run.
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Runs job n once more. It must not be waiting or running already.
    // Throws std::bad_alloc, with job n not started, when it cannot be queued.
    void start(std::size_t n);
    // Blocks until the last start of job n has run.
    void wait(std::size_t n);
    // The same for at most timeout; whether job n has run.
    bool waitFor(std::size_t n, std::chrono::milliseconds timeout);

private:
    void run();

    std::function<void(std::size_t)> job_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable finished_;
    std::deque<std::size_t> queue_;
    std::vector<bool> done_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// The threads worth starting to convert a run's pieces beside the threads
// that read and write them: three for every four processors the process
// may run on (one for each of two or three), up to `most`, and none when
// it has only one.
std::size_t workerThreads(std::size_t most);

} // namespace ftk
