// What differs between compilers and processors, in one place: each
// intrinsic beside the portable code it stands for, as fast_float's
// float_common.h does it. Both give the same results bit for bit. With
// FTK2ZEF_PORTABLE defined (the CMake option of that name) the portable code
// is taken everywhere, so that one build compiles and tests it on any machine.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>

// What the compiler offers; nothing of it in the portable build.
#if !defined(FTK2ZEF_PORTABLE)
#if defined(__GNUC__) // GCC and clang: the bit builtins and __BYTE_ORDER__
#define FTK2ZEF_HAS_BUILTINS 1
#endif
#if defined(__SIZEOF_INT128__)
#define FTK2ZEF_HAS_INT128 1
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define FTK2ZEF_HAS_X86_64_ASM 1
#endif
#if defined(__SSE2__)
#define FTK2ZEF_HAS_SSE2 1
#endif
#if defined(__linux__)
#define FTK2ZEF_HAS_AFFINITY 1
#endif
#if defined(__GLIBC__) // memrchr, a GNU extension (not on Windows)
#define FTK2ZEF_HAS_MEMRCHR 1
#endif
#endif

#ifdef FTK2ZEF_HAS_SSE2
#include <emmintrin.h>
#endif
#ifdef FTK2ZEF_HAS_AFFINITY
#include <sched.h>
#endif

// Inlined even where the optimiser would not: the few functions on the
// path of every token and number, where a call would show in the run.
#if defined(__GNUC__)
#define FTK2ZEF_ALWAYS_INLINE [[gnu::always_inline]] inline
#elif defined(_MSC_VER)
#define FTK2ZEF_ALWAYS_INLINE __forceinline
#else
#define FTK2ZEF_ALWAYS_INLINE inline
#endif

// Kept out of line: the rare ways beside such a path, so that their
// registers and calls stay out of its way.
#if defined(__GNUC__)
#define FTK2ZEF_NEVER_INLINE [[gnu::noinline]]
#elif defined(_MSC_VER)
#define FTK2ZEF_NEVER_INLINE __declspec(noinline)
#else
#define FTK2ZEF_NEVER_INLINE
#endif

// Every double operation must round to double, with no excess precision:
// the dates, the sums and the shortcuts of the records are double
// arithmetic, and their digits must be the same on every processor. The
// x87 keeps 64 bits where it can, and differs (in the dates of Julian
// Dates from about 10^15 on, for one): on 32-bit x86 build with
// -msse2 -mfpmath=sse, as the i686 toolchain file does.
#if FLT_EVAL_METHOD != 0
#error "double arithmetic with excess precision (FLT_EVAL_METHOD != 0): use -msse2 -mfpmath=sse"
#endif

