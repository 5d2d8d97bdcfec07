#include "engine/workers.h"

#include "engine/platform.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

namespace ftk {

Workers::Workers(std::size_t threads, std::size_t jobs, std::function<void(std::size_t)> job)
    : job_(std::move(job)), done_(jobs, true) {
    try {
        for (std::size_t i = 0; i < threads; ++i)
            threads_.emplace_back(&Workers::run, this);
    } catch (const std::system_error&) {
        // Fewer threads than asked for do the same work, only slower.
    } catch (const std::bad_alloc&) {
        // The same when a thread's stack or state cannot be had: the threads
        // started so far must be kept here, as a thread left joinable while
        // its vector unwinds ends the program.
    }
}

Workers::~Workers() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    queued_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void Workers::start(std::size_t n) {
    if (threads_.empty()) {
        job_(n);
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Queued first: when the queue cannot grow, job n stays done.
        queue_.push_back(n);
        done_[n] = false;
    }
    queued_.notify_one();
}

void Workers::wait(std::size_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return done_[n]; });
}

bool Workers::waitFor(std::size_t n, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return finished_.wait_for(lock, timeout, [&] { return done_[n]; });
}

void Workers::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_)
            return;
        const std::size_t n = queue_.front();
        queue_.pop_front();
        lock.unlock();
        job_(n);
        lock.lock();
        done_[n] = true;
        finished_.notify_all();
    }
}

std::size_t workerThreads(std::size_t most) {
    // The reads and writes, on threads of their own, are about a fifth of a
    // run's processor time (the system's copies), so they are left one
    // processor in four; the rest take a thread each. Alone on one, the
    // caller converts the pieces itself instead of taking turns with a
    // thread; on two or three, the reads and writes take turns with the
    // conversions, which would otherwise leave a processor idle.
    constexpr unsigned kProcessorsPerIoShare = 4;
    const unsigned processors = processorsAvailable();
    if (processors < 2)
        return 0;
    return std::min<std::size_t>(processors - processors / kProcessorsPerIoShare, most);
}

} // namespace ftk
