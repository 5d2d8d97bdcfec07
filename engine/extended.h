// Extended precision of our own: a 64-bit significand with round to nearest
// even after every operation, the arithmetic of the x87 at full precision,
// whose roundings fix the digits of every record. long double is that type
// only where it is the x87's 80-bit format. Elsewhere it rounds at other
// places: on ARM64 (and s390x) Linux it is a 128-bit quad with a 113-bit
// significand, on 32-bit ARM plain double. So the engine does the x87's
// roundings itself, in 64-bit integers, and gives the same bits on every
// processor.
#pragma once

#include "engine/platform.h"

#include <cstdint>
#include <cstring>

namespace ftk {

// 128 / 64 division by a divisor known in advance (Moller and Granlund,
// "Improved division by invariant integers", 2011): with the reciprocal
// floor((2^128 - 1) / d) - 2^64 it takes two multiplies instead of a
// division. d must have its top bit set, and n.high < d.
inline std::uint64_t reciprocalOf(std::uint64_t d) {
    std::uint64_t unused;
    return divideWide({~d, ~std::uint64_t{0}}, d, unused);
}

inline std::uint64_t divideByReciprocal(UInt128 n, std::uint64_t d, std::uint64_t reciprocal,
                                        std::uint64_t& remainder) {
    const UInt128 p = multiplyWide(reciprocal, n.high);
    const std::uint64_t low = p.low + n.low;
    std::uint64_t q = p.high + n.high + (low < p.low ? 1 : 0) + 1;
    std::uint64_t r = n.low - q * d;
    if (r > low) { // the estimate was one too big
        --q;
        r += d;
    }
    if (r >= d) { // rarely, one too small
        ++q;
        r -= d;
    }
    remainder = r;
    return q;
}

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

inline Extended extendedFromInteger(std::uint64_t n);

// Exact; the sign of d is ignored; d must be finite.
inline Extended extendedFromDouble(double d);

inline Extended multiply(Extended a, Extended b);
// The plain quotient, b not zero: the reference divideByPowerOfTen is
// checked against.
inline Extended divide(Extended a, Extended b);
// a / 10^n, the same as divide(a, powerOfTen(n)) but faster.
inline Extended divideByPowerOfTen(Extended a, int n);
Extended add(Extended a, Extended b);

// a + n, as in acc * 10 + digit when the digits of a number are gathered.
inline Extended addInteger(Extended a, std::uint64_t n) { return add(a, extendedFromInteger(n)); }

// Rounded to an integer, ties to even. x must be below 2^64.
inline std::uint64_t roundToInteger(Extended x);

// Rounded to nearest even, with subnormal results and infinity beyond the
// double range.
inline double toDouble(Extended x);

// Negative, zero or positive as a is below, equal to or above b.
int compare(Extended a, Extended b);

// floor(log2(x)) for x not zero.
inline int binaryExponent(Extended x) { return x.exponent; }

// 10^n rounded to nearest even, for 0 <= n <= kMaxPowerOfTen: exact up to
// 10^27, and computed from the exact 5^n for the others. The largest is
// enough for every quotient of a gathered number inside the x87 range by a
// power of ten that does not certainly give zero in a double.
inline constexpr int kMaxPowerOfTen = 5300;
inline Extended powerOfTen(int n);

// --- inline definitions of the operations on the per-number path -------------

namespace detail {

inline constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// The significand rounded up by one unit when roundUp is set, carrying into
// the exponent when the significand was all ones.
inline Extended roundedUp(std::uint64_t significand, int exponent, bool roundUp) {
    if (!roundUp)
        return {significand, exponent};
    if (significand == ~std::uint64_t{0})
        return {kTopBit, exponent + 1};
    return {significand + 1, exponent};
}

// Round to nearest even given the bits below the significand: rest holds
// them left-aligned (its top bit weighs half a unit); sticky says that
// further nonzero bits lie below rest.
inline bool roundsUp(std::uint64_t significand, std::uint64_t rest, bool sticky) {
    if (rest > kTopBit || (rest == kTopBit && sticky))
        return true;
    return rest == kTopBit && (significand & 1) != 0;
}

struct PowerOfTenEntry {
    Extended value;
    std::uint64_t reciprocal; // of value.significand
};

// 10^n for 0 <= n <= kMaxPowerOfTen.
const PowerOfTenEntry& powerOfTenEntry(int n);

// a / b, the 128 / 64 division done by divideWide(n, d, remainder).
template <class DivideWide> Extended quotient(Extended a, Extended b, DivideWide divideWide) {
    if (isZero(a))
        return {0, 0};
    // Shift the dividend so that the quotient has exactly 64 bits: by 63
    // when a's significand is at least b's (ratio in [1, 2)), else by 64.
    const bool atLeast = a.significand >= b.significand;
    const UInt128 n =
        atLeast ? UInt128{a.significand >> 1, a.significand << 63} : UInt128{a.significand, 0};
    std::uint64_t r;
    const std::uint64_t q = divideWide(n, b.significand, r);
    const int exponent = a.exponent - b.exponent - (atLeast ? 0 : 1);
    // r / d against one half, without overflowing 2r.
    const std::uint64_t d = b.significand;
    const bool up = r > d - r || (r == d - r && (q & 1) != 0);
    return roundedUp(q, exponent, up);
}

} // namespace detail

inline Extended extendedFromInteger(std::uint64_t n) {
    if (n == 0)
        return {0, 0};
    const int zeros = leadingZeros(n);
    return {n << zeros, 63 - zeros};
}

inline Extended extendedFromDouble(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0) { // zero or subnormal: fraction x 2^-1074
        Extended x = extendedFromInteger(fraction);
        x.exponent -= 1074;
        return x;
    }
    return {((std::uint64_t{1} << 52) | fraction) << 11, biased - 1023};
}

