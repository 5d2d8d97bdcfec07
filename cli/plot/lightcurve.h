// A light curve as a plain SVG picture: the magnitudes of the records a
// conversion wrote against their Julian Dates, brighter at the top, with
// error bars from the standard deviations.
#pragma once

#include "cli/plot/axis.h"
#include "cli/plot/pointgrid.h"
#include "engine/runreport.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ftkplot {

// What the picture says about the records: the texts of its title (8-bit,
// as given) and the count of observations left out.
struct LightCurveLabels {
    std::string star;
    std::string filter;
    std::string comparison;
    std::string observer;
    std::int64_t omitted = 0;
};

// Where a document goes, piece by piece.
using TextSink = std::function<void(std::string_view piece)>;

// The records a run writes, gathered for their picture as they come, in
// memory of a fixed size whatever their number: every record while there
// are few, and beyond that the cells of a fixed grid that they fall in.
class LightCurve {
public:
    void add(const ftk::RecordValues& record);

    // The SVG document of the records added (any number, none too), its
    // size bounded whatever their number, handed to out piece by piece. Its
    // corner counts the records, those that could not be drawn among them,
    // and the observations omitted.
    void writeSvg(const LightCurveLabels& labels, const TextSink& out) const;

private:
    std::int64_t records_ = 0;
    // Those that cannot be drawn: their magnitude (or date) is infinite.
    std::int64_t undrawn_ = 0;
    // Of the records drawn, those with a finite date and magnitude: their
    // dates, their magnitudes, and the ends of their error bars. The axes
    // are made from these alone.
    Extent jd_, magnitude_, bars_;
    // Every such record while there are few; their grid once there are many.
    std::vector<ftk::RecordValues> few_;
    std::optional<PointGrid> many_;
};

} // namespace ftkplot
