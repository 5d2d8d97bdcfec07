#include "cli/plot/pointgrid.h"

#include "engine/platform.h"

#include <algorithm>
#include <cmath>

namespace ftkplot {

namespace {

constexpr int kBitsPerWord = 64;
// The first point's cells: 2^-40 of its value's binary order wide, finer
// than any axis shows (an axis is never narrower than 2^-40 of its values'
// size) and numbered well within the 53 bits a double holds exactly.
constexpr int kFinestBits = 40;
// The spacing of the smallest doubles, 2^-1074: cells are never finer.
constexpr int kLeastExponent = -1074;
// 2^1023 is the largest power of two a double holds.
constexpr int kHighestExponent = 1023;

} // namespace

PointGrid::PointGrid(int columns, int rows)
    : bits_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) / kBitsPerWord) {
    columns_.cells = columns;
    rows_.cells = rows;
}

void PointGrid::Scale::setExponent(int to) {
    exponent = to;
    // A product with an exact power of two is the same as ldexp's result,
    // and several times faster; where 2^-to is no double, ldexp it is.
    factor = to >= -kHighestExponent && to <= -kLeastExponent ? std::ldexp(1.0, -to) : 0;
}

double PointGrid::Scale::cellOf(double value) const {
    return std::floor(factor != 0 ? value * factor : std::ldexp(value, -exponent));
}

PointGrid::Scale PointGrid::widened(const Scale& scale, double value) {
    // j halvings of the cells: the old outermost cells' numbers halved j
    // times, the value's cell at the coarser width, until an aligned grid
    // holds both. Alignment at half the grid lets any two cells less than
    // half a grid apart share one; at the latest the largest doubles do.
    Scale wide = scale;
    for (int j = 0;; ++j) {
        wide.setExponent(scale.exponent + j);
        const double cell = wide.cellOf(value);
        wide.lowest = std::min(std::floor(std::ldexp(scale.lowest, -j)), cell);
        wide.highest = std::max(std::floor(std::ldexp(scale.highest, -j)), cell);
        const double half = scale.cells / 2;
        wide.start = std::floor(wide.lowest / half) * half;
        if (wide.highest < wide.start + scale.cells)
            return wide;
    }
}

void PointGrid::forEachBit(const std::function<void(int column, int row)>& found) const {
    const std::size_t columns = columnCount();
    for (std::size_t word = 0; word < bits_.size(); ++word) {
        for (std::uint64_t rest = bits_[word]; rest != 0; rest &= rest - 1) {
            const std::size_t index =
                word * kBitsPerWord + static_cast<std::size_t>(ftk::trailingZeros(rest));
            found(static_cast<int>(index % columns), static_cast<int>(index / columns));
        }
    }
}

void PointGrid::set(std::size_t column, std::size_t row) {
    const std::size_t index = row * columnCount() + column;
    bits_[index / kBitsPerWord] |= std::uint64_t{1} << (index % kBitsPerWord);
}

void PointGrid::refill(const Scale& columns, const Scale& rows) {
    // Each cell's number on the old scale, halved as often as the new one
    // is coarser, and counted from the new start.
    const auto moved = [](const Scale& from, const Scale& to, int cell) {
        const double number =
            std::floor(std::ldexp(from.start + cell, from.exponent - to.exponent));
        return static_cast<std::size_t>(number - to.start);
    };
    PointGrid wider(columns.cells, rows.cells);
    forEachBit([&](int column, int row) {
        wider.set(moved(columns_, columns, column), moved(rows_, rows, row));
    });
    bits_ = std::move(wider.bits_);
    columns_ = columns;
    rows_ = rows;
}

void PointGrid::add(double x, double y) {
    if (empty_) {
        for (auto [scale, value] : {std::pair{&columns_, x}, std::pair{&rows_, y}}) {
            scale->setExponent(value == 0
                                   ? kLeastExponent
                                   : std::max(std::ilogb(value) - kFinestBits, kLeastExponent));
            scale->lowest = scale->highest = scale->cellOf(value);
            const double half = scale->cells / 2;
            scale->start = std::floor(scale->lowest / half) * half;
        }
        empty_ = false;
    }
    const auto inside = [](const Scale& scale, double cell) {
        return cell >= scale.start && cell < scale.start + scale.cells;
    };
    const double column = columns_.cellOf(x), row = rows_.cellOf(y);
    if (inside(columns_, column) && inside(rows_, row)) {
        columns_.lowest = std::min(columns_.lowest, column);
        columns_.highest = std::max(columns_.highest, column);
        rows_.lowest = std::min(rows_.lowest, row);
        rows_.highest = std::max(rows_.highest, row);
    } else {
        refill(widened(columns_, x), widened(rows_, y));
    }
    const auto at = [](const Scale& scale, double value) {
        return static_cast<std::size_t>(scale.cellOf(value) - scale.start);
    };
    set(at(columns_, x), at(rows_, y));
}

void PointGrid::forEachCell(const std::function<void(double x, double y)>& found) const {
    forEachBit([&](int column, int row) {
        found(std::ldexp(columns_.start + column + 0.5, columns_.exponent),
              std::ldexp(rows_.start + row + 0.5, rows_.exponent));
    });
}

} // namespace ftkplot
