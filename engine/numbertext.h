// The fixed-point text of every real number the program writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ftk {

// Fixed-point text with exactly `decimals` digits after the point, from the
// 17-significant-digit extended-precision expansion of v, rounded half away
// from zero at the last written decimal. "-" for a set sign bit (so -0.0004
// gives "-0.000"); from 2^120 on the 10-character exponent form; "Nan",
// "+Inf", "-Inf" for values that are not finite.
std::string numberText(double v, int decimals);

// The same, appended to out (no allocation once out has grown).
void appendNumberText(std::string& out, double v, int decimals);

// The most bytes a number text with `decimals` decimals can take: a sign,
// 38 digits before the point (values from 2^120 on take the short exponent
// form), the point and the decimals.
constexpr std::size_t numberTextRoom(int decimals) {
    return 48 + static_cast<std::size_t>(decimals > 0 ? decimals : 0);
}

// The same, written at out, which has numberTextRoom(decimals) bytes of
// room; returns the end of the text.
char* writeNumberText(char* out, double v, int decimals);

// The most digits before the point of a token whose text comes from it.
inline constexpr std::size_t kOwnTextWholeDigits = 9;

// The most digits of such a token in all: any 19 fit in 64 bits, so the
// value read is the token's value rounded twice.
inline constexpr std::size_t kOwnTextDigits = 19;

// Where the number text with `decimals` decimals (1 to 4) of the value
// readReal reads from a token comes from the token itself: its first size
// bytes, with the last of them one digit more when raised; size 0 where
// the value must be written.
struct TokenText {
    std::size_t size;
    bool raised;
};

// For a token, a sign or none and then digits with at most one point (as
// the scanner finds it), of the shape "-" or nothing, at most 9 digits
// before the point without leading zeros (a lone 0 below 1), the point, at
// least `decimals` digits and at most 19 digits in all: the token cut after
// its decimals-th decimal when the first digit cut is 0 to 3, or 4 with
// only zeros after it; raised when it is 6 to 9 and the last digit kept is
// not 9 (no carry); the token as it is when nothing is cut. Any other
// token is written from its value: a cut at or near a half, a carry, a
// '+', a leading zero, more digits.
//
// Why: with T the token's value, below 10^9, the value read is within
// 2^-52 T of it (two roundings, to 64 bits and to 53), and the expansion E
// that numberText cuts is within 0.8 x 10^-17 max(T, 1) of that (see
// numbertext.cpp), so |E - T| x 10^decimals stays below 0.003. The text
// rounds E half up at the last decimal, floor(E x 10^decimals + 1/2).
// T x 10^decimals is the kept digits K plus the cut ones as a fraction f:
// f at most 0.4 gives K, f at least 0.6 gives K + 1, each with more than
// 0.09 to spare. The sign is the token's: a minus sign reads as a set sign
// bit, -0 included, and the text rounds the magnitude.
inline TokenText textOfToken(std::string_view token, int decimals) {
    const std::size_t size = token.size();
    const auto fraction = static_cast<std::size_t>(decimals);
    // The usual token first: a number text already, its point just before
    // its last `decimals` digits (the only point, so all else is digits).
    if (size >= fraction + 2 && token[size - fraction - 1] == '.') {
        const std::size_t sign = token[0] == '-' ? 1 : 0;
        const std::size_t whole = size - fraction - 1 - sign; // from 0, or wrapped below it
        if (whole - 1 < kOwnTextWholeDigits && (whole == 1 || token[sign] != '0') &&
            token[0] != '+')
            return {size, false};
    }
    const std::size_t sign = size != 0 && token[0] == '-' ? 1 : 0;
    if (size < sign + fraction + 2 || token[0] == '+')
        return {0, false};
    // Back from where the point of the text itself would be: tokens cut
    // have few digits more.
    std::size_t point = size - fraction - 1;
    for (; token[point] != '.'; --point) {
        if (point == sign + 1)
            return {0, false};
    }
    const std::size_t whole = point - sign;
    if (whole > kOwnTextWholeDigits || (whole > 1 && token[sign] == '0'))
        return {0, false};
    const std::size_t kept = point + fraction + 1;
    if (kept == size)
        return {size, false};
    if (size - sign - 1 > kOwnTextDigits)
        return {0, false};
    // Which way the cut goes is a coin toss in data: one test, not a branch
    // for each way. A 4 may only be followed by zeros; a five-decimal Julian
    // Date has nothing after it, told first.
    const char cut = token[kept];
    const bool raised = cut >= '6';
    const bool fourThenMore =
        kept + 1 != size && cut == '4' && token.find_first_not_of('0', kept + 1) != token.npos;
    if ((cut == '5') | (raised & (token[kept - 1] == '9')) | fourThenMore)
        return {0, false};
    return {kept, raised};
}

