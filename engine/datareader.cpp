#include "datareader.h"

#include "files.h"
#include "ioerror.h"
#include "realtext.h"

#include <cerrno>
#include <string>
#include <unistd.h>

namespace ftk {

namespace {

constexpr unsigned char kCarriageReturn = '\r';
constexpr unsigned char kLineFeed = '\n';

} // namespace

DataReader::DataReader(int fd)
    : fd_(fd), block_(new unsigned char[kFileBlockSize]), next_(block_.get()), end_(block_.get()) {}

bool DataReader::fill() {
    if (ended_)
        return false;
    for (;;) {
        const ssize_t got = ::read(fd_, block_.get(), kFileBlockSize);
        if (got > 0) {
            next_ = block_.get();
            end_ = next_ + got;
            return true;
        }
        if (got == 0) {
            endInput();
            return false;
        }
        if (errno != EINTR)
            throwIoError(errno);
    }
}

void DataReader::skipLine() {
    for (;;) {
        if (next_ == end_ && !fill())
            return;
        const unsigned char* p = next_;
        const unsigned char* const end = end_;
        while (p != end && *p != kCarriageReturn && *p != kEndOfInput)
            ++p;
        next_ = p;
        if (p == end)
            continue;
        if (*p == kEndOfInput) {
            endInput();
            return;
        }
        ++next_;
        ++line_;
        // The LF of a CR LF may wait in the next block.
        if (next_ == end_ && !fill())
            return;
        if (*next_ == kLineFeed)
            ++next_;
        return;
    }
}

void DataReader::readRecord(double (&numbers)[kRecordNumbers]) {
    for (double& number : numbers)
        number = readNumber();
    skipLine();
}

double DataReader::readNumber() {
    // Separators: every byte up to 32 but the end-of-input mark; only a CR
    // starts a new line (a lone LF is a separator like a tab).
    for (;;) {
        if (next_ == end_ && !fill())
            return 0;
        const unsigned char c = *next_;
        if (c > kLastSeparator)
            break;
        if (c == kEndOfInput) {
            endInput();
            return 0;
        }
        if (c == kCarriageReturn)
            ++line_;
        ++next_;
    }

    const unsigned char* const start = next_;
    const unsigned char* const limit =
        static_cast<std::size_t>(end_ - start) > kMaxTokenBytes ? start + kMaxTokenBytes : end_;
    const unsigned char* p = start;
    while (p != limit && *p > kLastSeparator)
        ++p;
    next_ = p;
    std::string_view token(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p - start));
    if (p == end_ && token.size() < kMaxTokenBytes)
        token = tokenAcrossBlocks(token);

    double value;
    switch (readReal(token, value)) {
    case ReadStatus::ok:
        return value;
    case ReadStatus::notANumber:
        throw ConversionError(kInvalidNumericInput, line_, std::string(token));
    case ReadStatus::overflow:
        break;
    }
    throw ConversionError(kFloatingPointOverflow, line_, std::string(token));
}

// The token so far is the tail of the block; copy it before the block is
// refilled and take the rest (up to the 64-byte cut) from what follows.
std::string_view DataReader::tokenAcrossBlocks(std::string_view head) {
    std::size_t size = head.copy(token_, head.size());
    while (size < kMaxTokenBytes) {
        if (next_ == end_ && !fill())
            break;
        const unsigned char c = *next_;
        if (c <= kLastSeparator)
            break;
        token_[size++] = static_cast<char>(c);
        ++next_;
    }
    return {token_, size};
}

} // namespace ftk
