#include "extended.h"

#include <cstring>
#include <vector>

namespace ftk {

namespace {

using detail::kTopBit;
using detail::leadingZeros;
using detail::roundedUp;
using detail::roundsUp;
constexpr std::uint64_t kLow32 = 0xFFFFFFFFu;

// The top 64 bits of n (bit length > 64), rounded, as an Extended whose
// value is n; n is a little-endian array of 32-bit limbs.
Extended roundedBigInteger(const std::vector<std::uint32_t>& n) {
    const int top = static_cast<int>(n.size()) - 1;
    const int bitLength = top * 32 + (64 - leadingZeros(n[top]));
    auto bit = [&](int i) { return (n[i / 32] >> (i % 32)) & 1u; };
    std::uint64_t significand = 0;
    for (int i = bitLength - 1; i >= bitLength - 64; --i)
        significand = (significand << 1) | bit(i);
    const int exponent = bitLength - 1;
    if (bitLength == 64)
        return {significand, exponent};
    const bool half = bit(bitLength - 65) != 0;
    const int halfBit = bitLength - 65;
    bool below = (n[halfBit / 32] & ((std::uint32_t{1} << (halfBit % 32)) - 1)) != 0;
    for (int i = 0; i < halfBit / 32 && !below; ++i)
        below = n[i] != 0;
    const std::uint64_t rest = half ? kTopBit : 0;
    return roundedUp(significand, exponent, roundsUp(significand, rest | (below ? 1 : 0), false));
}

// 10^n for n = 0 .. kMaxPowerOfTen: 5^n as an exact big integer (5 times
// the last), rounded to 64 bits, with n added to the exponent for the 2^n.
std::vector<Extended> makePowersOfTen() {
    std::vector<Extended> powers;
    powers.reserve(kMaxPowerOfTen + 1);
    std::vector<std::uint32_t> five{1};
    for (int n = 0; n <= kMaxPowerOfTen; ++n) {
        Extended p;
        if (five.size() <= 2) {
            const std::uint64_t small =
                five.size() == 1 ? five[0] : (std::uint64_t{five[1]} << 32) | five[0];
            p = extendedFromInteger(small);
        } else {
            p = roundedBigInteger(five);
        }
        p.exponent += n;
        powers.push_back(p);
        std::uint64_t carry = 0;
        for (auto& limb : five) {
            const std::uint64_t t = std::uint64_t{limb} * 5 + carry;
            limb = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0)
            five.push_back(static_cast<std::uint32_t>(carry));
    }
    return powers;
}

} // namespace

UInt128 multiplyWidePortable(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLow = a & kLow32, aHigh = a >> 32;
    const std::uint64_t bLow = b & kLow32, bHigh = b >> 32;
    const std::uint64_t ll = aLow * bLow;
    const std::uint64_t lh = aLow * bHigh;
    const std::uint64_t hl = aHigh * bLow;
    const std::uint64_t hh = aHigh * bHigh;
    const std::uint64_t middle = (ll >> 32) + (lh & kLow32) + (hl & kLow32);
    return {hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & kLow32)};
}

// Long division in base 2^32 with the divisor normalised, two quotient
// digits each estimated from the top digits and corrected (Knuth's
// algorithm D for a 4-by-2-digit division).
std::uint64_t divideWidePortable(UInt128 n, std::uint64_t d, std::uint64_t& remainder) {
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

Extended add(Extended a, Extended b) {
    if (isZero(b))
        return a;
    if (isZero(a))
        return b;
    if (compare(a, b) < 0) {
        const Extended t = a;
        a = b;
        b = t;
    }
    // a.significand at bits 64..127 of a 128-bit window, b shifted into
    // place; bits of b that fall out of the window only matter as sticky.
    const int shift = a.exponent - b.exponent;
    std::uint64_t bHigh = 0, bLow = 0;
    bool sticky = false;
    if (shift == 0) {
        bHigh = b.significand;
    } else if (shift < 64) {
        bHigh = b.significand >> shift;
        bLow = b.significand << (64 - shift);
    } else if (shift == 64) {
        bLow = b.significand;
    } else if (shift < 128) {
        bLow = b.significand >> (shift - 64);
        sticky = (b.significand << (128 - shift)) != 0;
    } else {
        sticky = true;
    }
    std::uint64_t high = a.significand + bHigh;
    const bool carry = high < a.significand;
    std::uint64_t low = bLow; // a has no bits in the low word
    int exponent = a.exponent;
    if (carry) {
        sticky = sticky || (low & 1) != 0;
        low = (low >> 1) | (high << 63);
        high = (high >> 1) | kTopBit;
        ++exponent;
    }
    return roundedUp(high, exponent, roundsUp(high, low, sticky));
}

int compare(Extended a, Extended b) {
    if (isZero(a) || isZero(b))
        return isZero(a) ? (isZero(b) ? 0 : -1) : 1;
    if (a.exponent != b.exponent)
        return a.exponent < b.exponent ? -1 : 1;
    if (a.significand != b.significand)
        return a.significand < b.significand ? -1 : 1;
    return 0;
}

const detail::PowerOfTenEntry* detail::powerOfTenTable() {
    static const std::vector<PowerOfTenEntry> table = [] {
        std::vector<PowerOfTenEntry> entries;
        for (const Extended& p : makePowersOfTen())
            entries.push_back({p, reciprocalOf(p.significand)});
        return entries;
    }();
    return table.data();
}

} // namespace ftk
