#include "engine/recordrules.h"

namespace ftk {

namespace {

constexpr double kMissingMagFrom = 99.998;
constexpr double kMissingMagBelow = 100.0;

// ShowsPresentMag takes every token whose whole part is not 99 as present:
// the band must lie within the magnitudes of that whole part. Above 99, not
// from 99 on: a token just below 99 ("98.99999999999999999") may read as 99.
static_assert(kMissingMagFrom > 99 && kMissingMagBelow <= 100,
              "the omitted band's whole part is 99, as ShowsPresentMag reads it");

} // namespace

bool IsMissingMag(double magnitude) {
    return magnitude >= kMissingMagFrom && magnitude < kMissingMagBelow;
}

bool ShowsPresentMag(std::string_view token) {
    if (token.empty())
        return false;
    const char first = token[0];
    if (first == '0') // below 1, unless more digits follow it
        return token.size() == 1 || token[1] == '.';
    if (first < '1' || first > '9') // a sign or a point first
        return false;
    // From 1 on: the whole part is 99 only where the token begins with 99
    // and no third digit follows.
    const bool from99Below100 = first == '9' && token.size() >= 2 && token[1] == '9' &&
                                (token.size() == 2 || token[2] == '.');
    return !from99Below100;
}

bool IsBlankTail(double jd, double column2, double column3, bool inputAtEnd) {
    // The end first: for every record but the last it decides alone.
    return inputAtEnd && jd == 0 && column2 == 0 && column3 == 0;
}

} // namespace ftk
