#include "engine/numbertext.h"

#include "engine/digitpairs.h"
#include "engine/extended.h"
#include "engine/platform.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace ftk {

namespace {

// From here on a fixed-point text would run to 37 digits and more.
constexpr double kExponentFormFrom = 0x1p120;

constexpr int kExpansionDigits = 17;

// The expansion X of v (finite, not negative), digits x 10^-decimals: w =
// v scaled into [1, 16) by powers of ten, then w x 10^17 rounded twice (the
// multiply, then to an integer, ties to even), as the x87 does it with FMUL
// and FRNDINT. decimals is 17 - k for the k powers of ten divided out,
// negative for values from about 10^17 on.
struct Expansion {
    std::uint64_t digits;
    int decimals;
};

Expansion expansion(double v) {
    Extended w = extendedFromDouble(v);
    int k = 0;
    if (v >= 10.0) {
        for (;;) {
            // j = floor(binaryExponent(w) x log10(2)), from the 16-bit
            // fraction 19728 / 65536 (just below log10(2): for some
            // exponents from 681 on one less, and the loop divides again).
            const int j = (binaryExponent(w) * 19728) >> 16;
            if (j == 0)
                break;
            w = divideByPowerOfTen(w, j);
            k += j;
        }
    }
    static const Extended scale = powerOfTen(kExpansionDigits);
    return {roundToInteger(multiply(w, scale)), kExpansionDigits - k};
}

// Writes n in decimal, without leading zeros (a lone 0 for zero), ending
// just before end; returns where it begins.
template <class Unsigned> char* writeDigitsOf(char* end, Unsigned n) {
    char* p = end;
    while (n >= 100) {
        const auto pair = static_cast<std::size_t>(n % 100);
        n /= 100;
        p -= 2;
        std::memcpy(p, &kDigitPairs.text[2 * pair], 2);
    }
    if (n >= 10) {
        p -= 2;
        std::memcpy(p, &kDigitPairs.text[2 * static_cast<std::size_t>(n)], 2);
    } else {
        *--p = static_cast<char>('0' + n);
    }
    return p;
}

// 32-bit divisions are the cheaper ones; most numbers need no more.
char* writeDigits(char* end, std::uint64_t n) {
    if (n <= 0xFFFFFFFFu)
        return writeDigitsOf(end, static_cast<std::uint32_t>(n));
    return writeDigitsOf(end, n);
}

// Adds one at the digit just before end, carrying; the digits begin at
// begin, and a carry out of the first one puts a new "1" in front (there
// is room). Returns the new begin.
char* incremented(char* begin, char* end) {
    for (char* p = end; p != begin;) {
        --p;
        if (*p != '9') {
            ++*p;
            return begin;
        }
        *p = '0';
    }
    *--begin = '1';
    return begin;
}

// n / 10^k for k = 0 .. 19, each with its own constant divisor, which the
// compiler turns into a multiplication (a division by a variable is slow).
template <int K> constexpr std::uint64_t powerOfTenInteger() {
    std::uint64_t p = 1;
    for (int i = 0; i < K; ++i)
        p *= 10;
    return p;
}

template <int K> std::uint64_t dividedByPowerOfTen(std::uint64_t n) {
    return n / powerOfTenInteger<K>();
}

using Divider = std::uint64_t (*)(std::uint64_t);

template <int... K>
constexpr std::array<Divider, sizeof...(K)> makeDividers(std::integer_sequence<int, K...>) {
    return {{&dividedByPowerOfTen<K>...}};
}

constexpr auto kDividers = makeDividers(std::make_integer_sequence<int, 20>());

// Copies the text [begin, end) to out; returns the end of the copy.
char* copied(char* out, const char* begin, const char* end) {
    const auto size = static_cast<std::size_t>(end - begin);
    std::memcpy(out, begin, size);
    return out + size;
}

// 10^k for k = 0 .. 19.
struct PowersOfTen {
    std::uint64_t value[20];
};

constexpr PowersOfTen makePowersOfTen() {
    PowersOfTen p{};
    p.value[0] = 1;
    for (int i = 1; i < 20; ++i)
        p.value[i] = p.value[i - 1] * 10;
    return p;
}

constexpr PowersOfTen kPowersOfTen = makePowersOfTen();

// The number of decimal digits of n (1 for zero): t = floor(bits x log10 2)
// from 1233 / 4096 is the count or one less. Zero is counted as one, which
// has the same count; setting the low bit never reaches a power of ten.
int digitCount(std::uint64_t n) {
    const std::uint64_t odd = n | 1;
    const int bits = 64 - leadingZeros(odd);
    const int t = (bits * 1233) >> 12;
    return t + (odd >= kPowersOfTen.value[t] ? 1 : 0);
}

// q / 10^decimals, a point and the last `decimals` digits of q, for
// decimals at most 19, written at out; returns the end.
char* writeScaledInteger(char* out, std::uint64_t q, int decimals) {
    const std::uint64_t whole = kDividers[static_cast<std::size_t>(decimals)](q);
    char buffer[48];
    char* const last = buffer + sizeof buffer;
    char* p = last;
    std::uint64_t fraction = q; // only its last `decimals` digits are written
    for (int i = 0; i < decimals; ++i) {
        *--p = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    *--p = '.';
    return copied(out, writeDigits(p, whole), last);
}

constexpr std::uint32_t kSevenDigitsFrom = 1000000;

// The same for the decimals the records use, with the divisions by
// constants, the decimals written in pairs, and the integer part written
// in place once its length is known.
template <int Decimals> FTK2ZEF_ALWAYS_INLINE char* writeScaledInteger(char* out, std::uint64_t q) {
    constexpr std::uint64_t kUnit = powerOfTenInteger<Decimals>();
    const std::uint64_t whole = q / kUnit;
    const auto fraction = static_cast<std::uint32_t>(q - whole * kUnit);
    char* point;
    if (whole < 100) {
        // Magnitudes and days: one or two digits, copied as a pair starting
        // at the first one that is written (for one digit the pair's second
        // byte is the next pair's first, and the point covers it).
        const std::size_t count = whole < 10 ? 1 : 2;
        std::memcpy(out, &kDigitPairs.text[2 * whole + 2 - count], 2);
        point = out + count;
    } else if (whole >= kSevenDigitsFrom && whole < 10 * kSevenDigitsFrom) {
        // Julian Dates of seven digits (from 1975 BC to AD 22666): a digit
        // and three pairs, no count.
        const auto w = static_cast<std::uint32_t>(whole);
        const std::uint32_t six = w % kSevenDigitsFrom, four = six % 10000;
        out[0] = static_cast<char>('0' + w / kSevenDigitsFrom);
        std::memcpy(out + 1, &kDigitPairs.text[2 * (six / 10000)], 2);
        std::memcpy(out + 3, &kDigitPairs.text[2 * (four / 100)], 2);
        std::memcpy(out + 5, &kDigitPairs.text[2 * (four % 100)], 2);
        point = out + 7;
    } else {
        // Below 2^30 / 10^N: the 32-bit divisions, inline.
        point = out + digitCount(whole);
        writeDigitsOf(point, static_cast<std::uint32_t>(whole));
    }
    return writePointAndDecimals<Decimals>(point, fraction);
}

char* writeFixed(char* out, double v, int decimals) {
    const Expansion x = expansion(v);
    if (x.decimals > decimals) {
        // The usual case: cut the expansion at `decimals`, rounding half up
        // by the first digit cut off.
        const std::uint64_t t =
            kDividers[static_cast<std::size_t>(x.decimals - decimals - 1)](x.digits);
        const std::uint64_t q = t / 10 + (t % 10 >= 5 ? 1 : 0);
        // The plain digit writer, not the shortcut's: the expansion is what
        // the shortcut is checked against, digits included.
        return writeScaledInteger(out, q, decimals);
    }
    // The expansion has no more decimals than wanted: zeros follow it.
    char buffer[40];
    char* const last = buffer + sizeof buffer;
    char* begin = writeDigits(last, x.digits);
    if (x.decimals >= 0) {
        while (last - begin < x.decimals + 1) // "0" at least before the point
            *--begin = '0';
        char* const point = last - x.decimals;
        out = copied(out, begin, point);
        *out++ = '.';
        out = copied(out, point, last);
        const auto zeros = static_cast<std::size_t>(decimals - x.decimals);
        std::memset(out, '0', zeros);
        return out + zeros;
    }
    // The expansion stops before the units: the integer part ends in zeros.
    out = copied(out, begin, last);
    const auto zeros = static_cast<std::size_t>(-x.decimals);
    std::memset(out, '0', zeros);
    out += zeros;
    *out++ = '.';
    std::memset(out, '0', static_cast<std::size_t>(decimals));
    return out + decimals;
}

// " d.dE+dddd": two significant digits, rounded the same way, the exponent
// in four digits.
char* writeExponentForm(char* out, double v, bool negative) {
    const Expansion x = expansion(v);
    char buffer[32];
    char* const last = buffer + sizeof buffer;
    char* begin = writeDigits(last, x.digits);
    int exponent = static_cast<int>(last - begin) - 1 - x.decimals;
    if (begin[2] >= '5') {
        const char* const before = begin;
        begin = incremented(begin, begin + 2);
        if (begin != before) // 9.95 became 10.0: one more in the exponent
            ++exponent;
    }
    char text[10] = {negative ? '-' : ' ', begin[0], '.', begin[1], 'E', exponent < 0 ? '-' : '+'};
    const int magnitude = exponent < 0 ? -exponent : exponent;
    text[6] = static_cast<char>('0' + magnitude / 1000);
    text[7] = static_cast<char>('0' + magnitude / 100 % 10);
    text[8] = static_cast<char>('0' + magnitude / 10 % 10);
    text[9] = static_cast<char>('0' + magnitude % 10);
    std::memcpy(out, text, sizeof text);
    return out + sizeof text;
}

// The shortcut's ground: values below 2^30, told by their bits.
constexpr int kExponentBias = 1023;
constexpr int kSignificandBits = 52;
constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << kSignificandBits;
constexpr std::uint64_t kBitsOfShortcutBelow = std::uint64_t{kExponentBias + 30}
                                               << kSignificandBits;

// Below 2^-(11 + N), v x 10^N is below 5^N / 2^11 (0.31 at most) and so
// is X 10^N, for the expansion X: the text is zero. From there on v = m 2^E
// with 2^52 <= m < 2^53 and E at least -(63 + N).
template <int Decimals> constexpr std::uint64_t bitsOfZeroTextBelow() {
    return std::uint64_t{kExponentBias - 11 - Decimals} << kSignificandBits;
}

// The expansion's distance from v, per unit of max(v, 1), in the 64-bit
// fraction of v x 10^N per unit of 10^N, rounded up.
constexpr std::uint64_t kExpansionSlackPerUnit =
    static_cast<std::uint64_t>(kExpansionError * 0x1p64) + 1;
static_assert(kExpansionSlackPerUnit == 148, "2^64 x 0.8 x 10^-17, rounded up");
constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;

// v x 10^N exactly, as its integer part and the 64 bits after the point.
// With v = m 2^E (2^52 <= m < 2^53):
//   v 10^N = m 5^N 2^(E + N)
// m 5^N fits in 64 bits (5^4 < 2^10), and for v from 2^-(11 + N) to 2^30
// the shift -(E + N) runs from 19 to 63 bits: no bit of the product is
// lost.
struct FixedPoint {
    std::uint64_t whole;
    std::uint64_t fraction;
};

template <int Decimals> FixedPoint scaledExactly(std::uint64_t bits) {
    constexpr std::uint64_t kFive = powerOfTenInteger<Decimals>() >> Decimals;
    const std::uint64_t m = (bits & (kHiddenBit - 1)) | kHiddenBit;
    const int shift =
        kExponentBias + kSignificandBits - static_cast<int>(bits >> kSignificandBits) - Decimals;
    const std::uint64_t p = m * kFive;
    return {p >> shift, p << (64 - shift)};
}

// The end of the text of v with N = Decimals (3 or 4) decimals written at
// out, for the values records hold, below 2^30: the text from t = v x 10^N
// worked exactly in integers, without the expansion X, where that provably
// gives the same digits; nullptr where the expansion decides. Also nullptr
// for everything outside the shortcut's ground, told from v's bits in one
// test: a set sign bit (-0.0 included), NaN, infinities and values from
// 2^30 up all have bits at least those of 2^30 when read as an unsigned
// integer.
//
// 1. writeFixed cuts X at N decimals, adding one where the first digit cut
//    is 5 or more:
//      text = floor(X 10^N + 1/2)
// 2. X lies near v (kExpansionError, numbertext.h), so at the last decimal
//      |X 10^N - t| <= 0.8 x 10^-17 max(v, 1) 10^N = 0.8 x 10^-17 max(t, 10^N)
// 3. Where t's fraction lies further than that from 1/2, X 10^N + 1/2 and
//    t + 1/2 have the same floor:
//      text = floor(t + 1/2)
//    Nearer (a few in a thousand of the Julian Dates written from five
//    decimals, whose fifth is 5), the expansion decides.
// 4. In units of 2^-64 of t, those of its fraction, step 2's distance is
//    at most
//      slack = 148 (whole + 1 + 10^N)
//    as 2^64 x 0.8 x 10^-17 < 148 and max(t, 10^N) < whole + 1 + 10^N.
//
// Checked in tests/numeric/shortcut_test.cpp by
//   Shortcuts.NumberTextSameAsExtendedNextToHalves
//     the doubles next to (n + 1/2) / 10^N
//   Shortcuts.NumberTextSameAsExtendedInEveryBinadeOfTheShortcut
//     each binade from 2^-24 to 2^31, where the product is cut at another bit
//   Shortcuts.NumberTextSameAsExtendedForJulianDatesOfFiveDecimalsEndingInFive
//     a few units of the eleventh decimal from a half
template <int Decimals> FTK2ZEF_ALWAYS_INLINE char* writtenByShortcut(char* out, double v) {
    constexpr std::uint64_t kUnit = powerOfTenInteger<Decimals>();
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    if (bits >= kBitsOfShortcutBelow)
        return nullptr;
    if (bits < bitsOfZeroTextBelow<Decimals>())
        return writeScaledInteger<Decimals>(out, 0);
    const FixedPoint t = scaledExactly<Decimals>(bits);
    const std::uint64_t slack = kExpansionSlackPerUnit * (t.whole + 1 + kUnit);
    const std::uint64_t fromHalf = t.fraction >= kHalf ? t.fraction - kHalf : kHalf - t.fraction;
    if (fromHalf <= slack)
        return nullptr;
    // Up or down without a branch: the direction is a coin toss in data.
    return writeScaledInteger<Decimals>(out, t.whole + (t.fraction > kHalf ? 1 : 0));
}

char* writtenByShortcut(char* out, double v, int decimals) {
    if (decimals == 3)
        return writtenByShortcut<3>(out, v);
    if (decimals == 4)
        return writtenByShortcut<4>(out, v);
    return nullptr;
}

char* copiedText(char* out, const char* text) {
    return copied(out, text, text + std::strlen(text));
}

// Out of line: the rare forms' registers and calls stay out of the
// records' way through writeNumberText.
FTK2ZEF_NEVER_INLINE char* writeText(char* out, double v, int decimals, bool shortcuts) {
    if (std::isnan(v))
        return copiedText(out, "Nan");
    if (std::isinf(v))
        return copiedText(out, v < 0 ? "-Inf" : "+Inf");
    if (decimals < 0)
        decimals = 0;
    const bool negative = std::signbit(v);
    const double magnitude = std::fabs(v);
    if (magnitude >= kExponentFormFrom)
        return writeExponentForm(out, magnitude, negative);
    if (negative)
        *out++ = '-';
    if (shortcuts) {
        if (char* const end = writtenByShortcut(out, magnitude, decimals))
            return end;
    }
    return writeFixed(out, magnitude, decimals);
}

void appendText(std::string& out, double v, int decimals, bool shortcuts) {
    const std::size_t size = out.size();
    out.resize(size + numberTextRoom(decimals));
    char* const begin = &out[size];
    out.resize(size + static_cast<std::size_t>(writeText(begin, v, decimals, shortcuts) - begin));
}

} // namespace

char* writeNumberText(char* out, double v, int decimals) {
    // The values of records first, before the tests for all the rare forms
    // (a negative one takes the shortcut there, after its sign).
    if (char* const end = writtenByShortcut(out, v, decimals))
        return end;
    return writeText(out, v, decimals, true);
}

void appendNumberText(std::string& out, double v, int decimals) {
    appendText(out, v, decimals, true);
}

std::string numberText(double v, int decimals) {
    std::string text;
    appendText(text, v, decimals, true);
    return text;
}

std::string numberTextExtended(double v, int decimals) {
    std::string text;
    appendText(text, v, decimals, false);
    return text;
}

} // namespace ftk
