// Where very many points fall, in memory of a fixed size whatever their
// number: a grid of cells, one bit each, over the points seen so far.
// Along each axis the cells are 2^e wide and start at multiples of 2^e; a
// point beyond the grid makes the cells along that axis coarser (two
// become one) until every point fits, so that the points always span at
// least a quarter of the cells along each axis that ever coarsened.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace ftkplot {

class PointGrid {
public:
    // columns and rows: powers of two.
    PointGrid(int columns, int rows);

    // x and y finite.
    void add(double x, double y);

    // Calls found with the middle of every cell holding a point, once each.
    void forEachCell(const std::function<void(double x, double y)>& found) const;

private:
    // One axis: which cells of the whole line of values the grid holds.
    struct Scale {
        int cells;
        int exponent = 0;               // each cell 2^exponent wide
        double factor = 1;              // 2^-exponent, or 0 where that is no double
        double start = 0;               // the grid's first cell's number, a multiple of cells / 2
        double lowest = 0, highest = 0; // the numbers of the outermost cells with points

        void setExponent(int to);
        // The number of the cell that holds value.
        double cellOf(double value) const;
    };

    // The scale after taking in value: coarser or moved only when the
    // value lies beyond it.
    static Scale widened(const Scale& scale, double value);
    void forEachBit(const std::function<void(int column, int row)>& found) const;
    std::size_t columnCount() const { return static_cast<std::size_t>(columns_.cells); }
    void set(std::size_t column, std::size_t row);
    // The points on the new scales.
    void refill(const Scale& columns, const Scale& rows);

    Scale columns_, rows_;
    bool empty_ = true;
    std::vector<std::uint64_t> bits_;
};

} // namespace ftkplot
