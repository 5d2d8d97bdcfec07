#include "numbertext.h"

#include "extended.h"

#include <cmath>
#include <cstdint>

namespace ftk {

namespace {

// From here on a fixed-point text would run to 37 digits and more.
constexpr double kExponentFormFrom = 0x1p120;

constexpr int kExpansionDigits = 17;

struct PowersOfTen {
    std::uint64_t value[20];
};

constexpr PowersOfTen makePowersOfTen()
{
    PowersOfTen p{};
    p.value[0] = 1;
    for (int i = 1; i < 20; ++i)
        p.value[i] = p.value[i - 1] * 10;
    return p;
}

constexpr PowersOfTen kPowersOfTen = makePowersOfTen();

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
            w = divide(w, powerOfTen(j));
            k += j;
        }
    }
    static const Extended scale = powerOfTen(kExpansionDigits);
    return {roundToInteger(multiply(w, scale)), kExpansionDigits - k};
}

// n in decimal, at least minDigits digits (zeros in front).
void appendUnsigned(std::string& out, std::uint64_t n, int minDigits)
{
    char buffer[20];
    int length = 0;
    do {
        buffer[length++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    for (int i = length; i < minDigits; ++i)
        out.push_back('0');
    while (length > 0)
        out.push_back(buffer[--length]);
}

// n / 10^places, rounded half up by the one digit below: later digits are
// not looked at.
std::uint64_t roundedAt(std::uint64_t n, int places)
{
    const std::uint64_t t = n / kPowersOfTen.value[places - 1];
    return t / 10 + (t % 10 >= 5 ? 1 : 0);
}

void appendFixed(std::string& out, double v, int decimals)
{
    Expansion x = expansion(v);
    if (x.decimals > decimals) {
        x.digits = roundedAt(x.digits, x.decimals - decimals);
        x.decimals = decimals;
    }
    if (x.decimals >= 0) {
        const std::uint64_t unit = kPowersOfTen.value[x.decimals];
        appendUnsigned(out, x.digits / unit, 1);
        out.push_back('.');
        if (x.decimals > 0)
            appendUnsigned(out, x.digits % unit, x.decimals);
        out.append(static_cast<std::size_t>(decimals - x.decimals), '0');
    } else {
        // The expansion stops before the units: the integer part ends in zeros.
        appendUnsigned(out, x.digits, 1);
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
    int length = 1;
    while (length < 20 && x.digits >= kPowersOfTen.value[length])
        ++length;
    std::uint64_t two = roundedAt(x.digits, length - 2);
    int exponent = length - 1 - x.decimals;
    if (two == 100) {
        two = 10;
        ++exponent;
    }
    out.push_back(negative ? '-' : ' ');
    out.push_back(static_cast<char>('0' + two / 10));
    out.push_back('.');
    out.push_back(static_cast<char>('0' + two % 10));
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    appendUnsigned(out, static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent), 4);
}

} // namespace

void appendNumberText(std::string& out, double v, int decimals)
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
    appendFixed(out, magnitude, decimals);
}

std::string numberText(double v, int decimals)
{
    std::string text;
    appendNumberText(text, v, decimals);
    return text;
}

} // namespace ftk