// "00" to "99", for writing two digits at a time.
struct DigitPairs {
    char text[200];
};

constexpr DigitPairs makeDigitPairs() {
    DigitPairs p{};
    for (int i = 0; i < 100; ++i) {
        p.text[2 * i] = static_cast<char>('0' + i / 10);
        p.text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return p;
}

inline constexpr DigitPairs kDigitPairs = makeDigitPairs();

// The point and the `Decimals` (3 or 4) digits of q, below 10^Decimals,
// written at out; returns the end.
template <int Decimals> char* writePointAndDecimals(char* out, std::uint32_t q) {
    static_assert(Decimals == 3 || Decimals == 4, "written as a digit and a pair, or two pairs");
    const std::uint32_t high = q / 100, low = q % 100;
    out[0] = '.';
    if (Decimals == 3)
        out[1] = static_cast<char>('0' + high);
    else
        std::memcpy(out + 1, &kDigitPairs.text[2 * high], 2);
    std::memcpy(out + Decimals - 1, &kDigitPairs.text[2 * low], 2);
    return out + 1 + Decimals;
}

// From 2^21 to 2^22 (Julian Dates 2,097,152 to 4,194,304, AD 1029 to 6771:
// those of every real file) a double is m / 2^31 with m below 2^53: its
// whole part and its fraction are m's bits above and below the 31st,
// taken without any arithmetic.
inline constexpr int kJulianDateFractionBits = 31;

struct JulianDateParts {
    std::uint64_t whole;    // trunc(v)
    std::uint64_t fraction; // (v - trunc(v)) x 2^31
};

// Whether v lies in that binade, and if so its parts. Its bits as an
// unsigned integer have the binade's exponent only there: a set sign bit,
// NaN and the infinities have others.
inline bool julianDatePartsOf(double v, JulianDateParts& parts) {
    constexpr int kSignificandBits = 52;
    constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << kSignificandBits;
    constexpr std::uint64_t kExponent = 1023 + kSignificandBits - kJulianDateFractionBits;
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    if (bits >> kSignificandBits != kExponent)
        return false;
    const std::uint64_t m = (bits & (kHiddenBit - 1)) | kHiddenBit;
    parts = {m >> kJulianDateFractionBits, m & ((std::uint64_t{1} << kJulianDateFractionBits) - 1)};
    return true;
}

// How far the expansion that numberText rounds may lie from v, per unit of
// max(v, 1) (see numbertext.cpp).
inline constexpr double kExpansionError = 0.8e-17;

// That distance for a value below `below`, in units of 2^-31 of the last
// of `decimals` decimals, rounded up.
constexpr std::uint64_t expansionSlack(double below, int decimals) {
    double units = kExpansionError * (below > 1 ? below : 1) * 0x1p31;
    for (int i = 0; i < decimals; ++i)
        units *= 10;
    return static_cast<std::uint64_t>(units) + 1;
}

inline constexpr std::uint32_t kUndecided = 0xFFFFFFFFu;

// fraction / 2^31 (below 1) x 10^Decimals, rounded half up: the last
// decimals of the number text of any value of that fraction with at most
// `slack` (expansionSlack) of it, from 0 to 10^Decimals (a carry into the
// whole part); kUndecided where that product lies within slack of a half.
//
// Why: the number text rounds the expansion half up at the last decimal.
// The product is exact (below 2^31 x 10^4), and where it lies further
// than the expansion's distance from a half, the expansion rounds the same
// way (the shortcut's argument in numbertext.cpp).
template <int Decimals> std::uint32_t roundedFraction(std::uint64_t fraction, std::uint64_t slack) {
    constexpr std::uint64_t kUnit = Decimals == 3 ? 1000 : 10000;
    constexpr std::uint64_t kHalf = std::uint64_t{1} << (kJulianDateFractionBits - 1);
    const std::uint64_t t = fraction * kUnit;
    // Within slack of the half: from kHalf - slack to kHalf + slack, one
    // unsigned test.
    if ((t & (2 * kHalf - 1)) - (kHalf - slack) <= 2 * slack)
        return kUndecided;
    // Up or down without a branch (the direction is a coin toss in data);
    // the half itself, which this would raise, is undecided.
    return static_cast<std::uint32_t>((t + kHalf) >> kJulianDateFractionBits);
}

// numberText without its shortcut: every value through the extended
// expansion. The shortcut is proven to give the same texts; tests use this
// to check it.
std::string numberTextExtended(double v, int decimals);

} // namespace ftk
