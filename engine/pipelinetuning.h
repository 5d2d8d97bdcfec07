// How a run is cut into pieces and spread over threads.
#pragma once

#include <cstddef>

namespace ftk {

// Large enough that a piece costs far more to convert than to hand over,
// small enough that several stay in the processor's cache.
inline constexpr std::size_t kDefaultPieceBytes = 128 * 1024;

// The threads take turns at reading and at writing, and every turn handed
// on wakes the others: beyond four threads the wake-ups cost more than the
// further threads gain (2 M records on fourteen processors: four threads
// 128 ms, six 134 ms, nine 156 ms, the system's time rising from 168 to
// 335 ms), while four are as fast as cat. Each takes its pieces' memory
// too.
inline constexpr std::size_t kDefaultMostWorkers = 3;

// The records held in memory at once, all pieces together: far more than
// the pieces of usual records fill, so that they never wait for it.
inline constexpr std::size_t kDefaultOutputBytes = 4 * 1024 * 1024;

// None changes a byte of what a run writes; tests and fuzzers take tiny
// pieces and budgets so that short inputs cross many cuts and pauses.
struct PipelineTuning {
    std::size_t pieceBytes = kDefaultPieceBytes;
    // Threads beside the one that takes the caller's share, as far as the
    // machine has processors for them; with none, every piece is converted
    // on the caller's thread.
    std::size_t mostWorkers = kDefaultMostWorkers;
    // The budget for the records held at once. A piece whose records fill
    // its share stops there and goes on once they are written; records so
    // long (a long comparison text) that a thread's piece cannot hold one
    // take fewer threads, down to none: then at most one record more than
    // the budget is held.
    std::size_t outputBytes = kDefaultOutputBytes;
};

} // namespace ftk
