// The read and write loops of every file the program reads or writes: one
// system call per large block, never per byte.
#pragma once

#include <cstddef>
#include <string_view>

namespace ftk {

// The DOS end-of-file mark: the input ends at the first such byte, and
// nothing after it is ever read.
inline constexpr unsigned char kEndOfFileMark = 26;

// What one readInput gave: its bytes, whether the input ended with them
// (the end of the file or a byte 26), and the system's error number when
// the read was refused (0 when not).
struct InputRead {
    std::size_t size = 0;
    bool ended = false;
    int error = 0;
};

// Reads what the system gives, up to room bytes, into `into`; an interrupted
// read is tried again. Bytes from a byte 26 on are not part of the input.
// A refused read returns its error instead of throwing, so that a caller
// may first use the bytes it already has.
InputRead readInput(int fd, unsigned char* into, std::size_t room);

// Writes every byte of data to fd; throws ConversionError (on the output
// side) on failure.
void writeAll(int fd, std::string_view data);

} // namespace ftk
