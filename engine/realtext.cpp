#include "engine/realtext.h"

#include "engine/decimalshortcut.h"
#include "engine/extended.h"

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

// 10^309 is beyond the double range, so any nonzero digits times it are too.
constexpr std::int64_t kFirstOverflowPower = 309;

// A number with at most this many digits and no exponent is below 10^308,
// whatever the roundings of the gathering, and so in range.
constexpr std::int64_t kMaxDigitsInRange = 308;

bool isDigit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

// Gathers a run of digits into acc, acc * 10 + digit for each (wrapping
// past 64 bits; the caller then gathers again), and returns where the run
// ends.
const char* gatheredRun(const char* p, const char* end, std::uint64_t& acc) {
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
bool split(std::string_view text, bool skipLeadingSpaces, Parts& parts) {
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

void gather(Gathered& g, const char* begin, const char* end) {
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
bool certainlyZero(Extended x, std::int64_t m) {
    return m * 332 >= (static_cast<std::int64_t>(x.exponent) + 1077) * 100;
}

// x * 10^n, one rounding in extended precision, then rounded to double.
// Returns false on overflow.
bool scaled(Extended x, std::int64_t n, double& result) {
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

// The value of a number whose parts are known; shortcuts allowed when
// fast is set.
ReadStatus converted(const Parts& parts, bool fast, double& result) {
    const std::int64_t n = parts.exponent - parts.decimals();
    double magnitude = 0.0;
    if (parts.digitCount() <= kMaxExactDigits) {
        const std::uint64_t acc = parts.acc;
        if (acc == 0) {
            result = parts.negative ? -0.0 : 0.0;
            return ReadStatus::ok;
        }
        if (fast && n <= 0 && n >= -detail::kMaxShortcutPower &&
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

ReadStatus readReal(std::string_view text, double& result, bool skipLeadingSpaces) {
    Parts parts;
    if (!split(text, skipLeadingSpaces, parts))
        return ReadStatus::notANumber;
    return converted(parts, true, result);
}

ReadStatus readRealExtended(std::string_view text, double& result, bool skipLeadingSpaces) {
    Parts parts;
    if (!split(text, skipLeadingSpaces, parts))
        return ReadStatus::notANumber;
    return converted(parts, false, result);
}

double plainTokenValue(std::string_view token) {
    double value = 0;
    readReal(token, value);
    return value;
}

ReadStatus checkReal(std::string_view token) {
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

bool readInteger(std::string_view text, int& value) {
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
