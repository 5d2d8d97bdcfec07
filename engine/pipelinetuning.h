// How a run is cut into pieces and spread over threads.
#pragma once

#include <cstddef>

namespace ftk {

// Large enough that a piece costs far more to convert than to hand over,
// small enough that several stay in the processor's cache.
inline constexpr std::size_t kDefaultPieceBytes = 128 * 1024;

// More threads than this gain nothing: the thread that writes the output is
// then the slower side (six, eight and ten took the same time on fifteen
// processors). Each takes its pieces' memory too: with the light curve's
// values, twelve passed 8 MB.
inline constexpr std::size_t kDefaultMostWorkers = 8;

// The records held in memory at once, all pieces together: far more than
// the pieces of usual records fill, so that they never wait for it.
inline constexpr std::size_t kDefaultOutputBytes = 4 * 1024 * 1024;

// None changes a byte of what a run writes; tests and fuzzers take tiny
// pieces and budgets so that short inputs cross many cuts and pauses.
struct PipelineTuning {
    std::size_t pieceBytes = kDefaultPieceBytes;
    // Threads beside the caller's, as far as the machine has processors for
    // them; with none, every piece is converted on the caller's thread.
    std::size_t mostWorkers = kDefaultMostWorkers;
    // The budget for the records held at once. A piece whose records fill
    // its share stops there and goes on once they are written; records so
    // long (a long comparison text) that a thread's piece cannot hold one
    // take fewer threads, down to none: then at most one record more than
    // the budget is held.
    std::size_t outputBytes = kDefaultOutputBytes;
};

} // namespace ftk
