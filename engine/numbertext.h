// The fixed-point text of every real number the program writes.
#pragma once

#include <cstddef>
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

// The most digits before the point of a text that isOwnNumberText takes.
inline constexpr std::size_t kOwnTextWholeDigits = 9;

// Whether a token, a sign or none and then digits with at most one point
// (as the scanner finds it), is the number text with `decimals` decimals
// (at most 4) of the value readReal reads from it: "-" or nothing, at most
// 9 digits before the point without leading zeros (a lone 0 below 1), the
// point, and exactly `decimals` digits. Such a token goes into a record as
// it is.
//
// Why: with T the token's value, below 10^9, the value read is within
// 2^-52 T of it (two roundings, to 64 bits and to 53), and the expansion E
// that numberText cuts is within 0.8 x 10^-17 max(T, 1) of that (see
// numbertext.cpp), so |E - T| x 10^decimals stays below 0.03. The text
// rounds E half up at the last decimal, floor(E x 10^decimals + 1/2),
// which is then T's own digits. The sign is the token's: a minus sign
// reads as a set sign bit, -0 included.
inline bool isOwnNumberText(std::string_view token, int decimals) {
    const std::size_t size = token.size();
    const auto fraction = static_cast<std::size_t>(decimals);
    if (size < fraction + 2)
        return false;
    const std::size_t point = size - fraction - 1;
    const std::size_t sign = token[0] == '-' ? 1 : 0;
    const std::size_t whole = point - sign;
    return token[point] == '.' && token[0] != '+' && whole >= 1 && whole <= kOwnTextWholeDigits &&
           (whole == 1 || token[sign] != '0');
}

// numberText without its shortcut: every value through the extended
// expansion. The shortcut is proven to give the same texts; tests use this
// to check it.
std::string numberTextExtended(double v, int decimals);

} // namespace ftk
