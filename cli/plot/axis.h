// An axis of the light curve: the range it shows around the values drawn
// along it, and where a value falls on it. Any finite values give a finite
// range and finite places, from the smallest double to the largest.
#pragma once

#include <algorithm>
#include <cmath>

namespace ftkplot {

// The smallest and the largest of the values added (finite ones only).
struct Extent {
    double low = HUGE_VAL;
    double high = -HUGE_VAL;

    void add(double value) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    bool empty() const { return low > high; }
};

// The range an axis shows: low < high, both finite.
struct Axis {
    double low;
    double high;
};

// Half the distance from low to high, which stays finite for any finite
// two (the whole distance from -1e308 to 1e308 does not).
inline double halfSpan(double low, double high) { return high / 2 - low / 2; }

// The axis around extent, with room on either side: at least leastSpan
// wide, and wide enough for its ticks and points to be told apart however
// large the values. An empty extent gives the axis around 0 to 1.
Axis axisAround(const Extent& extent, double leastSpan);

// Where value lies along axis: 0 at its low end, 1 at its high end. A value
// far outside (a huge error bar's end) gives a fraction no further than a
// few lengths of the axis beyond it, never an infinity or a NaN.
double fractionAlong(const Axis& axis, double value);

} // namespace ftkplot
