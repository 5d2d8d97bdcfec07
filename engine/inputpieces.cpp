#include "engine/inputpieces.h"

#include "engine/platform.h"
#include "io/ioerror.h"
#include "io/readwrite.h"
#include "io/systemfiles.h"

#include <algorithm>
#include <cstring>

namespace ftk {

InputPieces::InputPieces(int fd, std::size_t pieceBytes)
    : fd_(fd), pieceBytes_(std::max(pieceBytes, kSmallestPieceBytes)),
      mayStall_(regularFileSize(fd) < 0), rest_(new unsigned char[pieceBytes_]) {}

std::size_t InputPieces::next(unsigned char* buffer, bool& last) {
    if (readError_ != 0)
        throwIoError(readError_, IoSide::input);
    std::memcpy(buffer, rest_.get(), restSize_);
    std::size_t size = restSize_;
    restSize_ = 0;
    bool stalled = false;
    while (size < pieceBytes_ && !ended_ && readError_ == 0) {
        // What was read goes out before a read that waits for more, so that
        // the records it completes are written while the input stalls.
        if (mayStall_ && stalledCut(buffer, size) > 0 && readWouldWait(fd_)) {
            stalled = true;
            break;
        }
        size += read(buffer + size, pieceBytes_ - size);
    }
    last = ended_;
    std::size_t end = size;
    if (!ended_) {
        end = stalled ? stalledCut(buffer, size) : cut(buffer, size);
        // A read refused before there is anything to cut: what little was
        // read ends no record.
        if (end == 0)
            throwIoError(readError_, IoSide::input);
        restSize_ = size - end;
        std::memcpy(rest_.get(), buffer + end, restSize_);
    }
    std::memset(buffer + end, 0, kReaderPadding);
    return end;
}

// Reads what the system gives, up to room bytes. A refused read is kept for
// the next piece, so that the bytes before it are still converted.
std::size_t InputPieces::read(unsigned char* into, std::size_t room) {
    const InputRead got = readInput(fd_, into, room);
    ended_ = got.ended;
    readError_ = got.error;
    return got.size;
}

// Where to end a piece of size bytes that more input follows, or 0. After a
// CR (and its LF, so that the line end stays whole), the usual place: a
// record never goes on past its line end, and the next one starts there.
// Failing that, after a separator, and failing that at a multiple of 64
// bytes: the whole piece is one run of token bytes, which the scanner cuts
// into tokens of 64 from its start (the last cut was a separator or another
// such multiple). Each leaves a byte after the cut, so that a piece never
// ends where the input might.
std::size_t InputPieces::cut(const unsigned char* data, std::size_t size) const {
    constexpr std::size_t kAfter = 2; // room for the LF of the CR, and one byte more
    if (size <= kAfter)
        return 0;
    if (const unsigned char* cr = lastByteEqual(data, size - kAfter, kCarriageReturn)) {
        std::size_t end = static_cast<std::size_t>(cr - data) + 1;
        if (data[end] == kLineFeed)
            ++end;
        return end;
    }
    // No CR there, so no separator can be the LF of one.
    for (std::size_t i = size - kAfter; i-- > 0;) {
        if (data[i] <= kLastSeparator)
            return i + 1;
    }
    return (size - kAfter) / kMaxTokenBytes * kMaxTokenBytes;
}

// Where to end the size bytes of a stalled input, or 0. A line end that
// ends them begins the next piece: its CR may yet get its LF, and a record
// of zeros whose line ends there is the blank tail only where the input
// ends there, which is not known yet. A token run that ends them may go
// on, so the piece ends where its last token of 64 bytes does (the scanner
// cuts a run into tokens of 64 from its start).
std::size_t InputPieces::stalledCut(const unsigned char* data, std::size_t size) {
    if (size > 0 && data[size - 1] == kCarriageReturn)
        return size - 1;
    if (size > 1 && data[size - 1] == kLineFeed && data[size - 2] == kCarriageReturn)
        return size - 2;
    std::size_t runStart = size;
    while (runStart > 0 && data[runStart - 1] > kLastSeparator)
        --runStart;
    return runStart + (size - runStart) / kMaxTokenBytes * kMaxTokenBytes;
}

} // namespace ftk
