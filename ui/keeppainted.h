// A long piece of work that leaves the windows painted: it runs on a thread
// of its own while this thread goes on drawing the windows afresh whenever
// the window system asks (a box that just closed, a window moved across).
#pragma once

#include <functional>

namespace ftk {

// Runs work and returns when it is done. Meanwhile the event loop handles
// everything but the user's input, which waits until work is done, as it
// would if work ran here. An exception thrown by work is thrown here.
void runKeepingWindowsPainted(const std::function<void()>& work);

} // namespace ftk
