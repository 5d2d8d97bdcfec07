#include "engine/extended.h"

#include <cstring>
#include <vector>

namespace ftk {

namespace {

using detail::kTopBit;
using detail::roundedUp;
using detail::roundsUp;

// The top 64 bits of n (bit length > 64), rounded, as an Extended whose
// value is n; n is a little-endian array of 32-bit limbs.
Extended roundedBigInteger(const std::vector<std::uint32_t>& n) {
    const std::size_t top = n.size() - 1;
    // Some 12,300 bits at most (5^kMaxPowerOfTen): a bit's number fits an int.
    const int bitLength = static_cast<int>(top) * 32 + (64 - leadingZeros(n[top]));
    auto bit = [&](int i) { return (n[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1u; };
    std::uint64_t significand = 0;
    for (int i = bitLength - 1; i >= bitLength - 64; --i)
        significand = (significand << 1) | bit(i);
    const int exponent = bitLength - 1;
    if (bitLength == 64)
        return {significand, exponent};
    const bool half = bit(bitLength - 65) != 0;
    const int halfBit = bitLength - 65;
    const auto halfLimb = static_cast<std::size_t>(halfBit / 32);
    bool below = (n[halfLimb] & ((std::uint32_t{1} << (halfBit % 32)) - 1)) != 0;
    for (std::size_t i = 0; i < halfLimb && !below; ++i)
        below = n[i] != 0;
    const std::uint64_t rest = half ? kTopBit : 0;
    return roundedUp(significand, exponent, roundsUp(significand, rest | (below ? 1 : 0), false));
}

// 10^n for n = 0 .. last: 5^n as an exact big integer (5 times the last),
// rounded to 64 bits, with n added to the exponent for the 2^n.
std::vector<Extended> makePowersOfTen(int last) {
    std::vector<Extended> powers;
    powers.reserve(static_cast<std::size_t>(last) + 1);
    std::vector<std::uint32_t> five{1};
    for (int n = 0; n <= last; ++n) {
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

namespace {

std::vector<detail::PowerOfTenEntry> makePowerOfTenEntries(int last) {
    std::vector<detail::PowerOfTenEntry> entries;
    for (const Extended& p : makePowersOfTen(last))
        entries.push_back({p, reciprocalOf(p.significand)});
    return entries;
}

// The powers every double's text and every short token take, made in a
// tenth of a millisecond on first use; all of them (milliseconds of big-integer
// work, which a run of small files would pay for each) only for a token
// of thousands of digits.
constexpr int kCommonPowersOfTen = 400;

const detail::PowerOfTenEntry* commonPowersOfTen() {
    static const std::vector<detail::PowerOfTenEntry> table =
        makePowerOfTenEntries(kCommonPowersOfTen);
    return table.data();
}

const detail::PowerOfTenEntry* allPowersOfTen() {
    static const std::vector<detail::PowerOfTenEntry> table = makePowerOfTenEntries(kMaxPowerOfTen);
    return table.data();
}

} // namespace

const detail::PowerOfTenEntry& detail::powerOfTenEntry(int n) {
    return n <= kCommonPowersOfTen ? commonPowersOfTen()[n] : allPowersOfTen()[n];
}

} // namespace ftk
