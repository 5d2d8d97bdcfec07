#include "realtext.h"

#include "extended.h"

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>

namespace ftk {

namespace {

// Exponent digits beyond this change nothing for any text shorter than a
// gigabyte: the result is then certainly infinite or zero. The clamped
// exponent less the digit count stays far from the int64 limits.
constexpr std::int64_t kExponentClamp = 1000000000;

// Up to here acc * 10 + 9 still fits in 64 bits, so the gathering is exact,
// as it is on the x87 for every integer below 2^64.
constexpr std::uint64_t kExactGatherLimit = (~std::uint64_t{0} - 9) / 10;

// Any 19 digits fit in 64 bits.
constexpr std::int64_t kMaxExactDigits = 19;

// 10^309 is beyond the double range, so any nonzero digits times it are too.
constexpr std::int64_t kFirstOverflowPower = 309;

// A number with at most this many digits and no exponent is below 10^308,
// whatever the roundings of the gathering, and so in range.
constexpr std::int64_t kMaxDigitsInRange = 308;

bool isDigit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

// Gathers a run of digits into acc, acc * 10 + digit for each (wrapping
// past 64 bits; the caller then gathers again), and returns where the run
// ends.
const char* gatheredRun(const char* p, const char* end, std::uint64_t& acc)
{
    std::uint64_t a = acc;
    for (; p != end; ++p) {
        const std::uint64_t digit = static_cast<unsigned char>(*p) - std::uint64_t{'0'};
        if (digit > 9)
            break;
        a = a * 10 + digit;
    }
    acc = a;
    return p;
}

// The parts of a real text: the digits before and after the point, the
// exponent, and the digits gathered as an integer while there were at most
// 19 of them.
struct Parts {
    bool negative = false;
    const char* wholeBegin = nullptr;
    const char* wholeEnd = nullptr;
    const char* fractionBegin = nullptr;
    const char* fractionEnd = nullptr;
    bool hasExponent = false;
    std::int64_t exponent = 0;
    std::uint64_t acc = 0; // valid while digitCount() <= kMaxExactDigits

    std::int64_t decimals() const { return fractionEnd - fractionBegin; }
    std::int64_t digitCount() const { return (wholeEnd - wholeBegin) + decimals(); }
};

// Splits real text into its parts; false when it is not real text.
bool split(std::string_view text, bool skipLeadingSpaces, Parts& parts)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    if (skipLeadingSpaces)
        while (p != end && *p == ' ')
            ++p;
    if (p != end && (*p == '+' || *p == '-'))
        parts.negative = *p++ == '-';

    // acc wraps when there are more than 19 digits; it is then not used.
    std::uint64_t acc = 0;
    parts.wholeBegin = p;
    p = gatheredRun(p, end, acc);
    parts.wholeEnd = p;
    parts.fractionBegin = parts.fractionEnd = p;
    const bool point = p != end && *p == '.';
    if (point) {
        parts.fractionBegin = ++p;
        p = gatheredRun(p, end, acc);
        parts.fractionEnd = p;
    }
    parts.acc = acc;
    // A digit or the point: without either there is no number.
    if (!point && parts.wholeBegin == parts.wholeEnd)
        return false;

    if (p != end && (*p == 'E' || *p == 'e')) {
        parts.hasExponent = true;
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == '+' || *p == '-'))
            negativeExponent = *p++ == '-';
        if (p == end || !isDigit(*p))
            return false;
        std::int64_t exponent = 0;
        while (p != end && isDigit(*p)) {
            if (exponent < kExponentClamp)
                exponent = exponent * 10 + (*p - '0');
            ++p;
        }
        parts.exponent = negativeExponent ? -exponent : exponent;
    }
    return p == end;
}

// The digits of a number gathered as one integer, acc = acc * 10 + digit,
// each step rounded as the x87 rounds it once acc no longer fits 64 bits.
struct Gathered {
    std::uint64_t small = 0;
    Extended big{0, 0};
    bool isBig = false;
    bool overflow = false; // went past the x87 range, where acc would be infinite
};

void gather(Gathered& g, const char* begin, const char* end)
{
    const Extended ten = extendedFromInteger(10);
    for (const char* p = begin; p != end && !g.overflow; ++p) {
        const auto digit = static_cast<std::uint64_t>(*p - '0');
        if (!g.isBig) {
            if (g.small <= kExactGatherLimit) {
                g.small = g.small * 10 + digit;
                continue;
            }
            g.isBig = true;
            g.big = extendedFromInteger(g.small);
        }
        g.big = addInteger(multiply(g.big, ten), digit);
        g.overflow = g.big.exponent > kExtendedMaxExponent;
    }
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
        r = divideByPowerOfTen(x, static_cast<int>(-n));
    }
    result = toDouble(r);
    return result <= std::numeric_limits<double>::max();
}

