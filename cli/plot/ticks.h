// Axis ticks at round values (1, 2 or 5 times a power of ten) and their
// labels, spaced so that no two labels overlap.
#pragma once

#include <string>
#include <vector>

namespace ftkplot {

struct Ticks {
    std::vector<double> values; // from low to high, all inside the range
    int decimals;               // of every label
};

// Ticks for [low, high] on an axis `length` pixels long, whose labels are
// about `labelWidth(text)` pixels wide: the finest round step whose labels
// keep at least `gap` pixels between them, each no wider than the axis.
// Any finite low < high gives an answer in bounded time; none at all
// (no ticks) when no round step has labels that fit.
Ticks roundTicks(double low, double high, double length, double (*labelWidth)(const std::string&),
                 double gap);

// value with `decimals` decimals ("-0" written as "0").
std::string tickLabel(double value, int decimals);

} // namespace ftkplot
