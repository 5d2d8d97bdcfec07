// The data file read from its descriptor in large pieces, each cut where
// the scanner may stop and go on in the next one, so that pieces can be
// converted side by side.
#pragma once

#include "engine/datareader.h"

#include <cstddef>
#include <memory>

namespace ftk {

// The smallest piece that can always be cut: one that is a single run of
// token bytes is cut at a multiple of 64, with a byte left after the cut.
inline constexpr std::size_t kSmallestPieceBytes = 2 * kMaxTokenBytes;

// What a buffer for one piece of pieceBytes holds: the piece and the
// scanner's zero chunk.
constexpr std::size_t pieceBufferBytes(std::size_t pieceBytes) {
    return pieceBytes + kReaderPadding;
}

class InputPieces {
public:
    // pieceBytes is at least kSmallestPieceBytes (a smaller one is taken as that).
    InputPieces(int fd, std::size_t pieceBytes);

    // Fills buffer (pieceBufferBytes(pieceBytes)) with the next piece and
    // the zero chunk after it, and returns the piece's size. last is set on
    // the piece the input ends with (the end of the file, or a byte 26); it
    // may be empty. A piece cut anywhere else ends after a CR (and its LF)
    // where the file has one, else after a separator, else after a token
    // of 64 bytes, and at least one byte of input follows it; but a piece of
    // an input that stalls (a pipe whose writer sends nothing for now) ends
    // where the bytes read so far do, less a token that may go on or a line
    // end there: it ends right after a line end only where more input
    // follows. A refused read throws ConversionError, once the bytes read
    // before it have gone out in a piece.
    std::size_t next(unsigned char* buffer, bool& last);

private:
    std::size_t read(unsigned char* into, std::size_t room);
    std::size_t cut(const unsigned char* data, std::size_t size) const;
    static std::size_t stalledCut(const unsigned char* data, std::size_t size);

    int fd_;
    std::size_t pieceBytes_;
    // Whether the input can stall: anything but a regular file.
    bool mayStall_;
    bool ended_ = false;
    int readError_ = 0;
    // The bytes after the last cut, which begin the next piece.
    std::unique_ptr<unsigned char[]> rest_;
    std::size_t restSize_ = 0;
};

} // namespace ftk