inline Extended multiply(Extended a, Extended b) {
    if (isZero(a) || isZero(b))
        return {0, 0};
    const UInt128 p = multiplyWide(a.significand, b.significand);
    // p lies in [2^126, 2^128): keep its top 64 bits.
    if ((p.high & detail::kTopBit) != 0)
        return detail::roundedUp(p.high, a.exponent + b.exponent + 1,
                                 detail::roundsUp(p.high, p.low, false));
    const std::uint64_t significand = (p.high << 1) | (p.low >> 63);
    return detail::roundedUp(significand, a.exponent + b.exponent,
                             detail::roundsUp(significand, p.low << 1, false));
}

inline Extended divide(Extended a, Extended b) {
    return detail::quotient(
        a, b, [](UInt128 n, std::uint64_t d, std::uint64_t& r) { return divideWide(n, d, r); });
}

inline Extended divideByPowerOfTen(Extended a, int n) {
    const detail::PowerOfTenEntry& p = detail::powerOfTenEntry(n);
    return detail::quotient(a, p.value, [&p](UInt128 x, std::uint64_t d, std::uint64_t& r) {
        return divideByReciprocal(x, d, p.reciprocal, r);
    });
}

inline std::uint64_t roundToInteger(Extended x) {
    if (isZero(x) || x.exponent < -1)
        return 0; // below one half
    if (x.exponent >= 63)
        return x.significand << (x.exponent - 63); // already whole
    const int fractionBits = 63 - x.exponent;      // 1 .. 64
    if (fractionBits == 64)                        // in [1/2, 1): only exactly one half goes to 0
        return x.significand == detail::kTopBit ? 0 : 1;
    const std::uint64_t whole = x.significand >> fractionBits;
    const std::uint64_t rest = x.significand << (64 - fractionBits);
    return whole + (detail::roundsUp(whole, rest, false) ? 1 : 0);
}

inline double toDouble(Extended x) {
    constexpr std::uint64_t kInfinityBits = std::uint64_t{0x7FF} << 52;
    std::uint64_t bits;
    if (isZero(x)) {
        bits = 0;
    } else if (x.exponent > 1023) {
        bits = kInfinityBits;
    } else if (x.exponent >= -1022) {
        const std::uint64_t kept = x.significand >> 11;
        const std::uint64_t rounded =
            kept + (detail::roundsUp(kept, x.significand << 53, false) ? 1 : 0);
        // Adding the 53-bit significand (with its leading one) to the biased
        // exponent less one carries a rounding overflow into the exponent.
        bits = (static_cast<std::uint64_t>(x.exponent + 1022) << 52) + rounded;
        if (bits >= kInfinityBits)
            bits = kInfinityBits;
    } else {
        // Subnormal: count in units of 2^-1074; a result of 2^52 units is the
        // smallest normal number, which the same bits spell.
        const int shift = -1011 - x.exponent; // 12 or more
        if (shift > 64)
            bits = 0;
        else if (shift == 64)
            bits = x.significand > detail::kTopBit ? 1 : 0;
        else {
            const std::uint64_t kept = x.significand >> shift;
            bits = kept + (detail::roundsUp(kept, x.significand << (64 - shift), false) ? 1 : 0);
        }
    }
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

inline Extended powerOfTen(int n) { return detail::powerOfTenEntry(n).value; }

} // namespace ftk