// The shortcut for the common case of data: a few digits after the point
// and no exponent, acc < 2^53 and acc / 10^m with 1 <= m <= 22.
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
// The most decimals the shortcut takes: 10^22 is the largest power of ten
// that is a double exactly.
constexpr int kMaxShortcutPower = 22;

#if FLT_EVAL_METHOD == 0

struct ShortcutPowers {
    double ten[kMaxShortcutPower + 1];
    std::uint64_t five[kMaxShortcutPower + 1];
};

constexpr ShortcutPowers makeShortcutPowers()
{
    ShortcutPowers p{};
    p.ten[0] = 1.0;
    p.five[0] = 1;
    for (int i = 1; i <= kMaxShortcutPower; ++i) {
        p.ten[i] = p.ten[i - 1] * 10.0; // exact: 5^i < 2^53
        p.five[i] = p.five[i - 1] * 5;
    }
    return p;
}

constexpr ShortcutPowers kShortcutPowers = makeShortcutPowers();

bool quotientShortcut(std::uint64_t acc, int m, double& result)
{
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
#endif

// The value of a number whose parts are known; shortcuts allowed when
// fast is set.
ReadStatus converted(const Parts& parts, bool fast, double& result)
{
    const std::int64_t n = parts.exponent - parts.decimals();
    double magnitude = 0.0;
    if (parts.digitCount() <= kMaxExactDigits) {
        const std::uint64_t acc = parts.acc;
        if (acc == 0) {
            result = parts.negative ? -0.0 : 0.0;
            return ReadStatus::ok;
        }
        if (fast && n <= 0 && n >= -kMaxShortcutPower &&
            decimalByShortcut(acc, static_cast<int>(-n), parts.negative, result))
            return ReadStatus::ok;
        if (!scaled(extendedFromInteger(acc), n, magnitude))
            return ReadStatus::overflow;
    } else {
        Gathered digits;
        gather(digits, parts.wholeBegin, parts.wholeEnd);
        gather(digits, parts.fractionBegin, parts.fractionEnd);
        if (digits.overflow)
            return ReadStatus::overflow;
        const Extended x = digits.isBig ? digits.big : extendedFromInteger(digits.small);
        if (!isZero(x) && !scaled(x, n, magnitude))
            return ReadStatus::overflow;
    }
    result = parts.negative ? -magnitude : magnitude;
    return ReadStatus::ok;
}

} // namespace

bool decimalByShortcut(std::uint64_t digits, int decimals, bool negative, double& value)
{
    constexpr std::uint64_t kExactInDouble = std::uint64_t{1} << 53;
    double magnitude;
    if (digits == 0) {
        magnitude = 0.0;
    } else if (digits >= kExactInDouble || decimals < 0) {
        return false;
    } else if (decimals == 0) {
        magnitude = static_cast<double>(digits); // exact, as is the extended value
    } else {
#if FLT_EVAL_METHOD == 0
        if (decimals > kMaxShortcutPower || !quotientShortcut(digits, decimals, magnitude))
            return false;
#else
        return false;
#endif
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

ReadStatus readReal(std::string_view text, double& result, bool skipLeadingSpaces)
{
    Parts parts;
    if (!split(text, skipLeadingSpaces, parts))
        return ReadStatus::notANumber;
    return converted(parts, true, result);
}

ReadStatus readRealExtended(std::string_view text, double& result, bool skipLeadingSpaces)
{
    Parts parts;
    if (!split(text, skipLeadingSpaces, parts))
        return ReadStatus::notANumber;
    return converted(parts, false, result);
}

ReadStatus checkReal(std::string_view token)
{
    // Sign, digits, point, digits: a token that ends there is a number and,
    // with few enough digits, in range. Anything else (an exponent, a
    // stray byte, a very long token) goes the full way.
    const char* p = token.data();
    const char* const end = p + token.size();
    if (p != end && (*p == '+' || *p == '-'))
        ++p;
    const char* const begin = p;
    while (p != end && isDigit(*p))
        ++p;
    const bool point = p != end && *p == '.';
    if (point) {
        ++p;
        while (p != end && isDigit(*p))
            ++p;
    }
    if (p == end && (p - begin) - (point ? 1 : 0) <= kMaxDigitsInRange)
        return point || p != begin ? ReadStatus::ok : ReadStatus::notANumber;
    double unused;
    return readReal(token, unused);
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
