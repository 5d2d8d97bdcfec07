#include "datareader.h"

#include "files.h"
#include "ioerror.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <unistd.h>

namespace ftk {

namespace {

constexpr unsigned char kCarriageReturn = '\r';
constexpr unsigned char kLineFeed = '\n';

// The scanner looks at eight bytes at once. Every byte of a word is
// classified exactly (no false hits from borrows), so the first marked byte
// of a mask is the byte the byte-by-byte rule would stop at.
using Word = std::uint64_t;
constexpr std::size_t kWordBytes = sizeof(Word);
constexpr Word kOnes = 0x0101010101010101ULL;
constexpr Word kHighBits = 0x8080808080808080ULL;
constexpr Word kLowBits = 0x7f7f7f7f7f7f7f7fULL;

Word loadWord(const unsigned char* p) {
    Word w;
    std::memcpy(&w, p, kWordBytes);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    w = __builtin_bswap64(w);
#endif
    return w;
}

// High bit of each byte above 32: (b | 0x80) - 33 keeps its high bit
// exactly when the low seven bits are 33 or more, and cannot borrow from
// the next byte; bytes from 128 up carry their own high bit.
Word tokenBytes(Word w) { return (((w | kHighBits) - 33 * kOnes) | w) & kHighBits; }

// High bit of each byte equal to c.
Word bytesEqual(Word w, unsigned char c) {
    const Word diff = w ^ (c * kOnes);
    return ~(((diff & kLowBits) + kLowBits) | diff) & kHighBits;
}

// Index of the first marked byte of a non-zero mask.
std::size_t firstMarked(Word mask) { return static_cast<std::size_t>(__builtin_ctzll(mask)) / 8; }

} // namespace

// The block has a word of zero bytes after its data, so a word may always
// be loaded; zero is a separator, so no token and no line end is seen there.
DataReader::DataReader(int fd)
    : fd_(fd), block_(new unsigned char[kFileBlockSize + kWordBytes]), next_(block_.get()),
      end_(block_.get()) {}

bool DataReader::fill() {
    if (ended_)
        return false;
    for (;;) {
        const ssize_t got = ::read(fd_, block_.get(), kFileBlockSize);
        if (got > 0) {
            next_ = block_.get();
            end_ = next_ + got;
            std::memset(block_.get() + got, 0, kWordBytes);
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
        // Usually the line end follows the record's last number at once.
        const unsigned char* p = next_;
        if (*p != kCarriageReturn) {
            const std::size_t size = static_cast<std::size_t>(end_ - p);
            const void* cr = std::memchr(p, kCarriageReturn, size);
            const std::size_t searched =
                cr ? static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - p) : size;
            if (std::memchr(p, kEndOfInput, searched)) {
                endInput();
                return;
            }
            if (!cr) {
                next_ = end_;
                continue;
            }
            p = static_cast<const unsigned char*>(cr);
        }
        next_ = p + 1;
        ++line_;
        // The LF of a CR LF may wait in the next block.
        if (next_ == end_ && !fill())
            return;
        if (*next_ == kLineFeed)
            ++next_;
        return;
    }
}

// The next token, or an empty one once the input has ended. Inlined into
// the record loop: a call per token would cost a tenth of the run.
[[gnu::always_inline]] inline std::string_view DataReader::nextToken() {
    // Separators: every byte up to 32 but the end-of-input mark; only a CR
    // starts a new line (a lone LF is a separator like a tab). Words of
    // plain separators are passed over whole.
    const unsigned char* p = next_;
    for (;;) {
        if (p >= end_) {
            next_ = end_;
            if (!fill())
                return {};
            p = next_;
        }
        const Word w = loadWord(p);
        const Word tokens = tokenBytes(w);
        const Word stops = tokens | bytesEqual(w, kCarriageReturn) | bytesEqual(w, kEndOfInput);
        if (stops == 0) {
            p += kWordBytes;
            continue;
        }
        p += firstMarked(stops);
        // The lowest mark tells the kind of byte without loading it again.
        if (tokens & stops & (~stops + 1))
            break;
        if (*p == kEndOfInput) {
            endInput();
            return {};
        }
        ++line_;
        ++p;
    }

    // The token runs to the next separator, cut after 64 bytes; the zero
    // word after the block stops it at the block's end at the latest.
    const unsigned char* const start = p;
    for (;;) {
        const Word separators = ~tokenBytes(loadWord(p)) & kHighBits;
        if (separators != 0) {
            p += firstMarked(separators);
            break;
        }
        p += kWordBytes;
        if (static_cast<std::size_t>(p - start) >= kMaxTokenBytes)
            break;
    }
    if (static_cast<std::size_t>(p - start) > kMaxTokenBytes)
        p = start + kMaxTokenBytes;
    next_ = p;
    std::string_view token(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p - start));
    if (p == end_ && token.size() < kMaxTokenBytes)
        return tokenAcrossBlocks(token);
    return token;
}

void DataReader::readRecord(double (&numbers)[kRecordNumbers], unsigned wanted) {
    for (int i = 0; i < kRecordNumbers; ++i) {
        const std::string_view token = nextToken();
        if (token.empty()) {
            // The input has ended: so do all the numbers still missing.
            for (; i < kRecordNumbers; ++i)
                numbers[i] = 0;
            break;
        }
        numbers[i] = 0;
        const ReadStatus status =
            (wanted >> i & 1u) != 0 ? readReal(token, numbers[i]) : checkReal(token);
        if (status != ReadStatus::ok)
            throwDataError(status, token);
    }
    skipLine();
}

void DataReader::throwDataError(ReadStatus status, std::string_view token) const {
    throw ConversionError(status == ReadStatus::overflow ? kFloatingPointOverflow
                                                         : kInvalidNumericInput,
                          line_, std::string(token));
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
