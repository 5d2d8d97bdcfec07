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
// no exponent, acc < 2^53 and acc / 10^m with m up to 22.
//
// Both 10^m (5^m < 2^53) and acc are doubles exactly, so the double
// division gives q_d, the correctly rounded quotient q = acc / 10^m. The
// extended path rounds q first to 64 bits and then to 53, and can only
// differ from q_d when the 64-bit rounding lands on the halfway point
// between two doubles.
//
// Write q_d = Q 2^E with 2^52 <= Q < 2^53 and t = (q - q_d) / 2^E, so that
// |t| <= 1/2. When Q is not 2^52, q lies in the binade of q_d, where the
// 64-bit rounding moves it by at most 2^-12 units of 2^E. So if |t| is more
// than 2^-12 away from 1/2, the 64-bit value still has q_d as its nearest
// double and both paths agree. With s = -(E + m) (at least 1, since
// q < 2^53 / 10^m), t 5^m = acc 2^s - Q 5^m = R, an integer of magnitude at
// most 5^m / 2 < 2^51, so R is exactly the 64-bit wrapped difference. The
// test below asks for a distance of 2^-11 to stay clear of every boundary;
// anything nearer takes the extended path.
inline bool quotientShortcut(std::uint64_t acc, int m, double& result) {
    constexpr std::uint64_t kHidden = std::uint64_t{1} << 52;
    const double q = static_cast<double>(acc) / kShortcutPowers.ten[m];
    std::uint64_t bits;
    std::memcpy(&bits, &q, sizeof bits);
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
    result = q;
    return true;
}

// Up to this many decimals the double division alone is the extended
// path's value, with no test. That path rounds q = acc / 10^m to 64 bits
// and then to 53, and differs from the division's one rounding only where
// the first lands on a midpoint M = (2K + 1) 2^(E-1) between two doubles
// K 2^E and (K + 1) 2^E of q's binade: where |q - M| <= 2^(E-12), half a
// 64-bit unit, and M's rounding to even then goes the other way from q.
// Now q - M = N 2^(E-1) / 5^m with N = acc 2^(1-E-m) - (2K + 1) 5^m, an odd
// integer, as q < 2^53 / 10^m puts E at -3m or below. So q is at least
// 2^(E-1) / 5^m from M, more than 2^(E-12) while 5^m < 2^11, up to 4
// decimals. With 5 (5^5 < 2^12) only N = 1 or -1 is near enough; but
// acc 2^(1-E-m) is a multiple of 4 and 5^m is 1 modulo 4, so N is -(2K + 1)
// modulo 4: N = 1 (q above M) comes with K odd, N = -1 (below) with K
// even, and M rounds to even the way q does. Julian Dates of 5 decimals
// take this way.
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
