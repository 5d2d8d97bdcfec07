// The fixed-point text of every real number the program writes.
#pragma once

#include <cstddef>
#include <string>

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

// numberText without its shortcut: every value through the extended
// expansion. The shortcut is proven to give the same texts; tests use this
// to check it.
std::string numberTextExtended(double v, int decimals);

} // namespace ftk
