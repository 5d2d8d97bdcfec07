#include "realtext.h"

#include "extended.h"

#include <cstdint>
#include <limits>

namespace ftk {

namespace {

// Exponent digits beyond this change nothing: every result is then
// certainly infinite or zero, and the sum with the digit count stays far
// from the int64 limits.
constexpr std::int64_t kExponentClamp = 1000000;

// Up to here acc * 10 + 9 still fits in 64 bits, so the gathering is exact,
// as it is on the x87 for every integer below 2^64.
constexpr std::uint64_t kExactGatherLimit = (~std::uint64_t{0} - 9) / 10;

// 10^309 is beyond the double range, so any nonzero digits times it are too.
constexpr std::int64_t kFirstOverflowPower = 309;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of the number gathered as one integer, acc = acc * 10 + digit,
// each step rounded as the x87 rounds it once acc no longer fits 64 bits.
struct Gathered {
    std::uint64_t small = 0;
    Extended big{0, 0};
    bool isBig = false;
    bool overflow = false; // went past the x87 range, where acc would be infinite
};

void gather(Gathered& g, int digit)
{
    if (!g.isBig) {
        if (g.small <= kExactGatherLimit) {
            g.small = g.small * 10 + static_cast<std::uint64_t>(digit);
            return;
        }
        g.isBig = true;
        g.big = extendedFromInteger(g.small);
    }
    if (g.overflow)
        return;
    static const Extended ten = extendedFromInteger(10);
    g.big = addInteger(multiply(g.big, ten), static_cast<std::uint64_t>(digit));
    g.overflow = g.big.exponent > kExtendedMaxExponent;
}

// True when x / 10^m is certainly below 2^-1076, so that it rounds to zero
// in extended precision and again in double: x < 2^(e+1) and
// 10^m > 2^(3.32 m).
bool certainlyZero(Extended x, std::int64_t m)
{
    return m * 332 >= (static_cast<std::int64_t>(x.exponent) + 1077) * 100;
}

// x * 10^n, one rounding in extended precision, then rounded to double.
// Returns false on overflow.
bool scaled(Extended x, std::int64_t n, double& result)
{
    if (n >= kFirstOverflowPower)
        return false;
    Extended r;
    if (n >= 0) {
        r = multiply(x, powerOfTen(static_cast<int>(n)));
    } else if (certainlyZero(x, -n)) {
        r = Extended{0, 0};
    } else {
        // Not certainly zero means -n < kMaxPowerOfTen, as x stays inside
        // the x87 range.
        r = divide(x, powerOfTen(static_cast<int>(-n)));
    }
    result = toDouble(r);
    return result <= std::numeric_limits<double>::max();
}

} // namespace

ReadStatus readReal(std::string_view text, double& value, bool skipLeadingSpaces)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    if (skipLeadingSpaces)
        while (p != end && *p == ' ')
            ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';

    Gathered digits;
    bool any = false; // a digit or the point: without either there is no number
    while (p != end && isDigit(*p)) {
        gather(digits, *p++ - '0');
        any = true;
    }
    std::int64_t decimals = 0;
    if (p != end && *p == '.') {
        ++p;
        any = true;
        while (p != end && isDigit(*p)) {
            gather(digits, *p++ - '0');
            ++decimals;
        }
    }
    if (!any)
        return ReadStatus::notANumber;

    std::int64_t exponent = 0;
    if (p != end && (*p == 'E' || *p == 'e')) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == '+' || *p == '-'))
            negativeExponent = *p++ == '-';
        if (p == end || !isDigit(*p))
            return ReadStatus::notANumber;
        while (p != end && isDigit(*p)) {
            if (exponent < kExponentClamp)
                exponent = exponent * 10 + (*p - '0');
            ++p;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (p != end)
        return ReadStatus::notANumber;

    if (digits.overflow)
        return ReadStatus::overflow;
    double magnitude = 0.0;
    const Extended x = digits.isBig ? digits.big : extendedFromInteger(digits.small);
    if (!isZero(x) && !scaled(x, exponent - decimals, magnitude))
        return ReadStatus::overflow;
    value = negative ? -magnitude : magnitude;
    return ReadStatus::ok;
}

bool readInteger(std::string_view text, int& value)
{
    constexpr std::int64_t kLimit = std::int64_t{1} << 31; // one past INT32_MAX
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return false;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > kLimit)
            return false; // leading zeros never get here, so this is too big
    }
    if (magnitude == kLimit && !negative)
        return false;
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

} // namespace ftk
