// What the system lets this process have more of, for a run that sizes
// itself to fit: open files, and memory for its buffers and its threads'
// stacks. One interface over POSIX's limits (processlimits_posix.cpp) and
// Windows (processlimits_win32.cpp), which sets neither to speak of.
#pragma once

#include <cstddef>

namespace ftk {

// How many more files this process may open now: its limit of open files
// (ulimit -n) less those open. Windows sets no such limit to speak of
// (handles run out in the millions, the C library's descriptors at 2048):
// there, the most a size_t holds.
std::size_t openFilesLeft();

// How many more bytes this process may map now: its limits of address
// space and of data (ulimit -v, ulimit -d) less what it holds of each; the
// most a size_t holds where neither is set, as on Windows.
std::size_t memoryLeft();

// The address space a thread started with the default attributes takes for
// its stack (and its guard).
std::size_t threadStackBytes();

} // namespace ftk
