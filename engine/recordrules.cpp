#include "engine/recordrules.h"

namespace ftk {

namespace {

constexpr double kMissingMagFrom = 99.998;
constexpr double kMissingMagBelow = 100.0;

} // namespace

bool IsMissingMag(double magnitude) {
    return magnitude >= kMissingMagFrom && magnitude < kMissingMagBelow;
}

bool IsBlankTail(double jd, double column2, double column3, bool inputAtEnd) {
    // The end first: for every record but the last it decides alone.
    return inputAtEnd && jd == 0 && column2 == 0 && column3 == 0;
}

} // namespace ftk
