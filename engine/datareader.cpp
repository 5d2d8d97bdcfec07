#include "engine/datareader.h"

#include "engine/platform.h"
#include "io/ioerror.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

namespace ftk {

namespace {

constexpr unsigned char kPoint = '.';

// The first k digits (from 0 to 8) of the little-endian word w as their
// value: shifted so that the k digits end the word (the bytes
// after them fall out, zeros come in ahead of them as leading zeros), then
// added up in pairs, fours and eights with three multiplications. The
// shift is taken in two halves, so that k = 0 shifts all out with no test.
std::uint64_t eightDigitsValue(std::uint64_t w, std::size_t k) {
    const std::size_t half = 4 * (8 - k);
    w = (w << half << half) & 0x0F0F0F0F0F0F0F0FULL;
    w = (w * 2561) >> 8;
    w = ((w & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;
    return ((w & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32;
}

constexpr std::uint64_t kPowersOfTen[] = {1,      10,      100,      1000,     10000,
                                          100000, 1000000, 10000000, 100000000};
constexpr std::size_t kWordDigits = 8;

// The value of a plain token [begin, end): a sign or none, then digits with
// at most one point, at point (end when it has none). The digits before and
// after the point, each run read as one word when it is no longer than 8
// (the zero chunk after the piece leaves room to read 8 bytes from any byte
// of it). False for more than 19 digits, which 64 bits may not hold, and
// where the shortcut leaves the value open.
FTK2ZEF_ALWAYS_INLINE bool plainValue(const unsigned char* begin, const unsigned char* point,
                                      const unsigned char* end, double& value) {
    const bool negative = *begin == '-';
    const unsigned char* const whole = begin + (negative || *begin == '+' ? 1 : 0);
    const unsigned char* const fraction = point != end ? point + 1 : end;
    const auto wholeDigits = static_cast<std::size_t>(point - whole);
    const auto decimals = static_cast<std::size_t>(end - fraction);
    std::uint64_t digits;
    if (end - whole <= static_cast<std::ptrdiff_t>(kWordDigits)) {
        // Magnitudes and deviations: the whole token in one word, the point
        // squeezed out by moving the decimals down over it.
        std::uint64_t w = loadLittleEndian(whole);
        if (point != end) {
            const std::uint64_t wholeBytes = (std::uint64_t{1} << (8 * wholeDigits)) - 1;
            w = (w & wholeBytes) | (w >> 8 & ~wholeBytes);
        }
        digits = eightDigitsValue(w, wholeDigits + decimals);
    } else if (wholeDigits <= kWordDigits && decimals <= kWordDigits) {
        digits = eightDigitsValue(loadLittleEndian(whole), wholeDigits) * kPowersOfTen[decimals] +
                 eightDigitsValue(loadLittleEndian(fraction), decimals);
    } else {
        if (wholeDigits + decimals > kMaxExactDigits)
            return false;
        digits = 0;
        for (const unsigned char* p = whole; p != end; ++p) {
            const unsigned digit = static_cast<unsigned>(*p) - '0';
            digits = digit <= 9 ? digits * 10 + digit : digits; // the point adds nothing
        }
    }
    return decimalByShortcut(digits, static_cast<int>(decimals), negative, value);
}

} // namespace

// The scanner classifies the piece 64 bytes at a time into bit masks (bit
// i for byte i of the chunk): token bytes (above 32), and the one separator
// that means more than a gap, CR. Tokens and line ends are then found with
// bit operations instead of a test per byte.
void DataReader::classify(const unsigned char* chunk) {
    static_assert(kChunkBytes == kClassifiedBytes, "a chunk is classified whole");
    static_assert(kCarriageReturn <= kLastSeparator && kPoint > kLastSeparator,
                  "CR and the point share a mask, told apart by the token bytes");
    const ByteClasses classes = classifyBytes(chunk, kLastSeparator, kCarriageReturn, kPoint);
    chunk_ = chunk;
    tokenMask_ = classes.above;
    stopMask_ = classes.marks & ~classes.above;
    othersMask_ = classes.others;
    pointMask_ = classes.marks & classes.above;
}

bool operator==(const ReaderState& a, const ReaderState& b) {
    // A record held is all its numbers; else those read so far.
    const int kept = a.held ? kRecordNumbers : a.count;
    return a.headerLines == b.headerLines && a.skipping == b.skipping && a.held == b.held &&
           a.count == b.count &&
           std::memcmp(a.numbers, b.numbers,
                       sizeof a.numbers[0] * static_cast<std::size_t>(kept)) == 0;
}

// The piece has a chunk of zero bytes after its data, so the 64 bytes from
// any byte of it may be classified; zero is a separator, so no token and no
// line end is seen there.
DataReader::DataReader(const unsigned char* begin, const unsigned char* end,
                       std::vector<ReaderProblem>* problems)
    : begin_(begin), next_(begin), end_(end), problems_(problems) {}

bool DataReader::skipLine() {
    // Usually the line end follows the record's last number at once.
    const unsigned char* cr = next_;
    if (*cr != kCarriageReturn) {
        cr = static_cast<const unsigned char*>(
            std::memchr(next_, kCarriageReturn, static_cast<std::size_t>(end_ - next_)));
        if (cr == nullptr) {
            next_ = end_;
            return false;
        }
    }
    next_ = cr + 1;
    ++line_;
    if (next_ != end_ && *next_ == kLineFeed)
        ++next_;
    return true;
}

// The next token, or an empty one at the end of the piece. Inlined into
// the record loop: a call per token would cost a tenth of the run.
FTK2ZEF_ALWAYS_INLINE std::string_view DataReader::nextToken() {
    // Separators: every byte up to 32; only a CR starts a new line (a lone
    // LF is a separator like a tab).
    const unsigned char* p = next_;
    for (;;) {
        if (p >= end_) {
            next_ = end_;
            return {};
        }
        const std::size_t offset = classifyChunkOf(p);
        const std::uint64_t marks = (tokenMask_ | stopMask_) & (~std::uint64_t{0} << offset);
        if (marks == 0) {
            p = chunk_ + kChunkBytes;
            continue;
        }
        const std::size_t at = static_cast<std::size_t>(trailingZeros(marks));
        p = chunk_ + at;
        if (tokenMask_ >> at & 1)
            break;
        ++line_;
        ++p;
    }

    // The token runs to the next separator, cut after 64 bytes; the zero
    // chunk after the piece stops it at the piece's end at the latest. A
    // token cut by the edge of a chunk gets a chunk of its own, so that it
    // reads from the masks like any other; the next search goes on from
    // there.
    const unsigned char* const start = p;
    std::uint64_t separators =
        ~tokenMask_ & (~std::uint64_t{0} << static_cast<std::size_t>(p - chunk_));
    if (separators == 0 && start != chunk_) {
        classify(start);
        separators = ~tokenMask_;
    }
    static_assert(kMaxTokenBytes == kChunkBytes, "a chunk from the token's start holds its cut");
    p = separators != 0 ? chunk_ + trailingZeros(separators) : start + kMaxTokenBytes;
    next_ = p;
    return {reinterpret_cast<const char*>(start), static_cast<std::size_t>(p - start)};
}

// The next token when the masks show it whole: only gaps before it (no
// line end), and its end inside the chunk. Two bit scans, where
// nextToken would take loops and tests for all the rarer cases.
FTK2ZEF_ALWAYS_INLINE bool DataReader::tokenInChunk(std::size_t& first, std::size_t& last) {
    std::uintptr_t place =
        reinterpret_cast<std::uintptr_t>(next_) - reinterpret_cast<std::uintptr_t>(chunk_);
    if (place >= kChunkBytes) {
        // The scan has left the chunk: the next one starts here.
        if (next_ >= end_)
            return false;
        classify(next_);
        place = 0;
    }
    const std::uint64_t marks = (tokenMask_ | stopMask_) & (~std::uint64_t{0} << place);
    if (marks == 0)
        return false;
    auto start = static_cast<std::size_t>(trailingZeros(marks));
    if ((tokenMask_ >> start & 1) == 0)
        return false;
    std::uint64_t separators = ~tokenMask_ & (~std::uint64_t{0} << start);
    if (separators == 0 && start != 0) {
        // Cut by the chunk's end: a chunk of its own, from its start.
        classify(chunk_ + start);
        start = 0;
        separators = ~tokenMask_;
    }
    if (separators == 0)
        return false;
    const auto end = static_cast<std::size_t>(trailingZeros(separators));
    first = start;
    last = end;
    next_ = chunk_ + end;
    return true;
}

// The usual token, bytes first to last of the chunk, read from the masks
// alone: a sign, then digits and at most one point, and no more than 64
// bytes, so never out of range. A wanted one is converted by plainValue. False sends the token the
// full way: an exponent, a stray byte, or a value the shortcut leaves open.
FTK2ZEF_ALWAYS_INLINE bool DataReader::readPlain(std::size_t first, std::size_t last, bool wanted,
                                                 double& value) const {
    const std::size_t size = last - first;
    const unsigned char* const begin = chunk_ + first;
    std::uint64_t body = (~std::uint64_t{0} >> (kChunkBytes - size)) << first;
    if (*begin == '-' || *begin == '+')
        body &= body - 1; // the sign is its lowest byte
    const std::uint64_t points = body & pointMask_;
    if (body == 0 || (body & othersMask_) != 0 || (points & (points - 1)) != 0)
        return false;
    if (!wanted)
        return true;
    const unsigned char* const end = begin + size;
    const unsigned char* const point = points != 0 ? chunk_ + trailingZeros(points) : end;
    return plainValue(begin, point, end, value);
}

// readPlain for a token from nextToken, which may lie outside the chunk.
FTK2ZEF_ALWAYS_INLINE bool DataReader::readPlain(std::string_view token, bool wanted,
                                                 double& value) const {
    const std::uintptr_t first =
        reinterpret_cast<std::uintptr_t>(token.data()) - reinterpret_cast<std::uintptr_t>(chunk_);
    if (first >= kChunkBytes || first + token.size() > kChunkBytes)
        return false;
    return readPlain(first, first + token.size(), wanted, value);
}

namespace {

// 128 bits, bit i for byte i of a line's window: two words, the low one
// first.
struct WindowMask {
    std::uint64_t low;
    std::uint64_t high;
};

constexpr int kWordBits = 64;
constexpr int kWindowBytes = 2 * kWordBits;

WindowMask operator&(WindowMask a, WindowMask b) { return {a.low & b.low, a.high & b.high}; }
WindowMask operator|(WindowMask a, WindowMask b) { return {a.low | b.low, a.high | b.high}; }
WindowMask operator~(WindowMask a) { return {~a.low, ~a.high}; }
bool isZero(WindowMask a) { return (a.low | a.high) == 0; }

WindowMask shiftedUpByOne(WindowMask a) {
    return {a.low << 1, a.high << 1 | a.low >> (kWordBits - 1)};
}

WindowMask sum(WindowMask a, WindowMask b) {
    const std::uint64_t low = a.low + b.low;
    return {low, a.high + b.high + (low < b.low ? 1 : 0)};
}

// Bits 0 to n - 1, for n from 0 to 128.
WindowMask below(int n) {
    if (n < kWordBits)
        return {(std::uint64_t{1} << n) - 1, 0};
    return {~std::uint64_t{0},
            n == kWindowBytes ? ~std::uint64_t{0} : (std::uint64_t{1} << (n - kWordBits)) - 1};
}

bool bitAt(WindowMask a, int n) {
    return ((n < kWordBits ? a.low >> n : a.high >> (n - kWordBits)) & 1) != 0;
}

// The lowest set bit of a, which is not zero.
int lowestBit(WindowMask a) {
    return a.low != 0 ? trailingZeros(a.low) : kWordBits + trailingZeros(a.high);
}

WindowMask withoutLowestBit(WindowMask a) {
    if (a.low != 0)
        return {a.low & (a.low - 1), a.high};
    return {0, a.high & (a.high - 1)};
}

// The 64 bits of a from bit n on (n from 0 to 127), zeros past bit 127.
std::uint64_t bitsFrom(WindowMask a, int n) { return wideBitsFrom({a.high, a.low}, n); }

// The lowest set bit of a at n or above, or 128 when there is none.
int lowestBitFrom(WindowMask a, int n) {
    const WindowMask from = a & ~below(n);
    return isZero(from) ? kWindowBytes : lowestBit(from);
}

// Some token among those whose first bytes are starts holds two points of
// points. Read the starts and the points that start no token as marks in
// order: that happens exactly when a point's next mark is a point that
// starts no token. Each point's next mark is found at once by a carry:
// added just above the point to the mask of non-marks, it runs through
// them (from the low word into the high one) and stops on the next mark.
FTK2ZEF_ALWAYS_INLINE bool hasTwoPoints(WindowMask starts, WindowMask points) {
    const WindowMask inner = points & ~starts;
    const WindowMask marks = starts | inner;
    return !isZero(sum(~marks, shiftedUpByOne(points)) & marks & inner);
}

// Each byte of others (bit i for bytes[i]) is a sign that starts a token
// with more of it after: none of them a stray byte.
FTK2ZEF_ALWAYS_INLINE bool signsStartTokens(const unsigned char* bytes, WindowMask others,
                                            WindowMask starts, WindowMask tokens) {
    for (; !isZero(others); others = withoutLowestBit(others)) {
        const int at = lowestBit(others);
        if ((bytes[at] != '+' && bytes[at] != '-') || !bitAt(starts, at) || !bitAt(tokens, at + 1))
            return false;
    }
    return true;
}

} // namespace

// Of the next count tokens, none of them converted, those that lie whole
// in the chunk on the current line, checked all at once from the masks:
// each a sign and then digits with at most one point, or digits with at
// most one point. Returns how many, with next_ after the last of them;
// 0 leaves next_ where it was (and the token-by-token way finds the fault).
int DataReader::checkedInChunk(int count) {
    const std::uintptr_t place =
        reinterpret_cast<std::uintptr_t>(next_) - reinterpret_cast<std::uintptr_t>(chunk_);
    if (place >= kChunkBytes)
        return 0;
    const std::uint64_t ahead = ~std::uint64_t{0} << place;
    const std::uint64_t tokens = tokenMask_ & ahead;
    // Bytes below place are cut off, so one at place starts a token. Tokens
    // after a line end are left to the token-by-token way.
    std::uint64_t starts = tokens & ~(tokens << 1);
    const std::uint64_t stops = stopMask_ & ahead;
    if (stops != 0)
        starts &= (stops & (~stops + 1)) - 1;
    int taken = bitCount(starts);
    std::uint64_t last;
    if (taken == 0) {
        return 0;
    } else if (taken <= count) {
        last = std::uint64_t{1} << (63 - leadingZeros(starts));
    } else {
        // More tokens on the line than the record takes.
        for (int k = 1; k < count; ++k)
            starts &= starts - 1;
        last = starts & (~starts + 1);
        taken = count;
    }
    // The last one taken ends inside the chunk, or is left for the next.
    const std::uint64_t after = ~tokenMask_ & ~(last - 1);
    std::uint64_t range = ahead & (last - 1);
    if (after != 0)
        range = ahead & ((after & (~after + 1)) - 1);
    else
        --taken;
    if (taken == 0)
        return 0;
    const std::uint64_t body = tokens & range;
    const std::uint64_t first = body & ~(body << 1);
    // Bytes neither digit nor point must be signs starting a token with
    // more after them; in data there are usually none.
    if (!signsStartTokens(chunk_, {body & othersMask_, 0}, {first, 0}, {body, 0}) ||
        hasTwoPoints({first, 0}, {pointMask_ & body, 0}))
        return 0;
    next_ = chunk_ + (64 - leadingZeros(range));
    return taken;
}

// Any token the full way: converted or only checked, and refused with its
// text and line when it is no number.
void DataReader::readFully(std::string_view token, bool wanted, double& value) const {
    const ReadStatus status = wanted ? readReal(token, value) : checkReal(token);
    if (status == ReadStatus::ok)
        return;
    if (!problems_)
        throwDataError(status, token);
    problems_->push_back({status, line_, columnOf(token), std::string(token)});
    value = std::numeric_limits<double>::quiet_NaN();
}

// Only a problem needs its column: the line's start is looked for then,
// back from the token, instead of being kept up to date at every line end.
long DataReader::columnOf(std::string_view token) const {
    const auto* const at = reinterpret_cast<const unsigned char*>(token.data());
    const unsigned char* lineStart = begin_;
    if (const unsigned char* cr =
            lastByteEqual(begin_, static_cast<std::size_t>(at - begin_), kCarriageReturn)) {
        lineStart = cr + 1;
        if (*lineStart == kLineFeed)
            ++lineStart;
    }
    return static_cast<long>(at - lineStart) + 1;
}

// A record on one line of at most 128 bytes, its 13 numbers each a plain
// token: the whole line classified in one window, all its tokens checked at
// once from the masks, and only the wanted ones converted, from their
// places. False, with nothing read, for anything else (a line longer than
// the window or with fewer numbers, an exponent, a stray byte, a token cut
// at 64 bytes, the end of the piece within the window): the token-by-token
// way reads those.
bool DataReader::readLine(double (&numbers)[kRecordNumbers], unsigned wanted, RecordTokens* texts) {
    const unsigned char* const p = next_;
    // The window may run into the zero chunk after the piece, not past it.
    if (end_ - p < static_cast<std::ptrdiff_t>(kWindowBytes - kReaderPadding))
        return false;
    const ByteClasses first = classifyBytes(p, kLastSeparator, kCarriageReturn, kPoint);
    const ByteClasses second =
        classifyBytes(p + kWordBits, kLastSeparator, kCarriageReturn, kPoint);
    const WindowMask tokenBytes{first.above, second.above};
    const WindowMask marks{first.marks, second.marks};
    const WindowMask lineEnds = marks & ~tokenBytes;
    if (isZero(lineEnds))
        return false;
    const int lineEnd = lowestBit(lineEnds); // bytes after the piece are zeros, no CR
    WindowMask tokens = tokenBytes & below(lineEnd);
    // Tokens of 64 bytes or more go the token-by-token way, which cuts them;
    // so a separator ends each token here within the 64 bytes from its start.
    // Any such run in the window fills the low word or covers bytes 63 and 64.
    if (~tokens.low == 0 || (bitAt(tokens, kWordBits - 1) && bitAt(tokens, kWordBits) &&
                             leadingZeros(~tokens.low) + trailingZeros(~tokens.high) >=
                                 static_cast<int>(kMaxTokenBytes)))
        return false;
    WindowMask starts = tokens & ~shiftedUpByOne(tokens);
    const int lowStarts = bitCount(starts.low);
    const int lineStarts = lowStarts + bitCount(starts.high);
    if (lineStarts < kRecordNumbers)
        return false; // the record goes on in the next line
    // Tokens after the 13th are skipped with the rest of the line, unread.
    int recordEnd = lineEnd;
    if (lineStarts > kRecordNumbers) {
        WindowMask rest = starts;
        for (int k = 1; k < kRecordNumbers; ++k)
            rest = withoutLowestBit(rest);
        recordEnd = lowestBitFrom(~tokens, lowestBit(rest));
        const WindowMask record = below(recordEnd);
        tokens = tokens & record;
        starts = starts & record;
    }
    // Bytes neither digit nor point must be signs starting a token with
    // more after them.
    const WindowMask points = marks & tokens;
    const WindowMask others = WindowMask{first.others, second.others} & tokens;
    if (!signsStartTokens(p, others, starts, tokens) || hasTwoPoints(starts, points))
        return false;
    std::fill(std::begin(numbers), std::end(numbers), 0.0);
    const unsigned converted = texts ? wanted & ~texts->textOnly : wanted;
    for (int i = 0; (wanted >> i) != 0; ++i, starts = withoutLowestBit(starts)) {
        if ((wanted >> i & 1u) == 0)
            continue;
        const int start = lowestBit(starts);
        const std::uint64_t separators = ~bitsFrom(tokens, start);
        const int size = trailingZeros(separators);
        const int point = trailingZeros(bitsFrom(points, start) | separators); // or the end
        const unsigned char* const begin = p + start;
        const std::string_view token{reinterpret_cast<const char*>(begin),
                                     static_cast<std::size_t>(size)};
        // Every token here is plain, so one left unconverted hides no error.
        if ((converted >> i & 1u) != 0 &&
            !plainValue(begin, begin + point, begin + size, numbers[i]))
            readFully(token, true, numbers[i]);
        if (texts)
            texts->text[i] = token;
    }
    next_ = p + lineEnd;
    return true;
}

int DataReader::readNumbers(double (&numbers)[kRecordNumbers], int from, unsigned wanted,
                            RecordTokens* tokens) {
    if (from == 0 && readLine(numbers, wanted, tokens))
        return kRecordNumbers;
    if (tokens)
        std::fill(std::begin(tokens->text), std::end(tokens->text), std::string_view());
    // Columns only checked, and those not reached, hold 0. A record read
    // from its start (nearly all) clears all of them in a fixed size, which
    // the compiler writes inline instead of calling memset.
    if (from == 0)
        std::fill(std::begin(numbers), std::end(numbers), 0.0);
    else
        std::fill(numbers + from, numbers + kRecordNumbers, 0.0);
    int i = from;
    for (; i < kRecordNumbers; ++i) {
        // Past the last converted column the rest are only checked, as many
        // at once as the chunk holds.
        if ((wanted >> i) == 0) {
            for (;;) {
                const int checked = checkedInChunk(kRecordNumbers - i);
                i += checked;
                // Some checked, the rest beyond the chunk: the next chunk
                // starts where the scan stands, while that is in the piece.
                if (checked == 0 || i == kRecordNumbers || next_ >= end_)
                    break;
                classify(next_);
            }
            if (i == kRecordNumbers)
                break;
        }
        const bool isWanted = (wanted >> i & 1u) != 0;
        std::size_t first, last;
        if (tokenInChunk(first, last)) {
            if (!readPlain(first, last, isWanted, numbers[i]))
                readFully({reinterpret_cast<const char*>(chunk_ + first), last - first}, isWanted,
                          numbers[i]);
            continue;
        }
        const std::string_view token = nextToken();
        if (token.empty())
            break; // the piece has ended: the record goes on in the next
        if (!readPlain(token, isWanted, numbers[i]))
            readFully(token, isWanted, numbers[i]);
    }
    return i;
}

void DataReader::throwDataError(ReadStatus status, std::string_view token) const {
    throw ConversionError(status == ReadStatus::overflow ? kFloatingPointOverflow
                                                         : kInvalidNumericInput,
                          line_, std::string(token));
}

} // namespace ftk