namespace ftk {

// --- bit scans, for x not zero ------------------------------------------------

// Halves the search each step: is the top (bottom) half of what is left zero?
inline int leadingZerosPortable(std::uint64_t x) {
    int n = 0;
    for (int step = 32; step > 0; step /= 2) {
        if ((x >> (64 - step)) == 0) {
            x <<= step;
            n += step;
        }
    }
    return n;
}

inline int trailingZerosPortable(std::uint64_t x) {
    int n = 0;
    for (int step = 32; step > 0; step /= 2) {
        if ((x << (64 - step)) == 0) {
            x >>= step;
            n += step;
        }
    }
    return n;
}

inline int leadingZeros(std::uint64_t x) {
#ifdef FTK2ZEF_HAS_BUILTINS
    return __builtin_clzll(x);
#else
    return leadingZerosPortable(x);
#endif
}

inline int trailingZeros(std::uint64_t x) {
#ifdef FTK2ZEF_HAS_BUILTINS
    return __builtin_ctzll(x);
#else
    return trailingZerosPortable(x);
#endif
}

// The number of set bits, added up in pairs, nibbles and bytes, on every
// build: the processor's own count is not in every x86-64, and without it
// the builtin calls a library routine that is slower than this.
inline int bitCount(std::uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555ULL;
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
}

// --- byte order ----------------------------------------------------------------

// The 8 bytes at p as one word with p[0] in its lowest byte, whatever the
// processor's byte order.
inline std::uint64_t loadLittleEndianPortable(const unsigned char* p) {
    std::uint64_t w = 0;
    for (int i = 7; i >= 0; --i)
        w = (w << 8) | p[i];
    return w;
}

inline std::uint64_t loadLittleEndian(const unsigned char* p) {
#ifdef FTK2ZEF_HAS_BUILTINS
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    w = __builtin_bswap64(w);
#endif
    return w;
#else
    return loadLittleEndianPortable(p);
#endif
}

// --- the last byte equal to c ----------------------------------------------------

inline const unsigned char* lastByteEqualPortable(const unsigned char* begin, std::size_t size,
                                                  unsigned char c) {
    for (const unsigned char* p = begin + size; p != begin;) {
        if (*--p == c)
            return p;
    }
    return nullptr;
}

// The last of the size bytes from begin that equals c, or nullptr.
inline const unsigned char* lastByteEqual(const unsigned char* begin, std::size_t size,
                                          unsigned char c) {
#ifdef FTK2ZEF_HAS_MEMRCHR
    return static_cast<const unsigned char*>(memrchr(begin, c, size));
#else
    return lastByteEqualPortable(begin, size, c);
#endif
}

// --- the classes of 64 bytes -----------------------------------------------------

inline constexpr std::size_t kClassifiedBytes = 64;

// Which of 64 bytes are of each class the data scanner tells apart, bit i
// for byte i. Three masks, not four: the mark and the point share one, as
// the scanner's mark (CR) lies at or below the last separator and its point
// above, so that the first mask tells them apart.
struct ByteClasses {
    std::uint64_t above;  // above the last separator, from 128 up too
    std::uint64_t marks;  // equal to the mark or to the point
    std::uint64_t others; // above the last separator, neither digit nor point
};

namespace detail {

// Eight bytes at a time, their classes first in the high bit of each byte.
using Word = std::uint64_t;
inline constexpr std::size_t kWordBytes = sizeof(Word);
inline constexpr Word kOnes = 0x0101010101010101ULL;
inline constexpr Word kHighBits = 0x8080808080808080ULL;
inline constexpr Word kLowBits = 0x7f7f7f7f7f7f7f7fULL;

// High bit of each byte above last (below 128): (b | 0x80) - (last + 1)
// keeps its high bit exactly when the low seven bits are above last, and
// cannot borrow from the next byte; bytes from 128 up carry their own high
// bit.
inline Word bytesAbove(Word w, unsigned char last) {
    return (((w | kHighBits) - (last + 1u) * kOnes) | w) & kHighBits;
}

// High bit of each byte from '0' to '9': below 128, at least '0' and not
// at least ':', each tested as in bytesAbove.
inline Word digitBytes(Word w) {
    const Word atLeastZero = (w | kHighBits) - '0' * kOnes;
    const Word atLeastColon = (w | kHighBits) - ':' * kOnes;
    return atLeastZero & ~atLeastColon & ~w & kHighBits;
}

// High bit of each byte equal to c, exactly (no borrow between bytes).
inline Word bytesEqual(Word w, unsigned char c) {
    const Word diff = w ^ (c * kOnes);
    return ~(((diff & kLowBits) + kLowBits) | diff) & kHighBits;
}

// The eight high bits gathered into one byte, byte i to bit i.
inline std::uint64_t gathered(Word highBits) {
    return ((highBits >> 7) * 0x0102040810204080ULL) >> 56;
}

} // namespace detail

// The classes of the 64 bytes from p: above last (below 128), equal to
// mark or point, and above last but neither a digit nor equal to point.
FTK2ZEF_ALWAYS_INLINE ByteClasses classifyBytesPortable(const unsigned char* p, unsigned char last,
                                                        unsigned char mark, unsigned char point) {
    using namespace detail;
    std::uint64_t aboveLast = 0, marks = 0, others = 0;
    for (std::size_t i = 0; i < kClassifiedBytes; i += kWordBytes) {
        const Word w = loadLittleEndian(p + i);
        const Word pointBytes = bytesEqual(w, point);
        const Word above = bytesAbove(w, last);
        aboveLast |= gathered(above) << i;
        marks |= gathered(bytesEqual(w, mark) | pointBytes) << i;
        others |= gathered(above & ~(digitBytes(w) | pointBytes)) << i;
    }
    return {aboveLast, marks, others};
}

FTK2ZEF_ALWAYS_INLINE ByteClasses classifyBytes(const unsigned char* p, unsigned char last,
                                                unsigned char mark, unsigned char point) {
#ifdef FTK2ZEF_HAS_SSE2
    // SSE2 compares bytes as signed: with their top bits flipped, the
    // unsigned order of two bytes is the signed order. A digit is a byte
    // whose distance above '0', flipped so, is at most 9 - 128.
    const __m128i topBits = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i lastFlipped = _mm_set1_epi8(static_cast<char>(last ^ 0x80));
    const __m128i zeroToTop = _mm_set1_epi8(static_cast<char>(0x80 - '0'));
    const __m128i afterNineFlipped = _mm_set1_epi8(static_cast<char>(10 - 0x80));
    const __m128i isMark = _mm_set1_epi8(static_cast<char>(mark));
    const __m128i isPoint = _mm_set1_epi8(static_cast<char>(point));
    std::uint64_t aboveLast = 0, marks = 0, others = 0;
    for (std::size_t i = 0; i < kClassifiedBytes; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i above = _mm_cmpgt_epi8(_mm_xor_si128(x, topBits), lastFlipped);
        const __m128i pointBytes = _mm_cmpeq_epi8(x, isPoint);
        const __m128i digits = _mm_cmplt_epi8(_mm_add_epi8(x, zeroToTop), afterNineFlipped);
        const unsigned a = static_cast<unsigned>(_mm_movemask_epi8(above));
        const unsigned m = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, isMark), pointBytes)));
        const unsigned o = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_andnot_si128(_mm_or_si128(digits, pointBytes), above)));
        aboveLast |= static_cast<std::uint64_t>(a) << i;
        marks |= static_cast<std::uint64_t>(m) << i;
        others |= static_cast<std::uint64_t>(o) << i;
    }
    return {aboveLast, marks, others};
