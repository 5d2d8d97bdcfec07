#include "io/partialfiles.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <unistd.h>
#include <vector>

namespace ftk {

namespace {

// The signals whose default action ends the program (signal(7): "Term" and
// "Core"), besides the real-time ones and SIGKILL, which no program can
// catch. Those whose default is to be ignored or to stop the program
// (SIGCHLD, SIGCONT, SIGURG, SIGWINCH, SIGTSTP, SIGTTIN, SIGTTOU) are left
// alone: caught, they would end it. The faults (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL) are here too, sent by kill or real: a real one still ends the
// program with its signal, after the files are gone.
constexpr int kEndingSignals[] = {
    SIGABRT,   SIGALRM, SIGBUS,  SIGFPE,  SIGHUP,  SIGILL,  SIGINT,    SIGPIPE, SIGPROF, SIGQUIT,
    SIGSEGV,   SIGSYS,  SIGTERM, SIGTRAP, SIGUSR1, SIGUSR2, SIGVTALRM, SIGXCPU, SIGXFSZ,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

// Calls each with every signal that ends the program by default and that
// a program may catch: those above and the real-time ones, whose range the
// C library tells at run time (glibc keeps the lowest few for itself).
template <typename Each> void forEachEndingSignal(const Each& each) {
    for (const int signal : kEndingSignals)
        each(signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        each(signal);
}

// Those of them caught here: blocked while a thread changes the list.
sigset_t caughtSignals;

// The names of the partial files, each owned by its ListedPartial. Threads
// change the list one at a time under the mutex; a handler cannot take a
// mutex, so it reads the list only once no thread is changing it and none
// can begin to (ending set).
std::mutex listMutex;
std::vector<const std::string*> listed;
std::atomic<int> changing{0};
std::atomic<bool> ending{false};

// While it lives, this thread may change the list: no handler runs on it
// meanwhile (the signals are blocked here), and one on another thread waits
// until it is done. Once a handler has begun, no change begins: the thread
// waits for the end the handler brings. A real fault on this thread
// meanwhile (or in the handler) finds its signal blocked, and the system
// ends the program at once, as it would without the handler.
class ListChange {
public:
    ListChange() {
        ::pthread_sigmask(SIG_BLOCK, &caughtSignals, &mask_);
        ++changing;
        if (ending) {
            --changing;
            for (;;)
                ::pause();
        }
        listMutex.lock();
    }
    ~ListChange() {
        listMutex.unlock();
        --changing;
        ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    }
    ListChange(const ListChange&) = delete;
    ListChange& operator=(const ListChange&) = delete;

private:
    sigset_t mask_;
};

void removeListedAndEnd(int signal) {
    ending = true;
    while (changing != 0) {
    }
    for (const std::string* path : listed)
        ::unlink(path->c_str());
    // The program then ends as the signal would have ended it (with a core
    // dump where that is its default): the signal is blocked until this
    // handler returns, and then takes its default. After a real fault, it
    // comes before the faulting instruction could run again.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

} // namespace

void removePartialFilesOnEndingSignals() {
    ::sigemptyset(&caughtSignals);
    forEachEndingSignal([](int signal) {
        struct sigaction given {};
        if (::sigaction(signal, nullptr, &given) == 0 && given.sa_handler != SIG_IGN)
            ::sigaddset(&caughtSignals, signal);
    });
    struct sigaction action {};
    action.sa_handler = removeListedAndEnd;
    // One ending signal at a time on a thread; system calls go on after one
    // that did not end the program.
    action.sa_mask = caughtSignals;
    action.sa_flags = SA_RESTART;
    forEachEndingSignal([&](int signal) {
        if (::sigismember(&caughtSignals, signal) == 1)
            ::sigaction(signal, &action, nullptr);
    });
}

int ListedPartial::create(const std::string& path, const std::function<int()>& create) {
    unlist();
    path_ = path;
    const ListChange change;
    // Room first: once the file is made, listing it must not fail.
    listed.reserve(listed.size() + 1);
    const int fd = create();
    const int err = errno;
    if (fd >= 0) {
        listed.push_back(&path_);
        listed_ = true;
    }
    errno = err;
    return fd;
}

void ListedPartial::unlist() {
    if (!listed_)
        return;
    const ListChange change;
    listed.erase(std::find(listed.begin(), listed.end(), &path_));
    listed_ = false;
}

} // namespace ftk
