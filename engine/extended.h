// Extended precision of our own: a 64-bit significand with round to nearest
// even after every operation, the arithmetic of the x87 at full precision,
// but the same on every compiler and processor (long double is not: it is
// plain double on MSVC, 128-bit on ARM64 Linux, and its x87 precision can be
// lowered by other code).
#pragma once

#include <cstdint>

namespace ftk {

// --- 64 x 64 -> 128-bit multiply and 128 / 64 divide -----------------------
// The only part that differs between platforms. The native versions use the
// compiler's 128-bit integer where there is one; the portable versions are
// compiled everywhere so that they can be tested against the native ones.

struct UInt128 {
    std::uint64_t high;
    std::uint64_t low;
};

UInt128 multiplyWidePortable(std::uint64_t a, std::uint64_t b);

// Quotient of n / d; the remainder goes to remainder. Needs n.high < d, so
// that the quotient fits in 64 bits.
std::uint64_t divideWidePortable(UInt128 n, std::uint64_t d, std::uint64_t& remainder);

#if defined(__SIZEOF_INT128__)
inline UInt128 multiplyWide(std::uint64_t a, std::uint64_t b)
{
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
}

inline std::uint64_t divideWide(UInt128 n, std::uint64_t d, std::uint64_t& remainder)
{
#if defined(__x86_64__)
    // One DIVQ; the generic 128-bit division would call a library routine.
    std::uint64_t quotient;
    __asm__("divq %[d]" : "=a"(quotient), "=d"(remainder) : [d] "rm"(d), "a"(n.low), "d"(n.high));
    return quotient;
#else
    const unsigned __int128 wide = (static_cast<unsigned __int128>(n.high) << 64) | n.low;
    remainder = static_cast<std::uint64_t>(wide % d);
    return static_cast<std::uint64_t>(wide / d);
#endif
}
#else
inline UInt128 multiplyWide(std::uint64_t a, std::uint64_t b) { return multiplyWidePortable(a, b); }

inline std::uint64_t divideWide(UInt128 n, std::uint64_t d, std::uint64_t& remainder)
{
    return divideWidePortable(n, d, remainder);
}
#endif

// --- the extended type --------------------------------------------------------
// A non-negative value significand x 2^(exponent - 63). The significand has
// its top bit set, so exponent is the binary exponent (2^exponent <= value <
// 2^(exponent + 1)); zero has significand 0. Signs are handled by the callers,
// which only ever work on magnitudes. The exponent is an int with no x87
// limit; callers that care about the x87 range check it.
struct Extended {
    std::uint64_t significand;
    int exponent;
};

inline constexpr int kExtendedMaxExponent = 16383; // largest x87 binary exponent

inline bool isZero(Extended x) { return x.significand == 0; }

Extended extendedFromInteger(std::uint64_t n);

// Exact; the sign of d is ignored; d must be finite.
Extended extendedFromDouble(double d);

Extended multiply(Extended a, Extended b);
Extended divide(Extended a, Extended b); // b not zero
Extended add(Extended a, Extended b);

// a + n, as in acc * 10 + digit when the digits of a number are gathered.
inline Extended addInteger(Extended a, std::uint64_t n) { return add(a, extendedFromInteger(n)); }

// Rounded to an integer, ties to even. x must be below 2^64.
std::uint64_t roundToInteger(Extended x);

// Rounded to nearest even, with subnormal results and infinity beyond the
// double range.
double toDouble(Extended x);

// Negative, zero or positive as a is below, equal to or above b.
int compare(Extended a, Extended b);

// floor(log2(x)) for x not zero.
inline int binaryExponent(Extended x) { return x.exponent; }

// 10^n rounded to nearest even, for 0 <= n <= kMaxPowerOfTen: exact up to
// 10^27, and computed from the exact 5^n for the others.
inline constexpr int kMaxPowerOfTen = 5300;
Extended powerOfTen(int n);

} // namespace ftk
