// Random number text for the tests that hold the scanner and the number
// code to an independent reading.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace ftktest {

// A random count below n (drawn in 64 bits, so that it is the same number
// where std::size_t has 32).
inline std::size_t below(std::mt19937_64& random, std::size_t n) {
    return static_cast<std::size_t>(random() % n);
}

// count random decimal digits.
inline std::string digitText(std::mt19937_64& random, std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i)
        s.push_back(static_cast<char>('0' + random() % 10));
    return s;
}

// A Julian Date of the last centuries as a data file holds it: seven
// digits, a point and four or five decimals.
inline std::string julianDateToken(std::mt19937_64& random) {
    return std::to_string(2400000 + random() % 100000) + "." + digitText(random, 4 + random() % 2);
}

} // namespace ftktest