#else
    return classifyBytesPortable(p, last, mark, point);
#endif
}

// --- 64 x 64 -> 128-bit multiply and 128 / 64 divide ---------------------------

struct UInt128 {
    std::uint64_t high;
    std::uint64_t low;
};

inline UInt128 multiplyWidePortable(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kLow32 = 0xFFFFFFFFu;
    const std::uint64_t aLow = a & kLow32, aHigh = a >> 32;
    const std::uint64_t bLow = b & kLow32, bHigh = b >> 32;
    const std::uint64_t ll = aLow * bLow;
    const std::uint64_t lh = aLow * bHigh;
    const std::uint64_t hl = aHigh * bLow;
    const std::uint64_t hh = aHigh * bHigh;
    const std::uint64_t middle = (ll >> 32) + (lh & kLow32) + (hl & kLow32);
    return {hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & kLow32)};
}

inline UInt128 multiplyWide(std::uint64_t a, std::uint64_t b) {
#ifdef FTK2ZEF_HAS_INT128
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    return multiplyWidePortable(a, b);
#endif
}

// The 64 bits of x from bit n on, n from 0 to 127, zeros past its top:
// the low word shifted down, the high word's bits above it shifted in (in
// two steps, so that n = 0 shifts by 64 in none).
inline std::uint64_t wideBitsFromPortable(UInt128 x, int n) {
    if (n >= 64)
        return x.high >> (n - 64);
    return (x.low >> n) | (x.high << (63 - n) << 1);
}

inline std::uint64_t wideBitsFrom(UInt128 x, int n) {
#ifdef FTK2ZEF_HAS_INT128
    // One double-word shift and a select, without a branch.
    const unsigned __int128 wide = (static_cast<unsigned __int128>(x.high) << 64) | x.low;
    return static_cast<std::uint64_t>(wide >> n);
#else
    return wideBitsFromPortable(x, n);
#endif
}

// Quotient of n / d; the remainder goes to remainder. Needs n.high < d, so
// that the quotient fits in 64 bits.
//
// Long division in base 2^32 with the divisor normalised, two quotient
// digits each estimated from the top digits and corrected (Knuth's
// algorithm D for a 4-by-2-digit division).
inline std::uint64_t divideWidePortable(UInt128 n, std::uint64_t d, std::uint64_t& remainder) {
    constexpr std::uint64_t kLow32 = 0xFFFFFFFFu;
    const int shift = leadingZeros(d);
    d <<= shift;
    std::uint64_t high = n.high, low = n.low;
    if (shift != 0) {
        high = (high << shift) | (low >> (64 - shift));
        low <<= shift;
    }
    const std::uint64_t dHigh = d >> 32, dLow = d & kLow32;

    // One step: divides the three-digit (top:next) by d, top < d, giving a
    // 32-bit digit and leaving top - digit * d.
    auto step = [&](std::uint64_t& top, std::uint64_t next) {
        std::uint64_t q = top / dHigh;
        std::uint64_t r = top % dHigh;
        while (q > kLow32 || q * dLow > ((r << 32) | next)) {
            --q;
            r += dHigh;
            if (r > kLow32)
                break;
        }
        top = ((top << 32) | next) - q * d;
        return q;
    };

    std::uint64_t top = high;
    const std::uint64_t q1 = step(top, low >> 32);
    const std::uint64_t q0 = step(top, low & kLow32);
    remainder = top >> shift;
    return (q1 << 32) | q0;
}

inline std::uint64_t divideWide(UInt128 n, std::uint64_t d, std::uint64_t& remainder) {
#if defined(FTK2ZEF_HAS_X86_64_ASM)
    // One DIVQ; the generic 128-bit division would call a library routine.
    std::uint64_t quotient;
    __asm__("divq %[d]" : "=a"(quotient), "=d"(remainder) : [d] "rm"(d), "a"(n.low), "d"(n.high));
    return quotient;
#elif defined(FTK2ZEF_HAS_INT128)
    const unsigned __int128 wide = (static_cast<unsigned __int128>(n.high) << 64) | n.low;
    remainder = static_cast<std::uint64_t>(wide % d);
    return static_cast<std::uint64_t>(wide / d);
#else
    return divideWidePortable(n, d, remainder);
#endif
}

// --- processors -----------------------------------------------------------------

// The processors of the machine, at least 1.
inline unsigned processorsPortable() {
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
}

// The processors this process may run on: fewer than the machine's under
// taskset or a container's CPU set, where threads beyond them only take
// turns with each other.
inline unsigned processorsAvailable() {
#ifdef FTK2ZEF_HAS_AFFINITY
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return processorsPortable();
}

} // namespace ftk
