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

// The signals whose default action ends the program, as the GNU tools
// catch them to remove their temporary files.
constexpr int kEndingSignals[] = {SIGALRM, SIGHUP,  SIGINT,  SIGPIPE,   SIGPOLL, SIGPROF, SIGQUIT,
                                  SIGTERM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGXCPU, SIGXFSZ};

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
// waits for the end the handler brings.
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
    // The program then ends as the signal would have ended it: the signal
    // is blocked until this handler returns, and then takes its default.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

} // namespace

void removePartialFilesOnEndingSignals() {
    ::sigemptyset(&caughtSignals);
    for (const int signal : kEndingSignals) {
        struct sigaction given {};
        if (::sigaction(signal, nullptr, &given) == 0 && given.sa_handler != SIG_IGN)
            ::sigaddset(&caughtSignals, signal);
    }
    struct sigaction action {};
    action.sa_handler = removeListedAndEnd;
    // One ending signal at a time on a thread; system calls go on after one
    // that did not end the program.
    action.sa_mask = caughtSignals;
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndingSignals)
        if (::sigismember(&caughtSignals, signal) == 1)
            ::sigaction(signal, &action, nullptr);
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
