// The fast way to the value of a short decimal token, the same double as
// the extended arithmetic gives: inline, as the scanner uses it for every
// number it converts.
#pragma once

#include "engine/platform.h" // double arithmetic without excess precision

#include <cstdint>
#include <cstring>

namespace ftk {

namespace detail {

// The most decimals the shortcut takes: 10^22 is the largest power of ten
// that is a double exactly.
inline constexpr int kMaxShortcutPower = 22;

struct ShortcutPowers {
    double ten[kMaxShortcutPower + 1];
    std::uint64_t five[kMaxShortcutPower + 1];
};

constexpr ShortcutPowers makeShortcutPowers() {
    ShortcutPowers p{};
    p.ten[0] = 1.0;
    p.five[0] = 1;
    for (int i = 1; i <= kMaxShortcutPower; ++i) {
        p.ten[i] = p.ten[i - 1] * 10.0; // exact: 5^i < 2^53
        p.five[i] = p.five[i - 1] * 5;
    }
    return p;
}

inline constexpr ShortcutPowers kShortcutPowers = makeShortcutPowers();

// The shortcut for more decimals than the division alone takes (below),
// no exponent, acc < 2^53 and m up to 22 decimals: true with the double
// division's quotient where it is the extended path's value. Let
//   q   = acc / 10^m        the exact quotient
//   q_d = Q 2^E             its double (qd), 2^52 <= Q < 2^53
//   t   = (q - q_d) / 2^E   where q lies from q_d, in units of q_d's last bit
// Both 10^m (5^m < 2^53) and acc are doubles exactly, so the division
// rounds once, correctly: |t| <= 1/2.
//
// 1. Where the paths part. The extended path rounds q to 64 bits, then to
//    53. Where Q is not 2^52, q lies in the binade of q_d, whose 64-bit
//    unit is 2^(E-11), and every midpoint between two doubles there,
//    (2K + 1) 2^(E-1) for an integer K, is a 64-bit value. The 64-bit value rounds to q_d
//    unless it is the midpoint next to q, which needs q within half a
//    64-bit unit of it:
//      1/2 - |t| <= 2^-12
//    (At the bottom of a binade, Q = 2^52, the unit below is smaller: the
//    extended path decides.)
// 2. t in integers. With s = -(E + m), at least 1 (q < 2^53 / 10^m puts
//    E at -3m or below):
//      R = t 5^m = acc 2^s - Q 5^m
//    is an integer, and
//      |R| <= 5^m / 2 < 2^51   (5^22 < 2^52)
//    so R is the difference of acc 2^s and Q 5^m in wrapping 64-bit
//    arithmetic (acc 2^s wraps to 0 from s = 64 on).
// 3. The test. q's distance from the midpoint, in units of 2^E / (2 5^m):
//      fromHalf = |2|R| - 5^m| = 5^m (1 - 2|t|)
//    and q_d is taken only where
//      fromHalf 2^10 > 5^m,   that is   1/2 - |t| > 2^-11
//    twice the distance step 1 needs, clear of every boundary.
//
// Checked in tests/numeric/shortcut_test.cpp by
//   Shortcuts.QuotientsNextToAMidpointAsExtended
//     the quotients a few units of 1 / (2 5^m) from a midpoint, where the
//     paths part, for 5 to 22 decimals in every binade
//   Shortcuts.QuotientsOfEveryLengthAndDecimalCountAsExtended
//     digits of every length for every count of decimals, the quotients
//     next to a power of two, where Q is 2^52, and exact ones
//   Shortcuts.SameAsExtendedOnHalfwayCases
//     tokens whose 64-bit quotient is a midpoint, and their neighbours
inline bool quotientShortcut(std::uint64_t acc, int m, double& result) {
    constexpr std::uint64_t kHidden = std::uint64_t{1} << 52;
    const double qd = static_cast<double>(acc) / kShortcutPowers.ten[m];
    std::uint64_t bits;
    std::memcpy(&bits, &qd, sizeof bits);
    const std::uint64_t significand = (bits & (kHidden - 1)) | kHidden;
    if (significand == kHidden)
        return false; // at the bottom of a binade the ulp below is smaller
    const int e = static_cast<int>(bits >> 52) - 1075;
    const int s = -(e + m);
    const std::uint64_t five = kShortcutPowers.five[m];
    const std::uint64_t shifted = s < 64 ? acc << s : 0;
    const auto r = static_cast<std::int64_t>(shifted - significand * five);
    const std::uint64_t twiceR = 2 * static_cast<std::uint64_t>(r < 0 ? -r : r);
    const std::uint64_t fromHalf = twiceR > five ? twiceR - five : five - twiceR;
    if ((fromHalf << 10) <= five)
        return false;
    result = qd;
    return true;
}

// Up to this many decimals the double division alone is the extended
// path's value, with no test. Let q = acc / 10^m lie in the binade of the
// doubles K 2^E (2^52 <= K < 2^53), and
//   M = (2K + 1) 2^(E-1)
// the midpoint between K 2^E and (K + 1) 2^E next to it.
//
// 1. As in quotientShortcut, the extended path rounds q to 64 bits and
//    then to 53, and parts from the division's one rounding only where the
//    first lands on M, that is where
//      0 < |q - M| <= 2^(E-12)   (half a 64-bit unit)
//    and M's rounding to even then goes the other way from q.
// 2. q < 2^53 / 10^m puts E at -3m or below, so
//      q - M = N 2^(E-1) / 5^m,   N = acc 2^(1-E-m) - (2K + 1) 5^m
//    with N odd: acc 2^(1-E-m) is even, (2K + 1) 5^m odd.
// 3. Up to 4 decimals 5^m < 2^11, so
//      |q - M| >= 2^(E-1) / 5^m > 2^(E-12)
//    and the paths never part.
// 4. With 5 decimals (5^5 < 2^12) only N = 1 or -1 is near enough. But
//    acc 2^(1-E-m) is a multiple of 4 and 5^m is 1 modulo 4, so
//      N = -(2K + 1)   modulo 4
//    N = 1 (q above M) comes with K odd: M rounds up to K + 1, as q does;
//    N = -1 (q below M) with K even: M rounds down to K, as q does.
// So up to 5 decimals the paths never part: Julian Dates of 5 decimals
// take this way. From 6 on they do: 5^6 > 3 x 2^11 brings N = 3 near
// enough, with K even, where M rounds down and q up.
//
// Checked by Shortcuts.QuotientsNextToAMidpointAsExtended
// (tests/numeric/shortcut_test.cpp): of the quotients nearest to a
// midpoint in every binade, none with 5 decimals parts from the division,
// and some with each count from 6 to 22 do.
inline constexpr int kMaxUntestedDecimals = 5;

} // namespace detail

// The value readReal gives a token of at most 19 digits, no exponent and
// `decimals` of the digits after the point, whose digits read as the integer
// digits; negated when negative. False, with value untouched, where only the
// extended arithmetic can tell.
inline bool decimalByShortcut(std::uint64_t digits, int decimals, bool negative, double& value) {
    constexpr std::uint64_t kExactInDouble = std::uint64_t{1} << 53;
    double magnitude;
    if (digits < kExactInDouble &&
        static_cast<unsigned>(decimals) <= static_cast<unsigned>(detail::kMaxUntestedDecimals)) {
        // The usual token, in one test: zero digits give zero, and no
        // decimals a division by 1, exact as the extended value is. Below
        // 2^53 the digits convert as a signed integer, one instruction.
        magnitude = static_cast<double>(static_cast<std::int64_t>(digits)) /
                    detail::kShortcutPowers.ten[decimals];
    } else if (digits == 0) {
        magnitude = 0.0;
    } else if (digits >= kExactInDouble || decimals < 0 || decimals > detail::kMaxShortcutPower ||
               !detail::quotientShortcut(digits, decimals, magnitude)) {
        return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace ftk
