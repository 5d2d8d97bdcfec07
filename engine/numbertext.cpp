#include "numbertext.h"

#include "extended.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace ftk {

namespace {

// From here on a fixed-point text would run to 37 digits and more.
constexpr double kExponentFormFrom = 0x1p120;

constexpr int kExpansionDigits = 17;

// v (finite, not negative) as digits x 10^-decimals: w = v scaled into
// [1, 16) by powers of ten, then w x 10^17 rounded twice (the multiply, then
// to an integer, ties to even), as the x87 does it with FMUL and FRNDINT.
// decimals is 17 - k for the k powers of ten divided out, negative for
// values from about 10^17 on.
struct Expansion {
    std::uint64_t digits;
    int decimals;
};

Expansion expansion(double v)
{
    Extended w = extendedFromDouble(v);
    int k = 0;
    if (v >= 10.0) {
        for (;;) {
            // j = floor(e log10(2)), from the 16-bit fraction 19728 / 65536.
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

// "00" to "99", for writing two digits at a time.
struct DigitPairs {
    char text[200];
};

constexpr DigitPairs makeDigitPairs()
{
    DigitPairs p{};
    for (int i = 0; i < 100; ++i) {
        p.text[2 * i] = static_cast<char>('0' + i / 10);
        p.text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return p;
}

constexpr DigitPairs kDigitPairs = makeDigitPairs();

// Writes n (below 10^4) as exactly 4 digits starting at p.
void writeFourDigits(char* p, std::uint32_t n)
{
    const std::uint32_t high = n / 100, low = n % 100;
    std::memcpy(p, &kDigitPairs.text[2 * high], 2);
    std::memcpy(p + 2, &kDigitPairs.text[2 * low], 2);
}

// Writes n in decimal, without leading zeros (a lone 0 for zero), ending
// just before end; returns where it begins.
template <class Unsigned>
char* writeDigitsOf(char* end, Unsigned n)
{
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
char* writeDigits(char* end, std::uint64_t n)
{
    if (n <= 0xFFFFFFFFu)
        return writeDigitsOf(end, static_cast<std::uint32_t>(n));
    return writeDigitsOf(end, n);
}

// Adds one at the digit just before end, carrying; the digits begin at
// begin, and a carry out of the first one puts a new "1" in front (there
// is room). Returns the new begin.
char* incremented(char* begin, char* end)
{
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
template <int K>
constexpr std::uint64_t powerOfTenInteger()
{
    std::uint64_t p = 1;
    for (int i = 0; i < K; ++i)
        p *= 10;
    return p;
}

template <int K>
std::uint64_t dividedByPowerOfTen(std::uint64_t n)
{
    return n / powerOfTenInteger<K>();
}

using Divider = std::uint64_t (*)(std::uint64_t);

template <int... K>
constexpr std::array<Divider, sizeof...(K)> makeDividers(std::integer_sequence<int, K...>)
{
    return {{&dividedByPowerOfTen<K>...}};
}

constexpr auto kDividers = makeDividers(std::make_integer_sequence<int, 20>());

// q / 10^decimals, a point and the last `decimals` digits of q, for
// decimals at most 19.
void appendScaledInteger(std::string& out, std::uint64_t q, int decimals)
{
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
    char* const begin = writeDigits(p, whole);
    out.append(begin, static_cast<std::size_t>(last - begin));
}

// The same for the decimals the records use, with the divisions by
// constants and the decimals written in pairs.
template <int Decimals>
void appendScaledInteger(std::string& out, std::uint64_t q)
{
    static_assert(Decimals == 3 || Decimals == 4, "written as a digit and a pair, or two pairs");
    constexpr std::uint64_t kUnit = powerOfTenInteger<Decimals>();
    const std::uint64_t whole = q / kUnit;
    const auto fraction = static_cast<std::uint32_t>(q - whole * kUnit);
    char buffer[40];
    char* const last = buffer + sizeof buffer;
    char four[4];
    writeFourDigits(four, fraction);
    std::memcpy(last - Decimals, four + (4 - Decimals), Decimals);
    last[-Decimals - 1] = '.';
    char* const begin = writeDigits(last - Decimals - 1, whole);
    out.append(begin, static_cast<std::size_t>(last - begin));
}

void appendFixed(std::string& out, double v, int decimals)
{
    const Expansion x = expansion(v);
    if (x.decimals > decimals) {
        // The usual case: cut the expansion at `decimals`, rounding half up
        // by the first digit cut off.
        const std::uint64_t t = kDividers[static_cast<std::size_t>(x.decimals - decimals - 1)](x.digits);
        const std::uint64_t q = t / 10 + (t % 10 >= 5 ? 1 : 0);
        if (decimals == 3)
            appendScaledInteger<3>(out, q);
        else if (decimals == 4)
            appendScaledInteger<4>(out, q);
        else
            appendScaledInteger(out, q, decimals);
        return;
    }
    // The expansion has no more decimals than wanted: zeros follow it.
    char buffer[40];
    char* const last = buffer + sizeof buffer;
    char* begin = writeDigits(last, x.digits);
    if (x.decimals >= 0) {
        while (last - begin < x.decimals + 1) // "0" at least before the point
            *--begin = '0';
        char* const point = last - x.decimals;
        out.append(begin, static_cast<std::size_t>(point - begin));
        out.push_back('.');
        out.append(point, static_cast<std::size_t>(last - point));
        out.append(static_cast<std::size_t>(decimals - x.decimals), '0');
    } else {
        // The expansion stops before the units: the integer part ends in zeros.
        out.append(begin, static_cast<std::size_t>(last - begin));
        out.append(static_cast<std::size_t>(-x.decimals), '0');
        out.push_back('.');
        out.append(static_cast<std::size_t>(decimals), '0');
    }
}

// " d.dE+dddd": two significant digits, rounded the same way, the exponent
// in four digits.
void appendExponentForm(std::string& out, double v, bool negative)
{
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
    out.append(text, sizeof text);
}

// The shortcut for the values records hold, below 2^30 with 3 or 4
// decimals: the text from r = v x 10^N in double, without the expansion,
// where that provably gives the same digits.
//
// The expansion E of v has D = 17 - k decimals with 10^k <= v (at least 1
// for v >= 1), and differs from v by at most 0.5 at its last digit from the
// rounding to an integer plus, from the at most three 64-bit roundings of
// a value below 1.6 x 10^18 units, 0.3 more: |E - v| <= 0.8 x 10^-D <=
// 0.8 x 10^-17 x max(v, 1). Cutting E at N decimals and adding one when the
// next digit is 5 or more is floor(E x 10^N + 1/2), which changes only
// where E x 10^N passes a half. The double product r is within r x 2^-53
// of v x 10^N. So when the fraction of r is further from 1/2 than
// r x 2^-51 + 10^(N-16), far more than both errors together, rounding r
// half up gives the digits of E. Nearer than that, the expansion decides.
constexpr double kShortcutBelow = 0x1p30;

bool appendedByShortcut(std::string& out, double v, int decimals)
{
#if FLT_EVAL_METHOD == 0
    if (!(v < kShortcutBelow) || (decimals != 3 && decimals != 4))
        return false;
    const double r = v * (decimals == 3 ? 1e3 : 1e4);
    // Signed conversions, cheaper than unsigned ones; r is below 2^44.
    const auto whole = static_cast<std::int64_t>(r);
    const double fraction = r - static_cast<double>(whole); // exact
    const double slack = r * 0x1p-51 + (decimals == 3 ? 1e-13 : 1e-12);
    std::uint64_t q;
    if (fraction - 0.5 > slack)
        q = static_cast<std::uint64_t>(whole) + 1;
    else if (0.5 - fraction > slack)
        q = static_cast<std::uint64_t>(whole);
    else
        return false;
    if (decimals == 3)
        appendScaledInteger<3>(out, q);
    else
        appendScaledInteger<4>(out, q);
    return true;
#else
    (void)out, (void)v, (void)decimals;
    return false;
#endif
}

void appendText(std::string& out, double v, int decimals, bool shortcuts)
{
    if (std::isnan(v)) {
        out.append("Nan");
        return;
    }
    if (std::isinf(v)) {
        out.append(v < 0 ? "-Inf" : "+Inf");
        return;
    }
    if (decimals < 0)
        decimals = 0;
    const bool negative = std::signbit(v);
    const double magnitude = std::fabs(v);
    if (magnitude >= kExponentFormFrom) {
        appendExponentForm(out, magnitude, negative);
        return;
    }
    if (negative)
        out.push_back('-');
    if (!shortcuts || !appendedByShortcut(out, magnitude, decimals))
        appendFixed(out, magnitude, decimals);
}

} // namespace

void appendNumberText(std::string& out, double v, int decimals) { appendText(out, v, decimals, true); }

std::string numberText(double v, int decimals)
{
    std::string text;
    appendText(text, v, decimals, true);
    return text;
}

std::string numberTextExtended(double v, int decimals)
{
    std::string text;
    appendText(text, v, decimals, false);
    return text;
}

} // namespace ftk
