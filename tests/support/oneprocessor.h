// The calling thread held to one processor, as taskset holds a process:
// what it asks of the system, and every process it starts, sees only one.
#pragma once

#ifdef __linux__
#include <cstddef>
#include <sched.h>

namespace ftktest {

// Holds the calling thread to the first processor it may run on, for as
// long as it lives; then gives back the processors it had.
class HeldToOneProcessor {
public:
    HeldToOneProcessor() {
        if (sched_getaffinity(0, sizeof saved_, &saved_) != 0)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (std::size_t cpu = 0; cpu < std::size_t{CPU_SETSIZE}; ++cpu) {
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        held_ = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~HeldToOneProcessor() {
        if (held_)
            sched_setaffinity(0, sizeof saved_, &saved_);
    }
    HeldToOneProcessor(const HeldToOneProcessor&) = delete;
    HeldToOneProcessor& operator=(const HeldToOneProcessor&) = delete;

    // Whether the thread is held (the system may refuse).
    bool held() const { return held_; }

private:
    cpu_set_t saved_;
    bool held_ = false;
};

} // namespace ftktest
#endif
